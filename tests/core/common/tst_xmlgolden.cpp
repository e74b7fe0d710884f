// The files the writers produce, byte for byte: indentation, empty elements written <Name/>, the comment
// after the root element, and how each unusual character of a text is written (<, &, >, quotes, tab,
// line feed, carriage return, characters beyond ASCII). Set TESSARO_UPDATE_GOLDEN=1 to write the files
// anew from today's writers, then read the difference before committing it.
#include "core/comm/CommSettings.h"
#include "core/shell/AppSettings.h"
#include "core/update/UpdaterJob.h"

#include <QDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

class TestXmlGolden : public QObject
{
    Q_OBJECT
private slots:
    void writers_data();
    void writers();
};

namespace {

// Every character a text may hold that the file writes in a way of its own.
const QString kSpecial =
    u"a<b&c>d\"e'f\tg\nh\ri ]]> \u00E9\u00FF\u20AC"_s + QString::fromUcs4(U"\U0001F600") + u"  "_s;

CommSettings unusualCommSettings()
{
    CommSettings s;
    s.ip = {u"10"_s, u"<1>"_s, u""_s, u"&"_s};
    s.gatewayEnabled = true;
    s.nameOfStation = kSpecial;
    s.snmpVersion = 2;
    s.v3User = u"\"user\" & 'co'"_s;
    s.securityLevel = 2;
    s.authPass = u"line1\nline2\r\nline3\r"_s;
    s.authMode = 1;
    s.privPass = u"\ttab\t"_s;
    s.privMode = 1;
    s.privHex = true;
    s.serial = 1;
    s.parity = 2;
    s.modbusId = u""_s;
    s.swapBytes = true;
    s.contact = u"M\u00FCller <m@example.org>"_s;
    s.location = u"   "_s;
    s.mapType = 1;
    return s;
}

AppSettings unusualAppSettings()
{
    AppSettings s;
    s.projectName = kSpecial;
    s.ipAddress = u""_s;
    s.language = u"Fran\u00E7ais"_s;
    s.enableInternet = true;
    s.jumpFieldTables = true;
    return s;
}

UpdaterJobInput jobInput(bool firmware, bool configuration)
{
    UpdaterJobInput in;
    in.address = {u"192"_s, u"168"_s, u"2"_s, u"205"_s};
    in.firmware = firmware;
    in.configuration = configuration;
    in.readFirmware = false;
    in.masterDir = u"/opt/tessaro"_s;
    in.configFolder = u"/home/user/Configurations/Plant A"_s;
    return in;
}

// The dialog as it opens the first time: all four boxes checked; the address as typed, blanks and all.
UpdaterJobInput firstUseJobInput()
{
    UpdaterJobInput in;
    in.address = {u"192"_s, u" 168"_s, u"1"_s, u"5 "_s};
    in.masterDir = u"/opt/tessaro/MASTER"_s;
    in.configFolder = u"/opt/tessaro/PROJECTS/Plant"_s;
    return in;
}

UpdaterJobInput unusualJobInput()
{
    UpdaterJobInput in = jobInput(true, true);
    in.address = {u"1"_s, u"<2>"_s, u""_s, u"&4"_s};
    in.masterDir = u"/opt/R&D \"tools\"/\u00E9t\u00E9"_s;
    in.configFolder = u"/home/a<b>/c\td\u20AC"_s;
    return in;
}

} // namespace

void TestXmlGolden::writers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("written");
    // clang-format off
    QTest::addRow("ParGen, defaults")            << u"ParGen-defaults.xml"_s  << parGenXml(CommSettings{});
    QTest::addRow("ParGen, unusual texts")       << u"ParGen-unusual.xml"_s   << parGenXml(unusualCommSettings());
    QTest::addRow("settings, defaults")          << u"Tessaro-defaults.xml"_s << settingsXml(AppSettings{});
    QTest::addRow("settings, unusual texts")     << u"Tessaro-unusual.xml"_s  << settingsXml(unusualAppSettings());
    QTest::addRow("job, the dialog's first use") << u"Job-first-use.xml"_s    << Compile_XML_Parameter(firstUseJobInput());
    QTest::addRow("job, firmware and configuration") << u"Job-both.xml"_s     << Compile_XML_Parameter(jobInput(true, true));
    QTest::addRow("job, firmware only")          << u"Job-firmware.xml"_s     << Compile_XML_Parameter(jobInput(true, false));
    QTest::addRow("job, configuration only")     << u"Job-configuration.xml"_s << Compile_XML_Parameter(jobInput(false, true));
    QTest::addRow("job, no operation")           << u"Job-none.xml"_s         << Compile_XML_Parameter(jobInput(false, false));
    QTest::addRow("job, unusual texts")          << u"Job-unusual.xml"_s      << Compile_XML_Parameter(unusualJobInput());
    // clang-format on
}

void TestXmlGolden::writers()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, written);
    const QString path = QDir(QStringLiteral(TESSARO_GOLDEN_DIR)).filePath(file);
    if (qEnvironmentVariableIntValue("TESSARO_UPDATE_GOLDEN") == 1)
        QVERIFY(writeFile(path, written));
    const QByteArray golden = readFile(path);
    QVERIFY2(!golden.isEmpty(), qPrintable(path));
    QCOMPARE(written, golden);
}

QTEST_GUILESS_MAIN(TestXmlGolden)
#include "tst_xmlgolden.moc"
