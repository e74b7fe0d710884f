/*
 * Supplies the data rows for two data-driven image tests. Each communication row pairs a Par_Gen
 * body with byte checks at image offsets. Each SNMP row pairs the attributes of one enabled read
 * row and one enabled write row with the 48-byte record expected in the first slot of each table.
 * A test's _data slot calls one of these functions, which declares the columns and then adds the
 * rows, so it must run inside a QtTest data function.
 */
#pragma once

// The configurations the image tests build, as QtTest data rows: the image tests check the bytes each
// one gives, the command-line tests inspect the image of each.
#include <QByteArray>
#include <QList>
#include <QTest>
#include <utility>

using Checks = QList<std::pair<int, QByteArray>>; // offset in the image, expected bytes there

// Columns body (children of Par_Gen) and checks.
inline void addCommunicationRows()
{
    // Both column names must match the QFETCH names in communicationFields, and the column order
    // must match the order of the << operands in every row.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Checks>("checks");
    // A complete SNMP v3 "Auth Priv" setup with a SHA mode and the hex privacy flag set. Rows
    // reuse it as a base and change one piece with replace(), so each check isolates that one
    // setting.
    const QByteArray v3AuthPriv =
        "<SNMP_VERSION3>1</SNMP_VERSION3><SNMP_VER3_SECURITY_LEVEL>Auth Priv</SNMP_VER3_SECURITY_LEVEL>"
        "<SNMP_VER3_AUTHORITY_MODE>sha</SNMP_VER3_AUTHORITY_MODE><SNMP_VER3_PRIVACY_HEX>1</"
        "SNMP_VER3_PRIVACY_HEX>"
        "<SNMP_VER3_PRIVACY>aB0c9</SNMP_VER3_PRIVACY><SNMP_VER3_USER>admin</SNMP_VER3_USER>"
        "<SNMP_VER3_AUTHORITY>authphrase</SNMP_VER3_AUTHORITY>";
    // Builds expected bytes from hex text, so hex("0a000001") is the four bytes 0a 00 00 01 in
    // that order.
    auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    // clang-format off
    QTest::addRow("gateway off")          << QByteArray("<PROFINET_EN_GAT>0</PROFINET_EN_GAT><PROFINET_GAT1>10</PROFINET_GAT1><PROFINET_GAT2>0</PROFINET_GAT2><PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>")
                                          << Checks{{48, hex("ffffffff")}};
    // With the gateway enabled, the octets 10, 0, 0, 1 land at offset 48 in written order. With it
    // disabled ("gateway off"), all four bytes are ff, whatever octets are given.
    QTest::addRow("gateway on")           << QByteArray("<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_GAT1>10</PROFINET_GAT1><PROFINET_GAT2>0</PROFINET_GAT2><PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>")
                                          << Checks{{48, hex("0a000001")}};
    // Enabling the gateway without any octets fills offset 48 from the default octets rather than
    // zeros.
    QTest::addRow("gateway on, defaults") << QByteArray("<PROFINET_EN_GAT>1</PROFINET_EN_GAT>") << Checks{{48, hex("c0a80001")}};
    // Only the low byte of an out-of-range octet is kept: 300 is 0x12C, so 0x2C is stored at
    // offset 40.
    QTest::addRow("IP1 300 keeps low 8")  << QByteArray("<PROFINET_IP1>300</PROFINET_IP1>") << Checks{{40, hex("2c")}};
    // Non-numeric text keeps the default first octet, which is the same c0 that
    // parGenWithoutKnownElements reads at offset 40.
    QTest::addRow("IP1 abc falls back")   << QByteArray("<PROFINET_IP1>abc</PROFINET_IP1>") << Checks{{40, hex("c0")}};
    // The hex privacy text "aB0c9" is read in pairs: "aB" gives ab and "0c" gives 0c, and the
    // unpaired "9" is dropped. The result is zero-padded to 16 bytes at 524. The user takes 20
    // bytes at 488 and the authority takes 16 bytes at 508. The little-endian word at 432 reads b4
    // 02 for AES.
    QTest::addRow("AES hex privacy")      << v3AuthPriv + "<SNMP_VER3_PRIVACY_MODE>AES</SNMP_VER3_PRIVACY_MODE>"
                                          << Checks{{432, hex("b4020000")}, {524, hex("ab0c").leftJustified(16, '\0')},
                                                    {488, QByteArray("admin").leftJustified(20, '\0')}, {508, QByteArray("authphrase").leftJustified(16, '\0')}};
    // With DES, the hex flag has no effect: the privacy text is stored as characters, and the
    // second byte at 432 is 01 instead of AES's 02.
    QTest::addRow("DES ignores hex flag") << v3AuthPriv + "<SNMP_VER3_PRIVACY_MODE>DES</SNMP_VER3_PRIVACY_MODE>"
                                          << Checks{{432, hex("b4010000")}, {524, QByteArray("aB0c9").leftJustified(16, '\0')}};
    // A pair that is not hex ("zz") yields a zero byte, while the following pair "01" is still
    // decoded.
    QTest::addRow("hex pair not hex")     << QByteArray(v3AuthPriv).replace("aB0c9", "zz01") + "<SNMP_VER3_PRIVACY_MODE>AES</SNMP_VER3_PRIVACY_MODE>"
                                          << Checks{{524, hex("0001").leftJustified(16, '\0')}};
    // Forty '1' characters decode to twenty 0x11 bytes. Only 16 are kept, so bytes 540 to 543 stay
    // zero.
    QTest::addRow("hex key kept to 16")   << QByteArray(v3AuthPriv).replace("aB0c9", QByteArray(40, '1')) + "<SNMP_VER3_PRIVACY_MODE>AES</SNMP_VER3_PRIVACY_MODE>"
                                          << Checks{{524, QByteArray(16, '\x11')}, {540, QByteArray(4, '\0')}};
    // Turning version 3 off clears the word at 432 and all 52 bytes of the user, authority and
    // privacy fields from 488 to 539, even though their elements are present.
    QTest::addRow("version 3 off")        << QByteArray(v3AuthPriv).replace("<SNMP_VERSION3>1", "<SNMP_VERSION3>0")
                                          << Checks{{432, hex("00000000")}, {488, QByteArray(52, '\0')}};
    // Under "Auth NoPriv" the privacy field stays zero despite the privacy text in the body. The
    // word at 432 changes to 54.
    QTest::addRow("Auth NoPriv, MD5")     << QByteArray(v3AuthPriv).replace("Auth Priv", "Auth NoPriv").replace(">sha<", ">MD5<")
                                          << Checks{{432, hex("54000000")}, {524, QByteArray(16, '\0')}};
    // Versions 1 and 2 each set their own bit, giving 03 in the same word that version 3 uses.
    QTest::addRow("versions independent") << QByteArray("<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION2>1</SNMP_VERSION2>") << Checks{{432, hex("03000000")}};
    // The baud rate is written as a little-endian word at both offset 12 and offset 60, which are
    // 48 bytes apart, as is the parity at 18 and 66. Index 12 gives 0x2580.
    QTest::addRow("baud index 12")        << QByteArray("<MODBUS_SLAVE_BAUDRATE>12</MODBUS_SLAVE_BAUDRATE>") << Checks{{12, hex("80250000")}, {60, hex("80250000")}};
    // An index of -1 gives the same 0x2580 at offset 12 as index 12 does.
    QTest::addRow("baud index -1")        << QByteArray("<MODBUS_SLAVE_BAUDRATE>-1</MODBUS_SLAVE_BAUDRATE>") << Checks{{12, hex("80250000")}};
    // Non-numeric text gives 0x1C200 at both offsets, the value parGenWithoutKnownElements reads
    // as 115200.
    QTest::addRow("baud text x")          << QByteArray("<MODBUS_SLAVE_BAUDRATE>x</MODBUS_SLAVE_BAUDRATE>") << Checks{{12, hex("00c20100")}, {60, hex("00c20100")}};
    // Index 9 gives the word 0x070800.
    QTest::addRow("baud index 9")         << QByteArray("<MODBUS_SLAVE_BAUDRATE>9</MODBUS_SLAVE_BAUDRATE>") << Checks{{12, hex("00080700")}};
    // The parity index is stored as a 16-bit little-endian value at 18 and 66.
    QTest::addRow("parity even")          << QByteArray("<MODBUS_SLAVE_PARITY>2</MODBUS_SLAVE_PARITY>") << Checks{{18, hex("0200")}, {66, hex("0200")}};
    // Starting from the 0x40 that parGenWithoutKnownElements reads at byte 97, swap with serial 1
    // gives 0x48. Swap with serial 0 gives 0x49 (next row).
    QTest::addRow("RS485 and swap")       << QByteArray("<MODBUS_SLAVE_SERIAL>1</MODBUS_SLAVE_SERIAL><MODBUS_SLAVE_SWAPBYTES>1</MODBUS_SLAVE_SWAPBYTES>") << Checks{{97, hex("48")}};
    QTest::addRow("RS232 and swap")       << QByteArray("<MODBUS_SLAVE_SERIAL>0</MODBUS_SLAVE_SERIAL><MODBUS_SLAVE_SWAPBYTES>1</MODBUS_SLAVE_SWAPBYTES>") << Checks{{97, hex("49")}};
    // The slave address is stored as a 32-bit little-endian word, so 247 is f7 followed by three
    // zeros.
    QTest::addRow("slave address 247")    << QByteArray("<MODBUS_SLAVE_IDDEVICE>247</MODBUS_SLAVE_IDDEVICE>") << Checks{{24, hex("f7000000")}};
    // A non-ASCII character is reduced to the low byte of its code point: the euro sign U+20AC
    // becomes ac, followed by zero.
    QTest::addRow("euro sign in location")<< QByteArray("<SNMP_Location>\xe2\x82\xac</SNMP_Location>") << Checks{{472, hex("ac00")}};
    // A 16-character contact fills 456 to 471 with no terminator, so the location's "L" follows
    // directly at 472.
    QTest::addRow("contact fills field")  << QByteArray("<SNMP_Contact>0123456789abcdef</SNMP_Contact><SNMP_Location>L</SNMP_Location>")
                                          << Checks{{456, QByteArray("0123456789abcdefL")}};
    // The station name keeps its first 16 characters, and the contact field after it stays zero.
    QTest::addRow("long name cut")        << QByteArray("<PROFINET_NAME_STA>abcdefghijklmnopqrstuvwxyz</PROFINET_NAME_STA>")
                                          << Checks{{440, QByteArray("abcdefghijklmnop")}, {456, QByteArray(16, '\0')}};
    // An empty element gives an all-zero name, not the "devicename1" used when the element is
    // absent.
    QTest::addRow("empty name stays empty") << QByteArray("<PROFINET_NAME_STA/>") << Checks{{440, QByteArray(16, '\0')}};
    // The user is cut to 20 bytes, and the authority field at 508 stays zero.
    QTest::addRow("long user cut at 20")  << QByteArray("<SNMP_VERSION3>1</SNMP_VERSION3><SNMP_VER3_USER>") + QByteArray(30, 'u') + "</SNMP_VER3_USER>"
                                          << Checks{{488, QByteArray(20, 'u')}, {508, QByteArray(16, '\0')}};
    // clang-format on
}

// Columns readRow, writeRow (attributes of one enabled row of each table), readRecord, writeRecord.
inline void addSnmpRecordRows()
{
    // The row's Enable="Y" attribute is supplied by snmpRecords, so these columns carry only the
    // remaining attributes.
    QTest::addColumn<QByteArray>("readRow");  // attributes of one enabled read row
    QTest::addColumn<QByteArray>("writeRow"); // attributes of one enabled write row
    QTest::addColumn<QByteArray>("readRecord");
    QTest::addColumn<QByteArray>("writeRecord");
    auto record = [](const char *head, const QByteArray &community, const QByteArray &description,
                     const char *ip) {
        // Padding only lengthens a value. A community or description longer than 16 bytes would
        // shift the address, so the expected strings passed in stay within 16.
        return QByteArray::fromHex(head) + community.leftJustified(16, '\0') +
               description.leftJustified(16, '\0') + QByteArray::fromHex(ip);
    };
    // clang-format off
    QTest::addRow("string of 4 bytes on timer")
        << QByteArray("Type=\"String\" Position=\"10\" Bit=\"0\" NumBits=\"4\" On_Timer=\"Y\" Time=\"5000\" Community_Name=\"Public\" Description=\"temp1\" IP_Address=\"192.168.1.125\"")
        << QByteArray("Type=\"Int\" Position=\"1023\" Bit=\"7\" NumBits=\"64\" Community_Name=\"Private\" Description=\"setp1\" On_Change=\"Y\" Time=\"9\" IP_Address=\"1.2.3.4\"")
        << record("0a00000020000004 88130000", "Public", "temp1", "7d01a8c0")
        << record("ff0307004000000800000000", "Private", "setp1", "00000000");
    // The trigger flags add up: Int gives 08, On_Timer 04 and On_Change 01, so the read head ends
    // in 0d, and a lowercase "y" still counts. On the write side, the first row's On_Change and
    // Time are ignored. Here, NumBits "x" gives 8 for a String.
    QTest::addRow("int, change and timer")
        << QByteArray("Type=\"INT\" On_Change=\"y\" On_Timer=\"Y\" NumBits=\"16\"")
        << QByteArray("Type=\"String\" NumBits=\"x\"")
        << record("000000001000000d00000000", "", "", "00000000")
        << record("000000000800000000000000", "", "", "00000000");
    // Adding On_Command (02) brings the flags to 0f. An unparsable Time gives zero, and an Int
    // keeps NumBits 1 unscaled.
    QTest::addRow("all three triggers")
        << QByteArray("Type=\"Int\" On_Change=\"Y\" On_Command=\"Y\" On_Timer=\"Y\" Time=\"soon\" NumBits=\"1\"")
        << QByteArray("Type=\"Int\"")
        << record("000000000100000f00000000", "", "", "00000000")
        << record("000000000000000800000000", "", "", "00000000");
    // A 15-character community fits whole, and the 20-character description is cut to 16. The
    // three-part address "1.2.3" is stored as 03 00 02 01. A euro sign community keeps only ac.
    QTest::addRow("15 and 20 character names")
        << QByteArray("Community_Name=\"abcdefghijklmno\" Description=\"abcdefghijklmnopqrst\" IP_Address=\"1.2.3\"")
        << QByteArray("Community_Name=\"\xe2\x82\xac\"")
        << record("000000000000000000000000", "abcdefghijklmno", "abcdefghijklmnop", "03000201")
        << record("000000000000000000000000", "\xac", "", "00000000");
    // Position 65537 keeps its low 16 bits (1), and Bit -1 becomes ffff. NumBits 8193 times 8 is
    // 0x10008, which keeps 8.
    QTest::addRow("position keeps low 16 bits")
        << QByteArray("Position=\"65537\" Bit=\"-1\" NumBits=\"8193\"")
        << QByteArray("Position=\"2\"")
        << record("0100ffff0800000000000000", "", "", "00000000")
        << record("020000000000000000000000", "", "", "00000000");
    // Leading blanks, a plus sign and leading zeros are accepted: Position 7, Bit 3, NumBits 7
    // times 8 = 56 (0x38), Time -1 stored as ffffffff, and address 10.0.0.1. In the write row,
    // non-ASCII digits give Position 0, a Bit beyond the integer range gives 0, and an Int with an
    // unparsable NumBits gives 1.
    QTest::addRow("blanks, signs and zeros in numbers")
        << QByteArray("Position=\" 7\" Bit=\"+3\" NumBits=\"007\" Time=\"-1\" IP_Address=\" 10.0.0.1\"")
        << QByteArray("Type=\"Int\" Position=\"\xd9\xa5\" Bit=\"99999999999\" NumBits=\"\xd9\xa5\"")
        << record("0700030038000000ffffffff", "", "", "0100000a")
        << record("000000000100000800000000", "", "", "00000000");
    // clang-format on
}
