/*
 * Holds the exact element names of ParGen.xml, which the readers match case for case.
 * ParGenTexts::elements() lists every name here except Root, the three octet groups first, so its
 * order and its count of 33 follow from these constants.
 */
#pragma once

// The element names of ParGen.xml, for the editor's reader and writer and the image's reader.
namespace tessaro::ParGenName {

constexpr const char *Root = "Par_Gen";
// Index i of each octet group is the i-th octet, the same position as in the ip, subnetMask and
// gateway arrays of CommSettings.
constexpr const char *Ip[4] = {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"};
constexpr const char *SubnetMask[4] = {"PROFINET_SM1", "PROFINET_SM2", "PROFINET_SM3", "PROFINET_SM4"};
constexpr const char *Gateway[4] = {"PROFINET_GAT1", "PROFINET_GAT2", "PROFINET_GAT3", "PROFINET_GAT4"};
constexpr const char *GatewayEnabled = "PROFINET_EN_GAT";
// settingsFrom takes no value from this element; CommSettings has no port field.
constexpr const char *Port = "PROFINET_PORT";
constexpr const char *NameOfStation = "PROFINET_NAME_STA";
constexpr const char *SnmpVersion1 = "SNMP_VERSION1";
constexpr const char *SnmpVersion2 = "SNMP_VERSION2";
constexpr const char *SnmpVersion3 = "SNMP_VERSION3";
constexpr const char *V3User = "SNMP_VER3_USER";
constexpr const char *SecurityLevel = "SNMP_VER3_SECURITY_LEVEL";
constexpr const char *AuthPass = "SNMP_VER3_AUTHORITY";
constexpr const char *AuthMode = "SNMP_VER3_AUTHORITY_MODE";
constexpr const char *PrivPass = "SNMP_VER3_PRIVACY";
constexpr const char *PrivMode = "SNMP_VER3_PRIVACY_MODE";
constexpr const char *PrivHex = "SNMP_VER3_PRIVACY_HEX";
constexpr const char *Serial = "MODBUS_SLAVE_SERIAL";
constexpr const char *BaudRate = "MODBUS_SLAVE_BAUDRATE";
constexpr const char *Parity = "MODBUS_SLAVE_PARITY";
constexpr const char *ModbusId = "MODBUS_SLAVE_IDDEVICE";
constexpr const char *SwapBytes = "MODBUS_SLAVE_SWAPBYTES";
constexpr const char *Contact = "SNMP_Contact";
constexpr const char *Location = "SNMP_Location";
constexpr const char *MapType = "SNMP_MapType";

} // namespace tessaro::ParGenName
