#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace tessaro {

// What the communication settings editor's layout depends on: the selections that add or remove
// SNMPv3 rows, the "Hex" tick that widens the privacy limit, and the collapsed state of each section.
struct ParGenLayoutState
{
    int snmpVersion = 3;   // 1, 2 or 3
    int securityLevel = 0; // 0 "NoAuth NoPriv", 1 "Auth NoPriv", 2 "Auth Priv"
    int privMode = 0;      // 0 "DES", 1 "AES"
    bool privHex = false;
    bool snmpExpanded = true;
    bool modbusExpanded = true;
};

// The rows of the SNMP section that come and go, from the version row down.
enum class SnmpRow { Version, User, SecurityLevel, Authority, AuthMode, Privacy, PrivMode };
constexpr int SnmpRowCount = 7;

// One row: its label's top (the label sits at left 16) and its input control's place, inside the section.
struct RowPlace
{
    bool visible = false;
    int labelTop = 0;
    QRect field;
};

// Where everything goes. Section rectangles are in the window's client area, rows in their section.
struct ParGenLayout
{
    std::array<RowPlace, SnmpRowCount> rows;
    bool hexShown = false; // the "Hex" check box beside the privacy label
    QRect hexBox;
    int privMaxLength = 16;
    QRect snmpSection;
    QRect modbusSection;
    int buttonsTop = 0;
    QSize client;

    const RowPlace &row(SnmpRow r) const { return rows[std::size_t(r)]; }
};

// The window's whole layout for one state: rows, section heights, buttons and client size.
ParGenLayout parGenLayout(const ParGenLayoutState &state); // the rule of Move_GroupBoxs in the design

// Fixed places the layout does not move.
constexpr int ParGenClientWidth = 312;
constexpr int SectionWidth = 296;
constexpr int CollapsedSectionHeight = 26;
constexpr int ModbusSectionHeight = 194 + 17 + 15;

} // namespace tessaro
