#include "core/comm/ParGenLayout.h"

namespace tessaro {

namespace {

constexpr int kSectionLeft = 8;
constexpr int kSnmpSectionTop = 70;
constexpr int kRowPitch = 34;
constexpr int kFirstSnmpRowTop = 313; // the version row
constexpr int kSelectorHeight = 22;
constexpr int kFieldHeight = 21;

RowPlace textFieldRow(int top)
{
    return {false, top, QRect(82, top - 3, 192, kFieldHeight)};
}

RowPlace shortSelectorRow(int top)
{
    return {false, top, QRect(148, top - 3, 126, kSelectorHeight)};
}

// Places the version row and the SNMPv3 rows, 34 pixels apart from `startTop`, and shows those the
// selections call for; answers the top of the row below the last one shown. Hidden rows keep their
// places, so that a row shown later is already where it belongs.
int Show_SNMP_Ver3(const ParGenLayoutState &s, ParGenLayout &l, bool visible, int startTop)
{
    auto &rows = l.rows;
    for (int i = 0; i < SnmpRowCount; ++i) {
        const int top = startTop + i * kRowPitch;
        const bool textField =
            i == int(SnmpRow::User) || i == int(SnmpRow::Authority) || i == int(SnmpRow::Privacy);
        rows[std::size_t(i)] = textField ? textFieldRow(top) : shortSelectorRow(top);
    }
    rows[std::size_t(SnmpRow::Version)].field = QRect(82, startTop - 1, 192, kSelectorHeight);
    int shown = 0;
    if (visible) {
        shown = 1;
        if (s.snmpVersion == 3)
            shown = s.securityLevel == 2 ? 7 : s.securityLevel == 1 ? 5 : 3;
    }
    for (int i = 0; i < SnmpRowCount; ++i)
        rows[std::size_t(i)].visible = i < shown;
    return startTop + shown * kRowPitch;
}

// Arranges the SNMP rows; answers the bottom edge of the lowest visible input control.
int GB_PROFINET_Pos_Obj(const ParGenLayoutState &s, ParGenLayout &l)
{
    Show_SNMP_Ver3(s, l, true, kFirstSnmpRowTop);
    int bottom = 0;
    for (const RowPlace &r : l.rows) {
        if (r.visible)
            bottom = r.field.top() + r.field.height();
    }
    // The privacy field makes room for "Hex" with AES; the limit doubles while "Hex" is ticked.
    RowPlace &privacy = l.rows[std::size_t(SnmpRow::Privacy)];
    const bool aes = s.privMode == 1;
    privacy.field = aes ? QRect(110, privacy.field.top(), 164, kFieldHeight)
                        : QRect(82, privacy.field.top(), 192, kFieldHeight);
    l.hexShown = privacy.visible && aes;
    l.hexBox = QRect(64, privacy.labelTop - 1, 41, 17);
    l.privMaxLength = aes && s.privHex ? 32 : 16;
    return bottom;
}

} // namespace

ParGenLayout parGenLayout(const ParGenLayoutState &state)
{
    ParGenLayout l;
    const int snmpBottomEdge = GB_PROFINET_Pos_Obj(state, l);
    const int snmpHeight = state.snmpExpanded ? snmpBottomEdge + 15 : CollapsedSectionHeight;
    l.snmpSection = QRect(kSectionLeft, kSnmpSectionTop, SectionWidth, snmpHeight);
    const int modbusHeight = state.modbusExpanded ? ModbusSectionHeight : CollapsedSectionHeight;
    l.modbusSection = QRect(kSectionLeft, kSnmpSectionTop + snmpHeight + 6, SectionWidth, modbusHeight);
    const int modbusBottom = l.modbusSection.top() + modbusHeight;
    l.buttonsTop = modbusBottom + 13;
    l.client = QSize(ParGenClientWidth, modbusBottom + 54);
    return l;
}

} // namespace tessaro
