/*
 * Checks the pixel geometry that parGenLayout computes for the SNMP and Modbus settings page, one
 * table row per combination of SNMP version, security level, privacy mode, hex flag and the two
 * sections' open state. visibleRows turns the row flags into a string of letters so one column
 * states which rows show. layout compares section and button positions, client size and the
 * privacy field's size and length limit. rowPlaces pins each row's label and field position for a
 * single fully shown version 3 case.
 */
#include "core/comm/ParGenLayout.h"

#include <QTest>

using namespace tessaro;

namespace {

// The visible SNMP rows as letters, from the version row down: V U S A M P R (privacy mode).
QString visibleRows(const ParGenLayout &l)
{
    // The letters follow the row order, so the result lists visible rows top to bottom and skips
    // hidden ones; a fully shown version 3 page gives "VUSAMPR".
    static const char letters[] = "VUSAMPR";
    QString s;
    for (int i = 0; i < SnmpRowCount; ++i) {
        if (l.rows[std::size_t(i)].visible)
            s += QLatin1Char(letters[i]);
    }
    return s;
}

} // namespace

class TestParGenLayout : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void rowPlaces();
};

void TestParGenLayout::layout_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("privMode");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<bool>("snmpOpen");
    QTest::addColumn<bool>("modbusOpen");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("snmpHeight");
    QTest::addColumn<int>("modbusTop");
    QTest::addColumn<int>("modbusHeight");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<bool>("hexShown");
    QTest::addColumn<QRect>("privField");
    QTest::addColumn<int>("privLimit");

    // Both privacy fields end at x 274 (82+192 and 110+164). The AES field starts 28 pixels later
    // to leave room for the hex box, which spans x 64 to 105.
    const QRect desField(82, 480, 192, 21), aesField(110, 480, 164, 21);
    // clang-format off
    //                                          ver lvl priv hex    snmp   modbus  rows       snmpH mbTop mbH  btn  client hexShown privField privLimit
    QTest::addRow("version 1")               << 1 << 0 << 0 << false << true  << true  << QStringLiteral("V")       << 349 << 425 << 226 << 664 << 705 << false << desField << 16;
    // Version 2 with AES and hex keeps the hex box hidden, yet the limit is still 32. The limit
    // therefore follows the privacy mode and hex flag, not hexShown.
    QTest::addRow("version 2, Auth Priv")    << 2 << 2 << 1 << true  << true  << true  << QStringLiteral("V")       << 349 << 425 << 226 << 664 << 705 << false << aesField << 32;
    // The values stack as modbusTop = 70 + snmpHeight + 6, buttonsTop = modbusTop + modbusHeight +
    // 13 and clientHeight = buttonsTop + 41; here 70+415+6 = 491, 491+226+13 = 730 and 730+41 =
    // 771.
    QTest::addRow("v3 NoAuth NoPriv")        << 3 << 0 << 0 << false << true  << true  << QStringLiteral("VUS")     << 415 << 491 << 226 << 730 << 771 << false << desField << 16;
    QTest::addRow("v3 Auth NoPriv")          << 3 << 1 << 0 << false << true  << true  << QStringLiteral("VUSAM")   << 483 << 559 << 226 << 798 << 839 << false << desField << 16;
    QTest::addRow("v3 Auth Priv, DES")       << 3 << 2 << 0 << false << true  << true  << QStringLiteral("VUSAMPR") << 551 << 627 << 226 << 866 << 907 << false << desField << 16;
    QTest::addRow("v3 Auth Priv, DES + hex") << 3 << 2 << 0 << true  << true  << true  << QStringLiteral("VUSAMPR") << 551 << 627 << 226 << 866 << 907 << false << desField << 16;
    // Only version 3 with Auth Priv and AES shows the hex box. The limit doubles to 32 only when
    // hex is also set, as the next row shows.
    QTest::addRow("v3 Auth Priv, AES")       << 3 << 2 << 1 << false << true  << true  << QStringLiteral("VUSAMPR") << 551 << 627 << 226 << 866 << 907 << true  << aesField << 16;
    QTest::addRow("v3 Auth Priv, AES + hex") << 3 << 2 << 1 << true  << true  << true  << QStringLiteral("VUSAMPR") << 551 << 627 << 226 << 866 << 907 << true  << aesField << 32;
    // A collapsed section is 26 high whatever rows its settings show, while the rows still report
    // that visibility. Modbus then starts at 70+26+6 = 102.
    QTest::addRow("SNMP collapsed")          << 3 << 2 << 0 << false << false << true  << QStringLiteral("VUSAMPR") << 26  << 102 << 226 << 341 << 382 << false << desField << 16;
    QTest::addRow("Modbus collapsed")        << 1 << 0 << 0 << false << true  << false << QStringLiteral("V")       << 349 << 425 << 26  << 464 << 505 << false << desField << 16;
    QTest::addRow("both collapsed")          << 3 << 0 << 0 << false << false << false << QStringLiteral("VUS")     << 26  << 102 << 26  << 141 << 182 << false << desField << 16;
    // clang-format on
}

void TestParGenLayout::layout()
{
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(int, privMode);
    QFETCH(bool, hex);
    QFETCH(bool, snmpOpen);
    QFETCH(bool, modbusOpen);
    // The braces fill the settings in member order (version, level, privMode, hex, snmpOpen,
    // modbusOpen), so they must follow the struct's declaration.
    const ParGenLayout l = parGenLayout({version, level, privMode, hex, snmpOpen, modbusOpen});
    QTEST(visibleRows(l), "rows");
    // These do not vary by case. The SNMP section sits at (8, 70) and is 296 wide, and the
    // 312-wide client leaves 8 pixels on each side.
    QCOMPARE(l.snmpSection.topLeft(), QPoint(8, 70));
    QCOMPARE(l.snmpSection.width(), 296);
    QTEST(l.snmpSection.height(), "snmpHeight");
    QCOMPARE(l.modbusSection.left(), 8);
    QTEST(l.modbusSection.top(), "modbusTop");
    QTEST(l.modbusSection.height(), "modbusHeight");
    QTEST(l.buttonsTop, "buttonsTop");
    QCOMPARE(l.client.width(), 312);
    QTEST(l.client.height(), "clientHeight");
    QTEST(l.hexShown, "hexShown");
    QTEST(l.row(SnmpRow::Privacy).field, "privField");
    QTEST(l.privMaxLength, "privLimit");
}

void TestParGenLayout::rowPlaces()
{
    // Rows 34 pixels apart from 313: the version selector one pixel above its label, text fields at 82
    // and the short selectors at 148 three pixels above theirs; "Hex" one pixel above the privacy label.
    const ParGenLayout l = parGenLayout({3, 2, 1, false, true, true});
    // clang-format off
    const struct { SnmpRow row; int labelTop; QRect field; } expected[] = {
        {SnmpRow::Version,       313, QRect(82,  312, 192, 22)},
        {SnmpRow::User,          347, QRect(82,  344, 192, 21)},
        {SnmpRow::SecurityLevel, 381, QRect(148, 378, 126, 22)},
        {SnmpRow::Authority,     415, QRect(82,  412, 192, 21)},
        {SnmpRow::AuthMode,      449, QRect(148, 446, 126, 22)},
        {SnmpRow::Privacy,       483, QRect(110, 480, 164, 21)},
        {SnmpRow::PrivMode,      517, QRect(148, 514, 126, 22)},
    };
    // clang-format on
    for (const auto &e : expected) {
        // Label tops step by 34 from 313, so Privacy, the sixth row, is at 313 + 5·34 = 483.
        QCOMPARE(l.row(e.row).labelTop, e.labelTop);
        QCOMPARE(l.row(e.row).field, e.field);
    }
    // The hex box ends at x 105, clear of the AES privacy field that starts at 110.
    QCOMPARE(l.hexBox, QRect(64, 482, 41, 17));
}

QTEST_APPLESS_MAIN(TestParGenLayout)
#include "tst_pargenlayout.moc"
