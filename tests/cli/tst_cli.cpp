#include "core/text/TextTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void builtinTexts();
    void withLanguage();
    void unreadableLanguage_data();
    void unreadableLanguage();
    void image();
    void imageFromMalformedSettings();
    void imageWarnsOfFailedChecks();
    void check_data();
    void check();
    void checkAccessTable_data();
    void checkAccessTable();
    void mib();
    void unreadableConfiguration_data();
    void unreadableConfiguration();

private:
    struct Run
    {
        int code;
        QByteArray out, err;
    };
    Run cli(const QStringList &args, bool asNobody = false);
};

TestCli::Run TestCli::cli(const QStringList &args, bool asNobody)
{
    QProcess p;
#ifdef Q_OS_UNIX
    // Root reads through permissions: such a run takes the identity of nobody.
    if (asNobody && ::geteuid() == 0)
        p.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(120);
        });
#else
    Q_UNUSED(asNobody);
#endif
    p.start(QStringLiteral(TESSARO_CLI), args);
    if (!p.waitForFinished(30000))
        return {-1, {}, {}};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void TestCli::builtinTexts()
{
    const Run r = cli({QStringLiteral("texts")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.count('\n'), 2200);
    QVERIFY(r.out.startsWith("STR0 = Begin\n"));
    QVERIFY(r.out.contains(QStringLiteral("STR9 = \u00b6None Configuration Opened \u00b6\n").toUtf8()));
    TextTable builtin, read;
    builtin.Load_Default_Lang();
    read.Load_Default_Lang();
    read.applyLangText(TextTable::decodeLangFile(r.out));
    QCOMPARE(read.texts(), builtin.texts());
}

void TestCli::withLanguage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Italiano.lng"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBFSTR17 = Nuova configurazione\r\nSTR9 = \xC2\xB6Nessuna \xC2\xB6\r\n");
    f.close();
    const Run r = cli({QStringLiteral("texts"), QStringLiteral("--language"), path});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("STR17 = Nuova configurazione\n"));
    QVERIFY(r.out.contains(QStringLiteral("STR9 = \u00b6Nessuna \u00b6\n").toUtf8()));
    QVERIFY(r.out.contains("STR18 = Open Configuration\n"));
}

void TestCli::unreadableLanguage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("missing") << QStringLiteral("no-such.lng");
    QTest::addRow("a folder") << QStringLiteral(".");
}

void TestCli::unreadableLanguage()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const Run r = cli({QStringLiteral("texts"), QStringLiteral("--language"), dir.filePath(file)});
    QVERIFY(r.code != 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("cannot read language file"));
}

void TestCli::image()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                      "<Par_Gen><SNMP_Contact>ops</SNMP_Contact></Par_Gen>"));
    Run r = cli({QStringLiteral("image"), dir.path()});
    QCOMPARE(r.code, 0);
    const QByteArray bank = readFile(dir.filePath(QStringLiteral("bin/bank.bin")));
    QCOMPARE(bank.size(), 26624);
    QCOMPARE(bank.mid(456, 3), QByteArray("ops"));
    const QString other = dir.filePath(QStringLiteral("copy.bin"));
    r = cli({QStringLiteral("image"), dir.path(), QStringLiteral("-o"), other});
    QCOMPARE(r.code, 0);
    QCOMPARE(readFile(other), bank);
    r = cli({QStringLiteral("image"), dir.filePath(QStringLiteral("absent"))});
    QVERIFY(r.code != 0);
}

void TestCli::imageFromMalformedSettings()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")), "<Par_Gen>\n<a></b>"));
    const Run r = cli({QStringLiteral("image"), dir.path()});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains("ParGen.xml") && r.err.contains("line 2"), r.err.constData());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bin/bank.bin"))));
}

// The image is built as the files say, but a configuration the editors refuse is named on stderr.
void TestCli::imageWarnsOfFailedChecks()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")), "<Par_Gen><PROFINET_IP4>256</PROFINET_IP4></Par_Gen>"));
    const Run r = cli({QStringLiteral("image"), dir.path()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray("tessaro-cli: warning: ParGen.xml does not pass the checks of Step 2: "
                               "Error SNMP!! IP Address 4 must be between 0 and 255\n"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("bin/bank.bin"))).size(), 26624);
}

void TestCli::check_data()
{
    QTest::addColumn<QByteArray>("parGen"); // empty: no file
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("output");
    // clang-format off
    QTest::addRow("no settings file")  << QByteArray() << 0 << QByteArray();
    QTest::addRow("valid")             << QByteArray("<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen>") << 0 << QByteArray();
    QTest::addRow("bad IP3")           << QByteArray("<Par_Gen><PROFINET_IP3>256</PROFINET_IP3><PROFINET_SM1>x</PROFINET_SM1></Par_Gen>") << 1
                                       << QByteArray("Error SNMP!! IP Address 3 must be between 0 and 255\n");
    QTest::addRow("slave address empty") << QByteArray("<Par_Gen><MODBUS_SLAVE_IDDEVICE/></Par_Gen>") << 1
                                       << QByteArray("Error Modbus Slave!! ID Device must be between 1 and 247\n");
    QTest::addRow("malformed")         << QByteArray("<Par_Gen>") << 2 << QByteArray();
    QTest::addRow("declaration first") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Par_Gen><PROFINET_IP1>300</PROFINET_IP1></Par_Gen>") << 1
                                       << QByteArray("Error SNMP!! IP Address 1 must be between 0 and 255\n");
    QTest::addRow("v3 user empty")     << QByteArray("<Par_Gen><SNMP_VER3_SECURITY_LEVEL>Auth NoPriv</SNMP_VER3_SECURITY_LEVEL><SNMP_VER3_AUTHORITY>12345678</SNMP_VER3_AUTHORITY></Par_Gen>") << 1
                                       << QByteArray("Error SNMP!! User must not be empty when the Security Level uses authentication\n");
    QTest::addRow("gateway elsewhere") << QByteArray("<Par_Gen><PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_GAT1>10</PROFINET_GAT1></Par_Gen>") << 1
                                       << QByteArray("Error! The Gateway is not in the subnet of the IP Address\n");
    // clang-format on
}

void TestCli::check()
{
    QFETCH(QByteArray, parGen);
    QFETCH(int, code);
    QFETCH(QByteArray, output);
    QTemporaryDir dir;
    if (!parGen.isEmpty())
        QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")), parGen));
    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, output);
}

void TestCli::checkAccessTable_data()
{
    QTest::addColumn<QByteArray>("snmpTrap");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("output");
    const QByteArray good =
        "<row Enable=\"Y\" Community_Name=\"Public\" Type=\"Int\" Position=\"0\" Bit=\"0\" NumBits=\"8\" "
        "Description=\"temp1\" IP_Address=\"10.0.0.1\"/>";
    // clang-format off
    QTest::addRow("valid")           << "<SNMP_Trap><SNMP_Trap_Read>" + good + "</SNMP_Trap_Read></SNMP_Trap>" << 0 << QByteArray();
    QTest::addRow("row 2 bad type")  << "<SNMP_Trap><SNMP_Trap_Read>" + good + QByteArray(good).replace("temp1", "temp2").replace("\"Int\"", "\"\"") +
                                        "</SNMP_Trap_Read></SNMP_Trap>" << 1 << QByteArray("Error row 2!! [SNMP Read] Type must be selected\n");
    QTest::addRow("duplicates")      << "<SNMP_Trap><SNMP_Trap_Read>" + good + good + "</SNMP_Trap_Read></SNMP_Trap>" << 1
                                     << QByteArray("Error!! The Descriptions must be all differents\n");
    QTest::addRow("malformed")       << QByteArray("<SNMP_Trap>") << 2 << QByteArray();
    // clang-format on
}

void TestCli::checkAccessTable()
{
    QFETCH(QByteArray, snmpTrap);
    QFETCH(int, code);
    QFETCH(QByteArray, output);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("SNMP_Trap.xml")), snmpTrap));
    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, output);
}

void TestCli::mib()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("SNMP_Trap.xml")),
              "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Type=\"Int\" "
              "Description=\"temp1\"/></SNMP_Trap_Read></SNMP_Trap>");
    const QString out = dir.filePath(QStringLiteral("out.mib"));
    QCOMPARE(cli({QStringLiteral("mib"), dir.path(), QStringLiteral("-o"), out}).code, 0);
    const QByteArray text = readFile(out);
    QVERIFY(text.startsWith("GATEWAY DEFINITIONS ::= BEGIN\r\n"));
    QVERIFY(text.contains("temp1 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION "
                          "\"temp1\" ::= { bufferinval 1 }\r\n"));
    // Without a table file the MIB holds the fixed part only.
    QTemporaryDir empty;
    QCOMPARE(cli({QStringLiteral("mib"), empty.path(), QStringLiteral("-o"), out}).code, 0);
    QVERIFY(!readFile(out).contains("bufferinval 1 }"));
    QVERIFY(cli({QStringLiteral("mib"), empty.path()}).code != 0);
}

void TestCli::unreadableConfiguration_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("error");
    // clang-format off
    QTest::addRow("image, folder without permissions") << u"permissions"_s << u"image"_s << 1 << QByteArray("Permission denied");
    QTest::addRow("check, folder without permissions") << u"permissions"_s << u"check"_s << 2 << QByteArray("Permission denied");
    QTest::addRow("mib, folder without permissions")   << u"permissions"_s << u"mib"_s   << 1 << QByteArray("Permission denied");
    QTest::addRow("image, FIFO for SNMP_Trap.xml")     << u"fifo"_s        << u"image"_s << 1 << QByteArray("SNMP_Trap.xml: Cannot read");
    QTest::addRow("check, FIFO for SNMP_Trap.xml")     << u"fifo"_s        << u"check"_s << 2 << QByteArray("not a regular file");
    QTest::addRow("mib, FIFO for SNMP_Trap.xml")       << u"fifo"_s        << u"mib"_s   << 1 << QByteArray("not a regular file");
    QTest::addRow("image, folder for ParGen.xml")      << u"folder"_s      << u"image"_s << 1 << QByteArray("ParGen.xml: Cannot read");
    QTest::addRow("check, folder for ParGen.xml")      << u"folder"_s      << u"check"_s << 2 << QByteArray("it is a folder");
    QTest::addRow("mib, description ending the module") << u"description"_s << u"mib"_s  << 1 << QByteArray("SNMP_Trap_Read row 2");
    // clang-format on
}

void TestCli::unreadableConfiguration()
{
#ifndef Q_OS_UNIX
    QSKIP("the obstacles are made with POSIX calls");
#else
    QFETCH(QString, obstacle);
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config/bin")));
    const QString config = dir.filePath(QStringLiteral("config"));
    auto path = [&](const char *name) { return config + u'/' + QString::fromLatin1(name); };
    QVERIFY(writeFile(path("ParGen.xml"), "<Par_Gen/>"));
    QVERIFY(
        writeFile(path("SNMP_Trap.xml"),
                  "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"c\" Description=\"ok1\"/>"
                  "<row Enable=\"Y\" Description=\"x&quot; ::= { y 1 }\"/></SNMP_Trap_Read></SNMP_Trap>"));
    if (obstacle == u"fifo") {
        QVERIFY(QFile::remove(path("SNMP_Trap.xml")));
        QCOMPARE(::mkfifo(QFile::encodeName(path("SNMP_Trap.xml")).constData(), 0600), 0);
    } else if (obstacle == u"folder") {
        QVERIFY(QFile::remove(path("ParGen.xml")));
        QVERIFY(QDir().mkpath(path("ParGen.xml")));
    } else if (obstacle == u"permissions") {
        // A checkout inside a private folder keeps nobody from starting the program at all.
        if (::geteuid() == 0 && cli({QStringLiteral("texts")}, true).code != 0)
            QSKIP("the identity of nobody cannot start the program from this build folder");
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(config).constData(), 0), 0);
    }
    const QString out = dir.filePath(QStringLiteral("out.mib"));
    QStringList args{command, config};
    if (command == u"mib")
        args << QStringLiteral("-o") << out;
    const Run r = cli(args, obstacle == u"permissions");
    ::chmod(QFile::encodeName(config).constData(), 0755);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(error), r.err.constData());
    QVERIFY(!QFile::exists(path("bin/bank.bin")));
    QVERIFY(!QFile::exists(out));
#endif
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
