/*
 * A dialog for editing the communication settings, in a section of SNMP and network rows and a
 * Modbus slave section, each of which can be collapsed. The constructor builds every control and
 * connects all edits, selectors and check boxes to On_Change or On_Click. Those two set Is_Change
 * and, for the selections that alter which rows show, call Move_GroupBoxs, which takes every
 * position and size from parGenLayout. FormShow loads the file at each showing and fills the
 * controls through showSettings under m_loading. OK reads them back through settings(), checks
 * them and saves. Cancel, Escape and the close box all go through reject, which asks before
 * unsaved changes are lost.
 */
#include "ui/comm/UParGen.h"

#include "core/comm/CommValidation.h"
#include "core/shell/AppState.h"
#include "core/text/TextNames.h"
#include "ui/comm/ParGenControls.h"
#include "ui/comm/TypedLimit.h"
#include "ui/common/WindowLook.h"
#include "ui/platform/Desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tessaro {

namespace {

// Left edges of the four octet fields in a row, 66 pixels apart; each field is 60 wide, which
// leaves 6 pixels between fields for the dot.
constexpr int kOctetLefts[] = {16, 82, 148, 214};
// Each dot sits 61 pixels right of the field before it: 16 + 61 = 77, 82 + 61 = 143 and 148 + 61 =
// 209.
constexpr int kDotLefts[] = {77, 143, 209};

// A section expanded shows its contents; collapsed, it is a bar with its expand button.
void showSection(bool expanded, QToolButton *collapse, QToolButton *expand, const QList<QWidget *> &contents)
{
    // The collapse and expand buttons share one spot, and exactly one of them is visible at a
    // time.
    collapse->setVisible(expanded);
    expand->setVisible(!expanded);
    for (QWidget *w : contents)
        w->setVisible(expanded);
}

// A list position from the file that the list does not hold shows no entry.
void selectIndex(QComboBox *c, int index)
{
    // For example, index 5 in a list of 3 entries, or -1 from a stored SNMP version of 0, both
    // leave the selector empty.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

// A selector showing no entry keeps the value it was given, so a save does not change it.
int selectedIndex(const QComboBox *c, int loaded)
{
    // Counterpart of selectIndex: a value that was loaded as 5 and shown as no entry comes back as
    // 5.
    return c->currentIndex() >= 0 ? c->currentIndex() : loaded;
}

} // namespace

TFParGen::TFParGen(AppState &app, Desktop &desktop, QWidget *parent)
    : FamilyDialog("TFParGen", parent), m_app(app), m_desktop(desktop)
{
    // The 705 is only a starting height; Move_GroupBoxs later sets the real size from the layout.
    setClientSize(ParGenClientWidth, 705);
    addTitleBand(32);

    // The two sections scroll inside the window when the screen is shorter than the window would be;
    // the title band stays above them and the OK/Cancel band below.
    SB_Sections = new QScrollArea(this);
    SB_Sections->setObjectName(QStringLiteral("SB_Sections"));
    SB_Sections->setFrameShape(QFrame::NoFrame);
    SB_Sections->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *sections = new QWidget;
    SB_Sections->setWidget(sections);
    // Both the content widget and the viewport stay transparent, so the window's own background
    // shows behind the sections.
    sections->setAutoFillBackground(false);
    SB_Sections->viewport()->setAutoFillBackground(false);
    // The scroll area is created after the title band and starts at 0, 0, so it would lie over the
    // band; raising the band keeps it on top.
    P_Title->raise();

    GB_PROFINET = new QGroupBox(sections);
    GB_PROFINET->setObjectName(QStringLiteral("GB_PROFINET"));
    QWidget *snmp = GB_PROFINET;
    L_PROFINET_IP_Add = addLabel(snmp, "L_PROFINET_IP_Add", 16, 24);
    L_PROFINET_Subnet_Mask = addLabel(snmp, "L_PROFINET_Subnet_Mask", 16, 79);
    QLineEdit **octets[] = {&E_IP1, &E_IP2, &E_IP3,  &E_IP4,  &E_SM1,  &E_SM2,
                            &E_SM3, &E_SM4, &E_GAT1, &E_GAT2, &E_GAT3, &E_GAT4};
    const char *octetNames[] = {"E_IP1", "E_IP2", "E_IP3",  "E_IP4",  "E_SM1",  "E_SM2",
                                "E_SM3", "E_SM4", "E_GAT1", "E_GAT2", "E_GAT3", "E_GAT4"};
    const int octetTops[] = {43, 98, 154};
    // Row i / 4 picks IP, mask or gateway, and column i % 4 picks the octet; for example, i = 6
    // gives E_SM3 at left 148, top 98.
    for (int i = 0; i < 12; ++i) {
        const int row = i / 4, column = i % 4;
        if (i == 8) // created in its place in the row order, so that Tab reaches it after the mask
            CB_EN_GAT = addCheckBox(snmp, "CB_EN_GAT", QRect(16, 134, 97, 17));
        *octets[i] = addEdit(snmp, octetNames[i], QRect(kOctetLefts[column], octetTops[row], 60, 21));
        (*octets[i])->installEventFilter(this);
        // m_octets keeps the order IP, mask, gateway. showSettings, settings() and eventFilter all
        // index it by that order.
        m_octets << *octets[i];
        // Dots go only between octets, after columns 0 to 2.
        if (column < 3)
            addLabel(snmp, "L_Dot", kDotLefts[column], octetTops[row] + 3)->setText(QStringLiteral("."));
    }
    L_PROFINET_Name_Station = addLabel(snmp, "L_PROFINET_Name_Station", 16, 191);
    E_Profinet_Name_Station = addEdit(snmp, "E_Profinet_Name_Station", QRect(16, 208, 258, 21));
    // The station name takes at most 15 characters, lower-cased as they are typed.
    new TypedLimit(E_Profinet_Name_Station, 15, true);
    L_SNMP_PROFINET_Contact = addLabel(snmp, "L_SNMP_PROFINET_Contact", 16, 245);
    E_SNMP_PROFINET_Contact = addEdit(snmp, "E_SNMP_PROFINET_Contact", QRect(82, 242, 192, 21));
    new TypedLimit(E_SNMP_PROFINET_Contact, 16);
    L_SNMP_PROFINET_Location = addLabel(snmp, "L_SNMP_PROFINET_Location", 16, 279);
    E_SNMP_PROFINET_Location = addEdit(snmp, "E_SNMP_PROFINET_Location", QRect(82, 276, 192, 21));
    new TypedLimit(E_SNMP_PROFINET_Location, 16);

    // The SNMPv3 rows come and go with the selections; Move_GroupBoxs places them.
    L_PROFI_SNMP_Version = addLabel(snmp, "L_PROFI_SNMP_Version", 16, 313);
    // Created with no geometry. Move_GroupBoxs places the SNMPv3 rows, and Set_Lang fills the
    // version entries.
    CB_PROFI_SNMP_Version = addSelector(snmp, "CB_PROFI_SNMP_Version", {}, {});
    L_PROFI_SNMP_User = addLabel(snmp, "L_PROFI_SNMP_User", 16, 347);
    E_PROFI_SNMP_User = addEdit(snmp, "E_PROFI_SNMP_User", {});
    new TypedLimit(E_PROFI_SNMP_User, 19);
    L_PROFI_SNMP_Secure_Lev = addLabel(snmp, "L_PROFI_SNMP_Secure_Lev", 16, 381);
    CB_PROFI_SNMP_Secure_Lev = addSelector(snmp, "CB_PROFI_SNMP_Secure_Lev", {}, securityLevelTexts());
    L_PROFI_SNMP_Auth_Pass = addLabel(snmp, "L_PROFI_SNMP_Auth_Pass", 16, 415);
    E_PROFI_SNMP_Auth_Pass = addEdit(snmp, "E_PROFI_SNMP_Auth_Pass", {});
    new TypedLimit(E_PROFI_SNMP_Auth_Pass, 15);
    A_Show_Auth_Pass = addShowToggle(E_PROFI_SNMP_Auth_Pass, "A_Show_Auth_Pass");
    L_PROFI_SNMP_Auth_Mode = addLabel(snmp, "L_PROFI_SNMP_Auth_Mode", 16, 449);
    CB_PROFI_SNMP_Auth_Mode = addSelector(snmp, "CB_PROFI_SNMP_Auth_Mode", {}, authModeTexts());
    L_PROFI_SNMP_Priv_Pass = addLabel(snmp, "L_PROFI_SNMP_Priv_Pass", 16, 483);
    CB_PROFI_SNMP_Priv_Pass_Hex = addCheckBox(snmp, "CB_PROFI_SNMP_Priv_Pass_Hex", {});
    E_PROFI_SNMP_Priv_Pass = addEdit(snmp, "E_PROFI_SNMP_Priv_Pass", {});
    // Kept because Move_GroupBoxs changes this limit with the layout.
    m_privLimit = new TypedLimit(E_PROFI_SNMP_Priv_Pass, 16);
    A_Show_Priv_Pass = addShowToggle(E_PROFI_SNMP_Priv_Pass, "A_Show_Priv_Pass");
    L_PROFI_SNMP_Priv_Mode = addLabel(snmp, "L_PROFI_SNMP_Priv_Mode", 16, 517);
    CB_PROFI_SNMP_Priv_Mode = addSelector(snmp, "CB_PROFI_SNMP_Priv_Mode", {}, privModeTexts());
    // The minus button collapses the section and the plus button expands it; both lie at 280, 10.
    Btn_PROFINET_Collapse = sectionButton(snmp, "Btn_PROFINET_Collapse", false);
    Btn_PROFINET_Expande = sectionButton(snmp, "Btn_PROFINET_Expande", true);

    GB_Modbus_Slave = new QGroupBox(sections);
    GB_Modbus_Slave->setObjectName(QStringLiteral("GB_Modbus_Slave"));
    QWidget *modbus = GB_Modbus_Slave;
    L_ModSlave_Serial = addLabel(modbus, "L_ModSlave_Serial", 16, 24);
    CB_Serial_Modbus_Slave =
        addSelector(modbus, "CB_Serial_Modbus_Slave", QRect(82, 21, 192, 22), serialTexts());
    L_ModSlave_Baud = addLabel(modbus, "L_ModSlave_Baud", 16, 58);
    CB_Baud_Modbus_Slave =
        addSelector(modbus, "CB_Baud_Modbus_Slave", QRect(82, 55, 192, 22), baudRateTexts());
    L_ModSlave_Par = addLabel(modbus, "L_ModSlave_Par", 16, 92);
    CB_Par_Modbus_Slave = addSelector(modbus, "CB_Par_Modbus_Slave", QRect(82, 89, 192, 22), parityTexts());
    // No stop-bits row: this model neither stores nor sends the stop bits, so its place stays empty.
    L_ModSlave_IDDev = addLabel(modbus, "L_ModSlave_IDDev", 16, 160);
    E_ID_Modbus_Slave = addEdit(modbus, "E_ID_Modbus_Slave", QRect(82, 157, 192, 21));
    CB_ModSlave_SwapBytes = addCheckBox(modbus, "CB_ModSlave_SwapBytes", QRect(16, 194, 261, 17));
    Btn_Modbus_Slave_Collapse = sectionButton(modbus, "Btn_Modbus_Slave_Collapse", false);
    Btn_Modbus_Slave_Expande = sectionButton(modbus, "Btn_Modbus_Slave_Expande", true);

    // OK and Cancel start at the top; Move_GroupBoxs moves them down into the band below the
    // sections.
    Btn_OK = new PictureButton(this, "Btn_OK", Picture::Ok, hotYellow(), 68, 0, 112, 28);
    Btn_Cancel = new PictureButton(this, "Btn_Cancel", Picture::Cancel, hotYellow(), 192, 0, 112, 28);

    // This runs after every control exists, so each edit, selector and check box in the dialog is
    // connected. A control created after this point would not count as a change.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textChanged, this, [this, e] { On_Change(e); });
    for (QComboBox *c : findChildren<QComboBox *>())
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { On_Change(c); });
    // The connection uses clicked, not toggled, so setChecked from showSettings does not fire it;
    // only the user's click does.
    for (QCheckBox *c : findChildren<QCheckBox *>())
        connect(c, &QCheckBox::clicked, this, [this, c] { On_Click(c); });
    for (QToolButton *b : {Btn_PROFINET_Collapse, Btn_Modbus_Slave_Collapse})
        connect(b, &QToolButton::clicked, this, [this, b] { Btn_GB_Collapse(b); });
    for (QToolButton *b : {Btn_PROFINET_Expande, Btn_Modbus_Slave_Expande})
        connect(b, &QToolButton::clicked, this, [this, b] { Btn_GB_Expande(b); });
    connect(Btn_OK, &QToolButton::clicked, this, &TFParGen::Btn_OK_Click);
    setDefaultButton(Btn_OK);
    connect(Btn_Cancel, &QToolButton::clicked, this, &TFParGen::Btn_Cancel_Click);

    // What a collapse hides besides the rows that come and go with the SNMP selections.
    const QList<QWidget *> snmpRows{
        L_PROFI_SNMP_Version,        CB_PROFI_SNMP_Version,   L_PROFI_SNMP_User,
        E_PROFI_SNMP_User,           L_PROFI_SNMP_Secure_Lev, CB_PROFI_SNMP_Secure_Lev,
        L_PROFI_SNMP_Auth_Pass,      E_PROFI_SNMP_Auth_Pass,  L_PROFI_SNMP_Auth_Mode,
        CB_PROFI_SNMP_Auth_Mode,     L_PROFI_SNMP_Priv_Pass,  E_PROFI_SNMP_Priv_Pass,
        CB_PROFI_SNMP_Priv_Pass_Hex, L_PROFI_SNMP_Priv_Mode,  CB_PROFI_SNMP_Priv_Mode,
        Btn_PROFINET_Collapse,       Btn_PROFINET_Expande};
    // The rows that show whenever the section is expanded: the octets, dots, gateway box, station
    // name, contact and location. The SNMPv3 rows and the two buttons are shown by Move_GroupBoxs
    // instead.
    for (QWidget *w : GB_PROFINET->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!snmpRows.contains(w))
            m_snmpFixedRows << w;
    }
    // Every row of the Modbus section except its two buttons.
    for (QWidget *w : GB_Modbus_Slave->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != Btn_Modbus_Slave_Collapse && w != Btn_Modbus_Slave_Expande)
            m_modbusRows << w;
    }

    // Set_Lang fills the version selector that layoutState reads, so it must run before the
    // layout.
    Set_Lang();
    Move_GroupBoxs();
}

void TFParGen::Set_Lang()
{
    const TextTable &t = m_app.texts;
    setWindowTitle(t[Text::CommTitle]);
    // Each label with the width it may take: the section's width above a field, else up to its field.
    constexpr int above = 274 - 16, beforeField = 82 - 16 - 4, beforeSelector = 148 - 16 - 4;
    constexpr int beforeHex = 64 - 16 - 2;
    const struct
    {
        QLabel *label;
        int number;
        int room;
    } labels[] = {
        {L_SW_Desc, 87, 312 - 16},
        {L_PROFINET_IP_Add, 89, above},
        {L_PROFINET_Subnet_Mask, 90, above},
        {L_PROFINET_Name_Station, 864, above},
        {L_SNMP_PROFINET_Contact, 964, beforeField},
        {L_SNMP_PROFINET_Location, 965, beforeField},
        {L_PROFI_SNMP_Version, 980, beforeField},
        {L_PROFI_SNMP_User, 984, beforeField},
        {L_PROFI_SNMP_Secure_Lev, 985, beforeSelector},
        {L_PROFI_SNMP_Auth_Pass, 986, beforeField},
        {L_PROFI_SNMP_Auth_Mode, 987, beforeSelector},
        {L_PROFI_SNMP_Priv_Pass, 988, beforeHex},
        {L_PROFI_SNMP_Priv_Mode, 989, beforeSelector},
        {L_ModSlave_Serial, 121, beforeField},
        {L_ModSlave_Baud, 122, beforeField},
        {L_ModSlave_Par, 123, beforeField},
        {L_ModSlave_IDDev, 124, beforeField},
    };
    // Each label gets its text first and is then fitted, so the wrap depends on the translated
    // length.
    for (const auto &[label, number, room] : labels) {
        label->setText(t[number]);
        fitLabel(label, room);
    }
    GB_PROFINET->setTitle(t[Text::SnmpSection]);
    GB_Modbus_Slave->setTitle(t[Text::ModbusSlaveSection]);
    CB_EN_GAT->setText(t[Text::GatewayEnable]);
    CB_PROFI_SNMP_Priv_Pass_Hex->setText(t[Text::PrivPassHex]);
    CB_ModSlave_SwapBytes->setText(t[Text::SwapBytes]);
    // Check boxes keep their width unless their text needs more, up to the section's inner edge.
    CB_EN_GAT->resize(qBound(97, CB_EN_GAT->sizeHint().width(), above), 17);
    CB_ModSlave_SwapBytes->resize(qBound(261, CB_ModSlave_SwapBytes->sizeHint().width(), 280 - 16), 17);
    for (QToolButton *b : {Btn_PROFINET_Collapse, Btn_Modbus_Slave_Collapse})
        b->setToolTip(t[Text::CollapseTip]);
    for (QToolButton *b : {Btn_PROFINET_Expande, Btn_Modbus_Slave_Expande})
        b->setToolTip(t[Text::ExpandTip]);
    Btn_OK->setText(t[Text::CommOk]);
    Btn_Cancel->setText(t[Text::CommCancel]);
    // The version entries are texts of the table; "3" is selected until the next showing loads the file.
    const bool changed = Is_Change;
    m_loading = true;
    CB_PROFI_SNMP_Version->clear();
    CB_PROFI_SNMP_Version->addItems({t[Text::SnmpVersion1], t[Text::SnmpVersion2], t[Text::SnmpVersion3]});
    // Index 2 is the third entry, version 3.
    CB_PROFI_SNMP_Version->setCurrentIndex(2);
    m_loading = false;
    Is_Change = changed;
    // Label heights and the version may have changed, so the rows are placed again.
    Move_GroupBoxs();
}

void TFParGen::FormShow()
{
    const QString path = m_app.configuration.parGenPath;
    // The file is read again at each showing, so edits that were cancelled earlier do not come
    // back.
    ParGenLoad load = loadParGenForEditor(path);
    if (!load.ok()) {
        // The load gives the fallbacks, never the values of an earlier showing.
        reportLoadError(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), load.error));
    }
    // On a failed load, load.value still holds the fallbacks, and those are shown.
    showSettings(load.value);
    // Cleared after filling the controls, so a freshly loaded form counts as unchanged.
    Is_Change = false;
    Move_GroupBoxs();
}

void TFParGen::reportLoadError(const QString &error)
{
    const TextTable &t = m_app.texts;
    const QString text =
        t[Text::CommNotLoaded] + u'\n' + error + QStringLiteral("\n\n") + t[Text::CommDefaultsShown];
    // Shown once the window is on the screen, so that the message lies over the editor it speaks of.
    QTimer::singleShot(0, this, [this, text] {
        if (isVisible())
            m_desktop.showError(this, text);
    });
}

void TFParGen::showSettings(const CommSettings &s)
{
    // While this is set, the signals of the programmatic changes neither mark a change nor lay the
    // form out again for each field; FormShow lays it out once afterwards.
    m_loading = true;
    // settings() starts from this copy, so a value the selector cannot show survives a save.
    m_loaded = s;
    const std::array<QString, 4> *groups[] = {&s.ip, &s.subnetMask, &s.gateway};
    // i / 4 picks the group and i % 4 the octet; for example, i = 9 reads gateway[1].
    for (int i = 0; i < 12; ++i)
        TypedLimit::setTextAsIs(m_octets[i], (*groups[i / 4])[std::size_t(i % 4)]);
    CB_EN_GAT->setChecked(s.gatewayEnabled);
    TypedLimit::setTextAsIs(E_Profinet_Name_Station, s.nameOfStation);
    TypedLimit::setTextAsIs(E_SNMP_PROFINET_Contact, s.contact);
    TypedLimit::setTextAsIs(E_SNMP_PROFINET_Location, s.location);
    // Stored versions 1 to 3 map to list indexes 0 to 2.
    selectIndex(CB_PROFI_SNMP_Version, s.snmpVersion - 1);
    TypedLimit::setTextAsIs(E_PROFI_SNMP_User, s.v3User);
    selectIndex(CB_PROFI_SNMP_Secure_Lev, s.securityLevel);
    TypedLimit::setTextAsIs(E_PROFI_SNMP_Auth_Pass, s.authPass);
    selectIndex(CB_PROFI_SNMP_Auth_Mode, s.authMode);
    TypedLimit::setTextAsIs(E_PROFI_SNMP_Priv_Pass, s.privPass);
    selectIndex(CB_PROFI_SNMP_Priv_Mode, s.privMode);
    CB_PROFI_SNMP_Priv_Pass_Hex->setChecked(s.privHex);
    // Secrets start hidden at every showing.
    A_Show_Auth_Pass->setChecked(false);
    A_Show_Priv_Pass->setChecked(false);
    selectIndex(CB_Serial_Modbus_Slave, s.serial);
    selectIndex(CB_Baud_Modbus_Slave, s.baudRate);
    selectIndex(CB_Par_Modbus_Slave, s.parity);
    TypedLimit::setTextAsIs(E_ID_Modbus_Slave, s.modbusId);
    CB_ModSlave_SwapBytes->setChecked(s.swapBytes);
    m_loading = false;
}

CommSettings TFParGen::settings() const
{
    CommSettings s = m_loaded;
    std::array<QString, 4> *groups[] = {&s.ip, &s.subnetMask, &s.gateway};
    for (int i = 0; i < 12; ++i)
        (*groups[i / 4])[std::size_t(i % 4)] = m_octets[i]->text();
    s.gatewayEnabled = CB_EN_GAT->isChecked();
    s.nameOfStation = E_Profinet_Name_Station->text();
    s.contact = E_SNMP_PROFINET_Contact->text();
    s.location = E_SNMP_PROFINET_Location->text();
    // For example, a loaded version 7 is index 6, which the list cannot show; selectedIndex then
    // returns 6 and the save writes 7 again.
    s.snmpVersion = selectedIndex(CB_PROFI_SNMP_Version, s.snmpVersion - 1) + 1;
    s.v3User = E_PROFI_SNMP_User->text();
    s.securityLevel = selectedIndex(CB_PROFI_SNMP_Secure_Lev, s.securityLevel);
    s.authPass = E_PROFI_SNMP_Auth_Pass->text();
    s.authMode = selectedIndex(CB_PROFI_SNMP_Auth_Mode, s.authMode);
    s.privPass = E_PROFI_SNMP_Priv_Pass->text();
    s.privMode = selectedIndex(CB_PROFI_SNMP_Priv_Mode, s.privMode);
    s.privHex = CB_PROFI_SNMP_Priv_Pass_Hex->isChecked();
    s.serial = selectedIndex(CB_Serial_Modbus_Slave, s.serial);
    s.baudRate = selectedIndex(CB_Baud_Modbus_Slave, s.baudRate);
    s.parity = selectedIndex(CB_Par_Modbus_Slave, s.parity);
    s.modbusId = E_ID_Modbus_Slave->text();
    s.swapBytes = CB_ModSlave_SwapBytes->isChecked();
    return s;
}

ParGenLayoutState TFParGen::layoutState() const
{
    // Going through settings() means that a selector showing no entry is laid out by its loaded
    // value.
    const CommSettings s = settings();
    return {s.snmpVersion, s.securityLevel,     s.privMode,
            s.privHex,     GB_PROFINET_Visible, GB_Modbus_Slave_Visible};
}

void TFParGen::Move_GroupBoxs()
{
    const ParGenLayout l = parGenLayout(layoutState());
    GB_PROFINET->setGeometry(l.snmpSection);
    const std::pair<QLabel *, QWidget *> rows[SnmpRowCount] = {
        {L_PROFI_SNMP_Version, CB_PROFI_SNMP_Version},       {L_PROFI_SNMP_User, E_PROFI_SNMP_User},
        {L_PROFI_SNMP_Secure_Lev, CB_PROFI_SNMP_Secure_Lev}, {L_PROFI_SNMP_Auth_Pass, E_PROFI_SNMP_Auth_Pass},
        {L_PROFI_SNMP_Auth_Mode, CB_PROFI_SNMP_Auth_Mode},   {L_PROFI_SNMP_Priv_Pass, E_PROFI_SNMP_Priv_Pass},
        {L_PROFI_SNMP_Priv_Mode, CB_PROFI_SNMP_Priv_Mode},
    };
    // The rows array must list the rows in the same order as l.rows, SnmpRowCount entries in all.
    for (int i = 0; i < SnmpRowCount; ++i) {
        const RowPlace &place = l.rows[std::size_t(i)];
        const auto &[label, field] = rows[i];
        label->move(16, place.labelTop);
        field->setGeometry(place.field);
        // A row shows only if the layout wants it and its section is expanded.
        label->setVisible(place.visible && GB_PROFINET_Visible);
        field->setVisible(place.visible && GB_PROFINET_Visible);
    }
    CB_PROFI_SNMP_Priv_Pass_Hex->setGeometry(l.hexBox);
    CB_PROFI_SNMP_Priv_Pass_Hex->setVisible(l.hexShown && GB_PROFINET_Visible);
    // Only new typing is held to the new limit: TypedLimit keeps a longer text that is already
    // there.
    m_privLimit->setMaxLength(l.privMaxLength);

    GB_Modbus_Slave->setGeometry(l.modbusSection);
    // A collapsed section is a bar with its expand button: nothing else in it shows or takes the focus.
    showSection(GB_PROFINET_Visible, Btn_PROFINET_Collapse, Btn_PROFINET_Expande, m_snmpFixedRows);
    showSection(GB_Modbus_Slave_Visible, Btn_Modbus_Slave_Collapse, Btn_Modbus_Slave_Expande, m_modbusRows);

    // Where the screen is tall enough every size is as designed; otherwise the sections scroll.
    const int band = l.client.height() - l.buttonsTop;
    const int height = qMin(l.client.height(), maxClientHeight());
    // The scroll bar is added to the width only when the window is cut short, so the sections keep
    // their designed width beside it. For example, with buttonsTop 665 on a layout 705 high,
    // limited to 600: the band is 40, the scroll area 560 high, and the buttons sit at 560.
    const int scrollBar =
        height < l.client.height() ? SB_Sections->verticalScrollBar()->sizeHint().width() : 0;
    // The content keeps its full height buttonsTop, so the shorter scroll area scrolls over it.
    SB_Sections->widget()->resize(l.client.width(), l.buttonsTop);
    SB_Sections->setGeometry(0, 0, l.client.width() + scrollBar, height - band);
    Btn_OK->move(68, height - band);
    Btn_Cancel->move(192, height - band);
    setFixedSize(l.client.width() + scrollBar, height);
}

void TFParGen::On_Change(QObject *sender)
{
    // Set by showSettings and Set_Lang while they fill the controls.
    if (m_loading)
        return;
    Is_Change = true;
    // Only these selectors change which SNMPv3 rows show; other edits just mark the change.
    if (sender == CB_PROFI_SNMP_Version || sender == CB_PROFI_SNMP_Secure_Lev ||
        sender == CB_PROFI_SNMP_Priv_Mode)
        Move_GroupBoxs();
}

void TFParGen::On_Click(QObject *sender)
{
    if (m_loading)
        return;
    Is_Change = true;
    // The hex box changes the layout, and with it the length allowed for the privacy pass.
    if (sender == CB_PROFI_SNMP_Priv_Pass_Hex)
        Move_GroupBoxs();
}

void TFParGen::Btn_GB_Collapse(QToolButton *sender)
{
    const bool hadFocus = focusWidget() == sender; // keyboard use: a click does not take the focus
    if (sender == Btn_PROFINET_Collapse)
        GB_PROFINET_Visible = false;
    else
        GB_Modbus_Slave_Visible = false;
    // The relayout hides the pressed button and shows its partner in the same spot.
    Move_GroupBoxs();
    // The button that takes the pressed one's place keeps the keyboard focus, so a second Space
    // expands the section again instead of reaching OK.
    if (hadFocus)
        (sender == Btn_PROFINET_Collapse ? Btn_PROFINET_Expande : Btn_Modbus_Slave_Expande)
            ->setFocus(Qt::TabFocusReason);
}

void TFParGen::Btn_GB_Expande(QToolButton *sender)
{
    const bool hadFocus = focusWidget() == sender; // keyboard use: a click does not take the focus
    if (sender == Btn_PROFINET_Expande)
        GB_PROFINET_Visible = true;
    else
        GB_Modbus_Slave_Visible = true;
    Move_GroupBoxs();
    if (hadFocus)
        (sender == Btn_PROFINET_Expande ? Btn_PROFINET_Collapse : Btn_Modbus_Slave_Collapse)
            ->setFocus(Qt::TabFocusReason);
}

void TFParGen::Btn_OK_Click()
{
    const CommSettings s = settings();
    // checkCommSettings returns the text number of a rule the values break, or nothing if they
    // pass.
    if (const std::optional<int> refused = checkCommSettings(s)) {
        m_desktop.showError(this, m_app.texts[*refused]);
        showFailedField(*refused);
        return;
    }
    // When the save fails, the dialog stays open with the user's values in place.
    if (const WriteResult r = saveParGen(s, m_app.configuration.parGenPath); !r.ok()) {
        const TextTable &t = m_app.texts;
        m_desktop.showError(this, t[Text::CommNotSaved] + u'\n' + r.error + QStringLiteral("\n\n") +
                                      t[Text::CommUnchanged]);
        return;
    }
    accept();
}

QLineEdit *TFParGen::fieldOfRule(int textNo) const
{
    QLineEdit *const octets[] = {E_IP1, E_IP2, E_IP3,  E_IP4,  E_SM1,  E_SM2,
                                 E_SM3, E_SM4, E_GAT1, E_GAT2, E_GAT3, E_GAT4};
    // This relies on the twelve octet texts having consecutive numbers in the same order as the
    // octets array; for example, the sixth of them gives E_SM2.
    if (textNo >= Text::IpOctetOutOfRange1 && textNo <= Text::GatewayOctetOutOfRange4)
        return octets[textNo - Text::IpOctetOutOfRange1];
    switch (textNo) {
    case Text::AuthPassTooShort:
        return E_PROFI_SNMP_Auth_Pass;
    case Text::PrivPassHexOdd:
    case Text::PrivPassHexBadChar:
    case Text::PrivPassTooLong:
    case Text::PrivPassTooShort:
        return E_PROFI_SNMP_Priv_Pass;
    case Text::UserEmpty:
        return E_PROFI_SNMP_User;
    case Text::ModbusIdOutOfRange:
        return E_ID_Modbus_Slave;
    case Text::MaskNotContiguous:
        return E_SM1;
    case Text::GatewayOutsideSubnet:
        return E_GAT1;
    default:
        // A rule with no field of its own: showFailedField then only leaves the message shown.
        return nullptr;
    }
}

void TFParGen::showFailedField(int textNo)
{
    QLineEdit *field = fieldOfRule(textNo);
    if (!field)
        return;
    // A field in a collapsed section is shown first.
    if (field == E_ID_Modbus_Slave ? !GB_Modbus_Slave_Visible : !GB_PROFINET_Visible) {
        (field == E_ID_Modbus_Slave ? GB_Modbus_Slave_Visible : GB_PROFINET_Visible) = true;
        Move_GroupBoxs();
    }
    // This runs after the relayout, so the field has its final place before it is scrolled into
    // view.
    SB_Sections->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
    // Selecting all lets the next keystroke replace the refused value.
    field->selectAll();
}

void TFParGen::Btn_Cancel_Click()
{
    // Goes through the reject override, so unsaved changes bring up the question.
    reject();
}

void TFParGen::reject()
{
    // Cancel, Escape and the close box alike ask before changes are thrown away.
    if (Is_Change && !m_desktop.askYesNo(this, m_app.texts[Text::AskExitUnsaved]))
        return;
    FamilyDialog::reject();
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    // "." in an octet field moves on to the next octet; the dot itself is never typed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == u".") {
        const qsizetype i = m_octets.indexOf(qobject_cast<QLineEdit *>(watched));
        if (i >= 0) {
            // On the last gateway octet there is no next field, and the dot is swallowed without
            // moving the focus.
            if (i + 1 < m_octets.size()) {
                QLineEdit *next = m_octets[i + 1];
                // A hidden, disabled or untabbable next octet is not given the focus, for example
                // in a collapsed section.
                if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus))
                    next->setFocus(Qt::TabFocusReason);
            }
            // The key is consumed for every octet field, so no dot ever reaches its text.
            return true;
        }
    }
    return FamilyDialog::eventFilter(watched, event);
}

void TFParGen::keyPressEvent(QKeyEvent *event)
{
    // Escape acts as Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // This goes through reject, so Escape asks about unsaved changes just as Cancel does.
        Btn_Cancel_Click();
        return;
    }
    FamilyDialog::keyPressEvent(event);
}

} // namespace tessaro
