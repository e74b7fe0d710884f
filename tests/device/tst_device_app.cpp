// The simulated converter's application end to end: editor files -> tessaro-cli image -> the updater
// -> tessaro-device, then mbpoll, net-snmp's commands and snmptrapd on per-run loopback addresses.
#include "common/ConverterRig.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

class TestDeviceApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void valuesBothWays_data();
    void valuesBothWays();
    void refusals_data();
    void refusals();
    void traps();
    void trapVersions_data();
    void trapVersions();
    void version3_data();
    void version3();
    void newImageAtGoToApp();
    void badInput();
    void writeToTrapTime();
    void noSoundImage();
};

namespace {

// Builds the Par_Gen settings XML with slave ID 7 and SNMPv2c switched on. `swap` sets the
// byte-swap flag, and `extra` is inserted just before the closing tag, so callers can add keys or
// strip the v2c element out of the result.
QByteArray parGen(bool swap, const QByteArray &extra = {})
{
    return "<Par_Gen><MODBUS_SLAVE_BAUDRATE>3</MODBUS_SLAVE_BAUDRATE><MODBUS_SLAVE_PARITY>2</"
           "MODBUS_SLAVE_PARITY>"
           "<MODBUS_SLAVE_IDDEVICE>7</MODBUS_SLAVE_IDDEVICE><MODBUS_SLAVE_SWAPBYTES>" +
           QByteArray(swap ? "1" : "0") + "</MODBUS_SLAVE_SWAPBYTES><SNMP_VERSION2>1</SNMP_VERSION2>" +
           extra + "</Par_Gen>";
}

// Read objects 1-7 and write objects 1-2; traps go to `trapIp`, but object 7's to an address off this
// machine.
QByteArray snmpTrap(const QString &trapIp)
{
    // Every row except object 7's uses this address. Read objects are numbered 1 to 7 in row
    // order, which is where generated names such as bufferinval6 and trapval7 and the coil numbers
    // used below come from.
    const QByteArray ip = trapIp.toLatin1();
    // Positions are byte offsets into the arrays, so a position p lies in register p/2. For Int
    // objects NumBits is a bit count; the column comments treat it as a byte count for String
    // objects.
    const auto row = [&](const char *attrs) {
        return "<row Enable=\"Y\" Community_Name=\"public\" IP_Address=\"" + ip + "\" " + attrs + "/>";
    };
    return "<SNMP_Trap><SNMP_Trap_Read>" +
           row("Type=\"Int\" Position=\"4\" Bit=\"0\" NumBits=\"16\" Description=\"temp1\" On_Change=\"Y\"") +
           row("Type=\"Int\" Position=\"9\" Bit=\"4\" NumBits=\"12\" Description=\"level1\"") +
           row("Type=\"String\" Position=\"12\" Bit=\"0\" NumBits=\"4\" Description=\"label1\"") +
           row("Type=\"Int\" Position=\"20\" Bit=\"0\" NumBits=\"8\" Description=\"quiet1\"") +
           row("Type=\"Int\" Position=\"22\" Bit=\"0\" NumBits=\"8\" Description=\"tick1\" On_Timer=\"Y\" "
               "Time=\"300\"") +
           row("Type=\"Int\" Position=\"24\" Bit=\"0\" NumBits=\"16\" Description=\"\" On_Command=\"Y\"") +
           "<row Enable=\"Y\" Community_Name=\"public\" IP_Address=\"192.0.2.1\" Type=\"Int\" "
           "Position=\"26\" "
           "Bit=\"0\" NumBits=\"8\" Description=\"far1\" On_Command=\"Y\"/>" +
           "</SNMP_Trap_Read><SNMP_Trap_Write>"
           "<row Enable=\"Y\" Community_Name=\"private\" Type=\"Int\" Position=\"0\" Bit=\"0\" "
           "NumBits=\"16\" "
           "Description=\"setp1\"/>"
           "<row Enable=\"Y\" Community_Name=\"private\" Type=\"String\" Position=\"2\" Bit=\"0\" "
           "NumBits=\"2\" "
           "Description=\"name1\"/>"
           "</SNMP_Trap_Write></SNMP_Trap>";
}

// Strips blanks and one pair of surrounding double quotes, which snmpget prints around string
// values; for example `"ABCD"` followed by a newline becomes ABCD. A lone quote is left as it is.
QString unquoted(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        s = s.mid(1, s.size() - 2);
    return s;
}

} // namespace

void TestDeviceApp::initTestCase()
{
    // snmptrapd is often installed outside PATH, so /usr/sbin is searched as well before a tool is
    // reported as missing.
    for (const QString &tool : {u"socat"_s, u"mbpoll"_s, u"snmpget"_s, u"snmpset"_s, u"snmptrapd"_s})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty() ||
                     !QStandardPaths::findExecutable(tool, {u"/usr/sbin"_s}).isEmpty(),
                 qPrintable(tool + u" is missing: scripts/install-deps.sh --test installs it"_s));
    // snmpget, snmpset and snmptrapd are all given this directory with -M when they load the
    // generated GATEWAY module.
    QVERIFY2(QFile::exists(baseMibs() + u"/SNMPv2-SMI.mib"_s),
             "the base SMI modules are missing (npm ci in tests/mibs)");
}

void TestDeviceApp::valuesBothWays_data()
{
    QTest::addColumn<bool>("swap");
    QTest::addColumn<QStringList>("registers2to7"); // written by the master at registers 2 to 7
    QTest::addColumn<QString>("temp1");             // Int, 16 bits at byte 4
    // Registers 2 to 7 hold bytes 4 to 15. Byte 9 is 0xA5, so bits 4 to 7 give 0xA; byte 10 is
    // 0x3C and supplies the next 8 bits. That makes 0xA | 0x3C0 = 0x3CA = 970 in both rows.
    QTest::addColumn<QString>("level1");        // Int, 12 bits from bit 4 of byte 9: across a byte boundary
    QTest::addColumn<QString>("label1");        // String, 4 bytes at 12
    QTest::addColumn<qlonglong>("register512"); // what the master reads after setp1 := 4660
    // Bytes 8-11 are 00 A5 3C 00 in both rows; level1 = 0xA | 0x3C << 4.
    // clang-format off
    QTest::addRow("bytes as kept: low half first")  << false << QStringList{u"4660"_s, u"0"_s, u"42240"_s, u"60"_s, u"16961"_s, u"17475"_s}
                                                    << u"4660"_s << u"970"_s << u"ABCD"_s << 0x1234LL;
    // Swapping moves each register's high byte first. So 4660 = 0x1234 puts 0x12 at byte 4 and
    // 0x34 at byte 5, and temp1, which takes byte 4 as its low byte, reads 0x3412 = 13330. The
    // register values here are chosen so bytes 8 to 15 come out the same as in the unswapped row.
    QTest::addRow("bytes swapped: high half first") << true  << QStringList{u"4660"_s, u"0"_s, u"165"_s, u"15360"_s, u"16706"_s, u"17220"_s}
                                                    << u"13330"_s << u"970"_s << u"ABCD"_s << 0x3412LL;
    // clang-format on
}

void TestDeviceApp::valuesBothWays()
{
    QFETCH(bool, swap);
    QFETCH(QStringList, registers2to7);
    QFETCH(QString, temp1);
    QFETCH(QString, level1);
    QFETCH(QString, label1);
    QFETCH(qlonglong, register512);
    // Each row gets its own device address, so the two rows never share a device.
    ConverterRig rig(testAddress(swap ? u"9.2"_s : u"9.1"_s));
    QVERIFY(rig.writeConfig(parGen(swap), snmpTrap(testAddress(u"9.100"_s))));
    QVERIFY2(rig.bringUp(), qPrintable(rig.failure));

    // The master writes over the serial line (first argument true); the read-back later goes over
    // Modbus TCP (false).
    ToolRun w = rig.mbpoll(true, {u"-t"_s, u"4"_s, u"-r"_s, u"2"_s}, registers2to7);
    QVERIFY2(w.code == 0, qPrintable(w.all()));
    const ToolRun g = rig.snmpget(u"public"_s, u"temp1"_s);
    QVERIFY2(g.code == 0, qPrintable(g.all()));
    QCOMPARE(g.out.trimmed(), temp1);
    QCOMPARE(rig.snmpget(u"public"_s, u"level1"_s).out.trimmed(), level1);
    QCOMPARE(unquoted(rig.snmpget(u"public"_s, u"label1"_s).out), label1);
    // After one serial write, countin reads 1; after the two SNMP sets, countout reads 2.
    QCOMPARE(rig.snmpget(u"public"_s, u"countin"_s).out.trimmed(), u"1"_s);
    QVERIFY(rig.snmpget(u"public"_s, u"hellostring"_s).out.contains(u"GX9137 1.000"_s));

    const ToolRun s = rig.snmpset(u"private"_s, u"setp1"_s, u"i"_s, u"4660"_s);
    QVERIFY2(s.code == 0, qPrintable(s.all()));
    QVERIFY2(rig.snmpset(u"private"_s, u"name1"_s, u"s"_s, u"Hi"_s).code == 0, "set of a String object");
    // The master reads the write array, over Modbus TCP this time.
    const ToolRun r = rig.mbpoll(false, {u"-t"_s, u"4:hex"_s, u"-r"_s, u"512"_s, u"-c"_s, u"2"_s});
    QVERIFY2(r.code == 0, qPrintable(r.all()));
    // name1 holds the two bytes of "Hi" at register 513. Unswapped, 'H' is the low byte, giving
    // 0x6948; swapped, it gives 0x4869.
    const qlonglong hi = swap ? 0x4869 : 0x6948;
    QCOMPARE(ConverterRig::mbpollValues(r.out), (QList<qlonglong>{register512, hi}));
    QCOMPARE(rig.snmpget(u"private"_s, u"countout"_s).out.trimmed(), u"2"_s);
}

void TestDeviceApp::refusals_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected"); // in the tool's output; empty: no answer at all
    // clang-format off
    QTest::addRow("get with an unknown community")        << u"snmpget"_s << QStringList{u"wrong"_s, u"temp1"_s}                 << u"Timeout"_s;
    QTest::addRow("write community reads a read object")  << u"snmpget"_s << QStringList{u"private"_s, u"temp1"_s}               << u"No Such Object"_s;
    QTest::addRow("set by a read community")              << u"snmpset"_s << QStringList{u"public"_s, u"setp1"_s, u"i"_s, u"1"_s} << u"noAccess"_s;
    QTest::addRow("set of a read object")                 << u"snmpset"_s << QStringList{u"public"_s, u"temp1"_s, u"i"_s, u"1"_s} << u"noAccess"_s;
    QTest::addRow("set of the fixed read-only countin")   << u"snmpset"_s << QStringList{u"private"_s, u"countin"_s, u"i"_s, u"1"_s} << u"noAccess"_s;
    QTest::addRow("value wider than the object")          << u"snmpset"_s << QStringList{u"private"_s, u"setp1"_s, u"i"_s, u"65536"_s} << u"wrongValue"_s;
    QTest::addRow("negative value")                       << u"snmpset"_s << QStringList{u"private"_s, u"setp1"_s, u"i"_s, u"-1"_s} << u"wrongValue"_s;
    QTest::addRow("string for an Int object")             << u"snmpset"_s << QStringList{u"private"_s, u".1.3.6.1.4.1.32473.1.1.1.5.9.1"_s, u"s"_s, u"12"_s} << u"wrongType"_s;
    QTest::addRow("string longer than the object")        << u"snmpset"_s << QStringList{u"private"_s, u"name1"_s, u"s"_s, u"abc"_s} << u"wrongValue"_s;
    QTest::addRow("block longer than 128 bytes")          << u"snmpset"_s << QStringList{u"private"_s, u"bufferoutblk1"_s, u"s"_s, QString(129, u'x')} << u"wrongValue"_s;
    QTest::addRow("master writes the write array")        << u"mbpoll"_s  << QStringList{u"-t"_s, u"4"_s, u"-r"_s, u"512"_s, u"1"_s} << u"Illegal data address"_s;
    QTest::addRow("master writes across both arrays")     << u"mbpoll"_s  << QStringList{u"-t"_s, u"4"_s, u"-r"_s, u"511"_s, u"1"_s, u"2"_s} << u"Illegal data address"_s;
    QTest::addRow("input registers do not exist")         << u"mbpoll"_s  << QStringList{u"-t"_s, u"3"_s, u"-r"_s, u"0"_s}        << u"Illegal data address"_s;
    QTest::addRow("coil past the read objects' slots")    << u"mbpoll"_s  << QStringList{u"-t"_s, u"0"_s, u"-r"_s, u"256"_s, u"1"_s} << u"Illegal data address"_s;
    // clang-format on
}

void TestDeviceApp::refusals()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    // Static, so all rows share one device that is set up on the first row. Each row's final
    // checks rely on no earlier row having written anything.
    static std::unique_ptr<ConverterRig> rig; // one device for every row
    if (!rig) {
        rig = std::make_unique<ConverterRig>(testAddress(u"9.3"_s));
        QVERIFY(rig->writeConfig(parGen(false), snmpTrap(testAddress(u"9.100"_s))));
        QVERIFY2(rig->bringUp(false), qPrintable(rig->failure));
    }
    ToolRun r;
    if (tool == u"snmpget"_s)
        r = rig->snmpget(args.at(0), args.at(1));
    else if (tool == u"snmpset"_s)
        r = rig->snmpset(args.at(0), args.at(1), args.at(2), args.at(3));
    else
        r = rig->mbpoll(false, args.mid(0, 4), args.mid(4));
    // Only snmpset and mbpoll rows must fail with a nonzero exit code; snmpget rows are judged by
    // their output alone.
    QVERIFY2(r.code != 0 || tool == u"snmpget"_s, qPrintable(r.all()));
    QVERIFY2(r.all().contains(expected, Qt::CaseInsensitive), qPrintable(r.all()));
    // An unknown community gets no answer at all, only a timeout, so the device's log is checked
    // to make sure it dropped the request instead of losing it.
    if (qstrcmp(QTest::currentDataTag(), "get with an unknown community") == 0)
        QVERIFY(rig->waitForLog("community that is not served dropped", 2000));
    // Nothing was written: the objects still hold what they held.
    QCOMPARE(rig->snmpget(u"private"_s, u"setp1"_s).out.trimmed(), u"0"_s);
    QCOMPARE(rig->snmpget(u"public"_s, u"temp1"_s).out.trimmed(), u"0"_s);
}

void TestDeviceApp::traps()
{
    const QString receiver = testAddress(u"9.101"_s);
    ConverterRig rig(testAddress(u"9.4"_s));
    QVERIFY(rig.writeConfig(parGen(false), snmpTrap(receiver)));
    // Without this authCommunity line, snmptrapd would not log the traps sent with the "public"
    // community.
    QVERIFY(writeFile(rig.dir.filePath(u"snmptrapd.conf"_s), "authCommunity log public\n"));
    // The image and MIB must exist before snmptrapd starts, because it reads the GATEWAY module
    // only once, at start.
    QVERIFY2(rig.build(), qPrintable(rig.failure)); // snmptrapd loads the MIB at its start
    // snmptrapd runs in the foreground and logs to stdout. It skips default config files, reads
    // only this conf, and prints each trap's variables after "TRAP". It listens on the receiver
    // address at the rig's trap port.
    Background trapd(QStandardPaths::findExecutable(u"snmptrapd"_s, {u"/usr/sbin"_s, u"/usr/bin"_s}),
                     {u"-f"_s, u"-Lo"_s, u"-n"_s, u"-C"_s, u"-c"_s, rig.dir.filePath(u"snmptrapd.conf"_s),
                      u"-M"_s, baseMibs() + u':' + rig.mibDir(), u"-m"_s, u"GATEWAY"_s, u"-F"_s,
                      u"TRAP %v\\n"_s, u"udp:%1:%2"_s.arg(receiver).arg(rig.trapPort)});
    // The banner means snmptrapd is listening; bringing the device up any earlier could lose the
    // first timer traps.
    QVERIFY2(trapd.waitFor(u"NET-SNMP version"_s, 10000), qPrintable(trapd.output()));
    QVERIFY2(rig.bringUp(), qPrintable(rig.failure));

    // On timer: tick1 every 300 ms.
    QVERIFY2(trapd.waitFor(u"GATEWAY::tick1.0"_s, 3000), qPrintable(trapd.output()));
    // On change: temp1 through the serial line.
    QVERIFY(rig.mbpoll(true, {u"-t"_s, u"4"_s, u"-r"_s, u"2"_s}, {u"4660"_s}).code == 0);
    QVERIFY2(trapd.waitFor(u"GATEWAY::temp1.0 = INTEGER: 4660"_s, 3000), qPrintable(trapd.output()));
    // On command: coil 5 is read object 6 (no description: its name is made up).
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"4"_s, u"-r"_s, u"12"_s}, {u"77"_s}).code == 0);
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"0"_s, u"-r"_s, u"5"_s}, {u"1"_s}).code == 0);
    QVERIFY2(trapd.waitFor(u"GATEWAY::bufferinval6.0 = INTEGER: 77"_s, 3000), qPrintable(trapd.output()));
    // The coil reads back 0.
    QCOMPARE(ConverterRig::mbpollValues(rig.mbpoll(false, {u"-t"_s, u"0"_s, u"-r"_s, u"5"_s}).out),
             QList<qlonglong>{0});
    // A row without traps: neither a change nor its coil sends anything.
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"4"_s, u"-r"_s, u"10"_s}, {u"9"_s}).code == 0);
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"0"_s, u"-r"_s, u"3"_s}, {u"1"_s}).code == 0);
    QVERIFY(rig.waitForLog("read object 4 has no trap on command", 2000));
    // A trap for an address off the machine is logged and never sent.
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"0"_s, u"-r"_s, u"6"_s}, {u"1"_s}).code == 0);
    QVERIFY(rig.waitForLog("trap trapval7 (on command) to 192.0.2.1 not sent", 2000));
    // Waiting 500 ms gives any stray trap time to arrive before checking that quiet1, despite its
    // changed value and its coil, never reached the receiver.
    QTest::qWait(500);
    QVERIFY2(!trapd.output().contains(u"quiet1"_s), qPrintable(trapd.output()));
}

void TestDeviceApp::trapVersions_data()
{
    QTest::addColumn<QByteArray>("versions");  // the SNMP keys of ParGen.xml
    QTest::addColumn<QByteArray>("trapdConf"); // snmptrapd.conf; %1 is the device's engine ID
    // clang-format off
    QTest::addRow("v1 only: an SNMPv1 trap")   << QByteArray("<SNMP_VERSION1>1</SNMP_VERSION1>") << QByteArray("authCommunity log public\n");
    QTest::addRow("v1 and v2c: SNMPv2c")       << QByteArray("<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION2>1</SNMP_VERSION2>") << QByteArray("authCommunity log public\n");
    QTest::addRow("v3 only: the image's user") << QByteArray("<SNMP_VERSION3>1</SNMP_VERSION3><SNMP_VER3_USER>operator7</SNMP_VER3_USER>"
                                                             "<SNMP_VER3_SECURITY_LEVEL>Auth Priv</SNMP_VER3_SECURITY_LEVEL><SNMP_VER3_AUTHORITY>authpass1</SNMP_VER3_AUTHORITY>"
                                                             "<SNMP_VER3_AUTHORITY_MODE>SHA</SNMP_VER3_AUTHORITY_MODE><SNMP_VER3_PRIVACY_MODE>AES</SNMP_VER3_PRIVACY_MODE>"
                                                             "<SNMP_VER3_PRIVACY>privpass1</SNMP_VER3_PRIVACY>")
                                               << QByteArray("createUser -e %1 operator7 SHA authpass1 AES privpass1\nauthUser log operator7 priv\n");
    // clang-format on
}

void TestDeviceApp::trapVersions()
{
    QFETCH(QByteArray, versions);
    QFETCH(QByteArray, trapdConf);
    // Static across rows, so each row gets device addresses 9.40, 9.41, 9.42 and receivers 9.110
    // and up. No row reuses the address of one still bound.
    static int row = 0;
    const QString device = testAddress(u"9.%1"_s.arg(40 + row)),
                  receiver = testAddress(u"9.%1"_s.arg(110 + row));
    ++row;
    ConverterRig rig(device);
    QVERIFY(rig.writeConfig(parGen(false, versions).replace("<SNMP_VERSION2>1</SNMP_VERSION2>", ""),
                            snmpTrap(receiver)));
    QVERIFY2(rig.build(), qPrintable(rig.failure));
    // The device's engine ID is this prefix followed by each octet of its address as two hex
    // digits; an octet of 9 adds "09". snmptrapd needs that ID in createUser to accept the v3
    // user's traps.
    QByteArray engine = "0x80007ED901";
    for (const QString &octet : device.split(u'.'))
        engine += QByteArray::number(octet.toInt(), 16).rightJustified(2, '0');
    QVERIFY(writeFile(rig.dir.filePath(u"snmptrapd.conf"_s), QByteArray(trapdConf).replace("%1", engine)));
    Background trapd(QStandardPaths::findExecutable(u"snmptrapd"_s, {u"/usr/sbin"_s, u"/usr/bin"_s}),
                     {u"-f"_s, u"-Lo"_s, u"-n"_s, u"-C"_s, u"-c"_s, rig.dir.filePath(u"snmptrapd.conf"_s),
                      u"-M"_s, baseMibs() + u':' + rig.mibDir(), u"-m"_s, u"GATEWAY"_s, u"-F"_s,
                      u"TRAP %v\\n"_s, u"udp:%1:%2"_s.arg(receiver).arg(rig.trapPort)});
    QVERIFY2(trapd.waitFor(u"NET-SNMP version"_s, 10000), qPrintable(trapd.output()));
    // A change of temp1 is the trap checked for every version; the wait text is the same whether
    // the trap arrives as v1, v2c or v3.
    QVERIFY2(rig.bringUp(false), qPrintable(rig.failure));
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"4"_s, u"-r"_s, u"2"_s}, {u"4660"_s}).code == 0);
    QVERIFY2(trapd.waitFor(u"GATEWAY::temp1.0 = INTEGER: 4660"_s, 3000), qPrintable(trapd.output()));
}

void TestDeviceApp::version3_data()
{
    QTest::addColumn<QByteArray>("settings"); // the SNMPv3 keys of ParGen.xml
    QTest::addColumn<QStringList>("client");  // snmpget's security options
    QTest::addColumn<QString>("expected");
    const QByteArray shaAes = "<SNMP_VER3_SECURITY_LEVEL>Auth Priv</SNMP_VER3_SECURITY_LEVEL>"
                              "<SNMP_VER3_AUTHORITY>authpass1</"
                              "SNMP_VER3_AUTHORITY><SNMP_VER3_AUTHORITY_MODE>SHA</SNMP_VER3_AUTHORITY_MODE>"
                              "<SNMP_VER3_PRIVACY_MODE>AES</"
                              "SNMP_VER3_PRIVACY_MODE><SNMP_VER3_PRIVACY>privpass1</SNMP_VER3_PRIVACY>";
    const QStringList shaAesClient{u"-l"_s,        u"authPriv"_s, u"-a"_s,  u"SHA"_s, u"-A"_s,
                                   u"authpass1"_s, u"-x"_s,       u"AES"_s, u"-X"_s,  u"privpass1"_s};
    // clang-format off
    QTest::addRow("auth and privacy, SHA and AES") << shaAes << shaAesClient << u"4660"_s;
    QTest::addRow("wrong authentication pass")     << shaAes << QStringList{u"-l"_s, u"authPriv"_s, u"-a"_s, u"SHA"_s, u"-A"_s, u"authpass2"_s, u"-x"_s, u"AES"_s, u"-X"_s, u"privpass1"_s}
                                                   << u"Authentication failure"_s;
    QTest::addRow("wrong privacy pass")            << shaAes << QStringList{u"-l"_s, u"authPriv"_s, u"-a"_s, u"SHA"_s, u"-A"_s, u"authpass1"_s, u"-x"_s, u"AES"_s, u"-X"_s, u"privpass2"_s}
                                                   << u"Timeout"_s;
    QTest::addRow("level below the user's")        << shaAes << QStringList{u"-l"_s, u"authNoPriv"_s, u"-a"_s, u"SHA"_s, u"-A"_s, u"authpass1"_s}
                                                   << u"authorizationError"_s;
    QTest::addRow("no authentication")             << QByteArray("<SNMP_VER3_SECURITY_LEVEL>NoAuth NoPriv</SNMP_VER3_SECURITY_LEVEL>")
                                                   << QStringList{u"-l"_s, u"noAuthNoPriv"_s} << u"4660"_s;
    QTest::addRow("auth only, MD5")                << QByteArray("<SNMP_VER3_SECURITY_LEVEL>Auth NoPriv</SNMP_VER3_SECURITY_LEVEL><SNMP_VER3_AUTHORITY>md5pass12</SNMP_VER3_AUTHORITY>")
                                                   << QStringList{u"-l"_s, u"authNoPriv"_s, u"-a"_s, u"MD5"_s, u"-A"_s, u"md5pass12"_s} << u"4660"_s;
    QTest::addRow("MD5 and DES")                   << QByteArray("<SNMP_VER3_SECURITY_LEVEL>Auth Priv</SNMP_VER3_SECURITY_LEVEL><SNMP_VER3_AUTHORITY>md5pass12</SNMP_VER3_AUTHORITY>"
                                                                 "<SNMP_VER3_PRIVACY_MODE>DES</SNMP_VER3_PRIVACY_MODE><SNMP_VER3_PRIVACY>despass12</SNMP_VER3_PRIVACY>")
                                                   << QStringList{u"-l"_s, u"authPriv"_s, u"-a"_s, u"MD5"_s, u"-A"_s, u"md5pass12"_s, u"-x"_s, u"DES"_s, u"-X"_s, u"despass12"_s} << u"4660"_s;
    // The device cannot tell a privacy entry typed in hexadecimal from text: its bytes are the pass phrase.
    QTest::addRow("privacy in hexadecimal")        << QByteArray(shaAes).replace("<SNMP_VER3_PRIVACY>privpass1", "<SNMP_VER3_PRIVACY_HEX>1</SNMP_VER3_PRIVACY_HEX><SNMP_VER3_PRIVACY>6B657973744F6B31")
                                                   << QStringList(shaAesClient).replaceInStrings(u"privpass1"_s, u"keystOk1"_s) << u"4660"_s;
    QTest::addRow("no user but no v2c either")     << shaAes << QStringList{u"-v"_s, u"2c"_s, u"-c"_s, u"public"_s} << u"Timeout"_s;
    // clang-format on
}

void TestDeviceApp::version3()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, client);
    QFETCH(QString, expected);
    // Static, so each row runs its own device at 9.20, 9.21 and so on.
    static int row = 0;
    ConverterRig rig(testAddress(u"9.%1"_s.arg(20 + row++)));
    const QByteArray v3 =
        "<SNMP_VERSION3>1</SNMP_VERSION3><SNMP_VER3_USER>operator7</SNMP_VER3_USER>" + settings;
    // parGen always adds the SNMPv2c key; removing it leaves only v3, which is why the last row's
    // v2c get with "public" times out.
    QVERIFY(rig.writeConfig(parGen(false, v3).replace("<SNMP_VERSION2>1</SNMP_VERSION2>", ""),
                            snmpTrap(testAddress(u"9.100"_s))));
    QVERIFY2(rig.bringUp(false), qPrintable(rig.failure));
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"4"_s, u"-r"_s, u"2"_s}, {u"4660"_s}).code == 0);
    // Rows whose client options carry -c are v2c clients and are used as they are; every other row
    // is given v3 with user operator7 in front of its security options.
    const QStringList versionArgs =
        client.contains(u"-c"_s) ? client : QStringList{u"-v"_s, u"3"_s, u"-u"_s, u"operator7"_s} + client;
    // One-second timeout with no retries, so the rows that expect "Timeout" finish quickly.
    const ToolRun r =
        runTool(u"snmpget"_s,
                QStringList{u"-Oqv"_s, u"-t"_s, u"1"_s, u"-r"_s, u"0"_s, u"-M"_s,
                            baseMibs() + u':' + rig.mibDir(), u"-m"_s, u"GATEWAY"_s} +
                    versionArgs +
                    QStringList{rig.address + u':' + QString::number(rig.snmpPort), u"GATEWAY::temp1.0"_s});
    QVERIFY2(r.all().contains(expected), qPrintable(r.all()));
}

// Bad frames and packets, seeded: every one is answered as its protocol says or dropped and counted, the
// device keeps serving, and the arrays hold what they held.
void TestDeviceApp::badInput()
{
    ConverterRig rig(testAddress(u"9.6"_s));
    QVERIFY(rig.writeConfig(parGen(false), snmpTrap(testAddress(u"9.100"_s))));
    QVERIFY2(rig.bringUp(), qPrintable(rig.failure));
    QVERIFY(rig.mbpoll(true, {u"-t"_s, u"4"_s, u"-r"_s, u"2"_s}, {u"4660"_s}).code == 0);
    // A fixed seed makes the noise the same on every run, so a failure can be reproduced.
    QRandomGenerator random(25);
    // Returns between 1 and `max` random bytes; never empty.
    const auto noise = [&](int max) {
        QByteArray b(1 + int(random.bounded(max)), Qt::Uninitialized);
        for (char &c : b)
            c = char(random.bounded(256));
        return b;
    };

    // Modbus TCP: noise, and headers whose length or function is wrong.
    for (int k = 0; k < 40; ++k) {
        QTcpSocket s;
        s.connectToHost(rig.address, rig.modbusTcpPort);
        QVERIFY(s.waitForConnected(2000));
        // Odd rounds send up to 300 bytes of pure noise; even rounds send a header followed by 8
        // random bytes. Every fourth round replaces that with the oversized-length header.
        QByteArray frame = k % 2 ? noise(300) : QByteArray::fromHex("000100000006") + noise(8);
        if (k % 4 == 0)
            frame = QByteArray::fromHex("00010000ffff07") + noise(20); // length past any frame
        s.write(frame);
        s.waitForBytesWritten(1000);
        // The short wait gives the device a moment to answer before the connection is closed; any
        // answer is ignored.
        s.waitForReadyRead(50);
        s.disconnectFromHost();
    }
    // RTU: a sound frame with a wrong CRC, a frame for another slave, noise.
    {
        QFile line(rig.masterSide);
        QVERIFY(line.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        line.write(QByteArray::fromHex("0706000200ffffff")); // write register 2 := 255, CRC wrong
        QTest::qWait(200);
        line.write(QByteArray::fromHex("0806000200ff") + QByteArray::fromHex("0000"));
        QTest::qWait(200);
        for (int k = 0; k < 10; ++k) {
            line.write(noise(40));
            QTest::qWait(150);
        }
    }
    // SNMP: noise, and a sound get with bytes changed.
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress(testAddress(u"9.102"_s)), 0));
    const QHostAddress agent(rig.address);
    for (int k = 0; k < 300; ++k)
        udp.writeDatagram(noise(200), agent, rig.snmpPort);
    for (int k = 0; k < 300; ++k) {
        // Each get is damaged in three random bytes, which may fall anywhere in the packet,
        // including its header and lengths.
        QByteArray p = getTemp1(quint32(k));
        for (int n = 0; n < 3; ++n)
            p[int(random.bounded(p.size()))] = char(random.bounded(256));
        udp.writeDatagram(p, agent, rig.snmpPort);
    }
    QTest::qWait(300);
    // Replies to the damaged gets are drained so they are not in the socket when the flood of gets
    // below is counted.
    while (udp.hasPendingDatagrams())
        udp.receiveDatagram();
    // A flood of gets: the agent answers them.
    const ToolRun after = rig.snmpget(u"public"_s, u"temp1"_s);
    // On failure, the tail of the device's log is shown instead of the tool's output.
    QVERIFY2(after.out.trimmed() == u"4660"_s, rig.device->log().right(3000).constData());
    QElapsedTimer flood;
    flood.start();
    const int answered = floodOfGets(udp, agent, rig.snmpPort, 2000, 32);
    qInfo("flood of gets: %d of 2000 answered in %lld ms", answered, qlonglong(flood.elapsed()));
    // At least 1900 of the 2000 gets, that is 95%, must be answered.
    QVERIFY(answered >= 1900);

    // Still serving, and nothing was written.
    QCOMPARE(rig.snmpget(u"public"_s, u"temp1"_s).out.trimmed(), u"4660"_s);
    // Registers 0 to 7 read back with only register 2 set, so neither the wrong-CRC RTU write of
    // 255 to register 2 nor any damaged frame reached the array.
    QCOMPARE(
        ConverterRig::mbpollValues(rig.mbpoll(true, {u"-t"_s, u"4"_s, u"-r"_s, u"0"_s, u"-c"_s, u"8"_s}).out),
        (QList<qlonglong>{0, 0, 4660, 0, 0, 0, 0, 0}));
    const QByteArray log = rig.device->log();
    QVERIFY2(log.contains("Modbus: frame dropped"), log.right(2000).constData());
    QVERIFY2(log.contains("SNMP: packet that does not parse"), log.right(2000).constData());
}

// The application runs the image it started with until the boot loader takes over; the next GoToApp
// starts it from the new one.
void TestDeviceApp::newImageAtGoToApp()
{
    ConverterRig rig(testAddress(u"9.10"_s));
    const QByteArray table = snmpTrap(testAddress(u"9.100"_s));
    QVERIFY(rig.writeConfig(parGen(false), table));
    QVERIFY2(rig.bringUp(false), qPrintable(rig.failure));
    // Registers 2 and 3 get 11 and 22; temp1 at byte 4 lies in register 2, so it reads 11.
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"4"_s, u"-r"_s, u"2"_s}, {u"11"_s, u"22"_s}).code == 0);
    QCOMPARE(rig.snmpget(u"public"_s, u"temp1"_s).out.trimmed(), u"11"_s);

    // temp1 moves to byte 6 (register 3).
    QVERIFY(rig.writeConfig(parGen(false), QByteArray(table).replace("Position=\"4\"", "Position=\"6\"")));
    QVERIFY(QFile::remove(rig.bankFile()));
    QVERIFY2(rig.build(), qPrintable(rig.failure));
    // The device's log must show the running application stopped once the new image has been sent.
    QVERIFY2(rig.sendImage(), qPrintable(rig.failure));
    QVERIFY(rig.device->log().contains("application stopped"));
    // A new start begins with zeroed arrays.
    QCOMPARE(rig.snmpget(u"public"_s, u"temp1"_s).out.trimmed(), u"0"_s);
    QVERIFY(rig.mbpoll(false, {u"-t"_s, u"4"_s, u"-r"_s, u"3"_s}, {u"33"_s}).code == 0);
    QCOMPARE(rig.snmpget(u"public"_s, u"temp1"_s).out.trimmed(), u"33"_s);
}

// How long a value takes from a master's write to the manager: a Modbus TCP write of temp1 (trap on
// change) to the trap's arrival, twenty times. Reported, not held to a limit.
void TestDeviceApp::writeToTrapTime()
{
    const QString receiver = testAddress(u"9.103"_s);
    ConverterRig rig(testAddress(u"9.7"_s));
    QVERIFY(rig.writeConfig(parGen(false), snmpTrap(receiver)));
    QUdpSocket traps;
    // The test binds the trap port itself, in place of snmptrapd, to time the trap's arrival as a
    // raw datagram.
    QVERIFY(traps.bind(QHostAddress(receiver), rig.trapPort));
    QVERIFY2(rig.bringUp(false), qPrintable(rig.failure));
    QTcpSocket master;
    master.connectToHost(rig.address, rig.modbusTcpPort);
    // One TCP connection is reused for all twenty writes, so connection setup is not counted in
    // the times.
    QVERIFY(master.waitForConnected(2000));
    const QByteArray trapval1 =
        QByteArray::fromHex("2b0601040181fd590101020101"); // .1.3.6.1.4.1.32473.1.1.2.1.1
    QList<qint64> micros;
    for (int k = 1; k <= 20; ++k) {
        QByteArray frame = QByteArray::fromHex("000000000006070600020000");
        // Bytes 1 and 11 take the round number, so each of the twenty frames differs from the one
        // before it.
        frame[1] = char(k);
        frame[11] = char(k);
        const qint64 us = microsToTrap(master, traps, frame, trapval1);
        QVERIFY2(us >= 0, "no trap on change");
        micros << us;
    }
    std::sort(micros.begin(), micros.end());
    // After sorting twenty times, index 10 is the upper of the two middle values and the last one
    // is the slowest.
    qInfo("Modbus TCP write to trap arrival: median %lld us, slowest %lld us (20 writes)", micros.at(10),
          micros.last());
}

void TestDeviceApp::noSoundImage()
{
    QTemporaryDir dir;
    // A fresh temporary directory gives the device an empty memory file, so no image has been
    // written to bank 2.
    DeviceProcess device(testAddress(u"9.5"_s), dir.filePath(u"mem"_s), {u"--snmp-port"_s, u"16100"_s});
    // The process still reports ready; only the application stays stopped, which the log line
    // below confirms.
    QVERIFY(device.ready());
    QVERIFY2(device.log().contains("application not started: bank 2 holds no sound image at 0x68000"),
             device.log().constData());
}

QTEST_GUILESS_MAIN(TestDeviceApp)
#include "tst_device_app.moc"
