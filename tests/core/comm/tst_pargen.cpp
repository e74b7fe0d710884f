/*
 * Tests the Par_Gen XML form of the communication settings. readParGen parses text into
 * CommSettings and parGenXml writes settings back out, while loadParGenForEditor and saveParGen go
 * through a file. Reader rows give only the children of Par_Gen and expect a default CommSettings
 * changed by the row's edit, so every field a row does not name must keep its default. The other
 * tests fix the written element order and the trailing version comment, round trips of unusual
 * texts, and the map type set by the editor load. They also fix error texts (the line for
 * malformed XML, the file name for a failed save) and tolerance of prologs before the root.
 */
#include "core/comm/CommSettings.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace tessaro;
using namespace Qt::StringLiterals;

using Edit = std::function<void(CommSettings &)>;

class TestParGen : public QObject
{
    Q_OBJECT
private slots:
    void reader_data();
    void reader();
    void codes_data();
    void codes();
    void defaultFileWrittenInOrder();
    void roundTripKeepsTextsAsTyped();
    void missingFileAndMapType();
    void malformedReported();
    void failedSaveReported();
    void prologBeforeTheRoot_data();
    void prologBeforeTheRoot();
};

void TestParGen::reader_data()
{
    // Raw XML that the test wraps in a root element and version comment.
    QTest::addColumn<QByteArray>("body"); // children of Par_Gen
    // The change from the fallback values that the read must produce.
    QTest::addColumn<Edit>("expected");   // applied to the fallbacks
    // clang-format off
    QTest::addRow("no element at all")          << QByteArray() << Edit([](CommSettings &) {});
    // Values are kept as typed, with no trimming or number normalizing: "007" and " 1" stay as
    // they are.
    QTest::addRow("octets as typed")            << QByteArray("<PROFINET_IP1>007</PROFINET_IP1><PROFINET_SM4> 1</PROFINET_SM4>")
                                                << Edit([](CommSettings &s) { s.ip[0] = QStringLiteral("007"); s.subnetMask[3] = QStringLiteral(" 1"); });
    // An empty element clears the field, but an element holding a child element leaves the
    // fallback.
    QTest::addRow("id present but empty")       << QByteArray("<MODBUS_SLAVE_IDDEVICE/>") << Edit([](CommSettings &s) { s.modbusId.clear(); });
    QTest::addRow("id holds an element")        << QByteArray("<MODBUS_SLAVE_IDDEVICE><x>5</x></MODBUS_SLAVE_IDDEVICE>") << Edit([](CommSettings &) {});
    // When several version flags are 1, the highest wins: 1 and 3 give 3, 1 and 2 give 2. When all
    // are 0, the version is 3.
    QTest::addRow("versions 1 and 3 set")       << QByteArray("<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION3>1</SNMP_VERSION3>") << Edit([](CommSettings &s) { s.snmpVersion = 3; });
    QTest::addRow("versions 1 and 2 set")       << QByteArray("<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION2>1</SNMP_VERSION2>") << Edit([](CommSettings &s) { s.snmpVersion = 2; });
    QTest::addRow("version 1 only")             << QByteArray("<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION3>0</SNMP_VERSION3>") << Edit([](CommSettings &s) { s.snmpVersion = 1; });
    QTest::addRow("all versions 0")             << QByteArray("<SNMP_VERSION1>0</SNMP_VERSION1><SNMP_VERSION2>0</SNMP_VERSION2><SNMP_VERSION3>0</SNMP_VERSION3>") << Edit([](CommSettings &s) { s.snmpVersion = 3; });
    // The level is matched after trimming and ignoring case, but "auth_priv" and "AuthPriv" are
    // not recognized and leave the fallback level.
    QTest::addRow("level lower case, blanks")   << QByteArray("<SNMP_VER3_SECURITY_LEVEL>  auth priv </SNMP_VER3_SECURITY_LEVEL>") << Edit([](CommSettings &s) { s.securityLevel = 2; });
    QTest::addRow("level with underscore")      << QByteArray("<SNMP_VER3_SECURITY_LEVEL>auth_priv</SNMP_VER3_SECURITY_LEVEL>") << Edit([](CommSettings &) {});
    QTest::addRow("level without blank")        << QByteArray("<SNMP_VER3_SECURITY_LEVEL>AuthPriv</SNMP_VER3_SECURITY_LEVEL>") << Edit([](CommSettings &) {});
    QTest::addRow("level Auth NoPriv")          << QByteArray("<SNMP_VER3_SECURITY_LEVEL>Auth NoPriv</SNMP_VER3_SECURITY_LEVEL>") << Edit([](CommSettings &s) { s.securityLevel = 1; });
    // "sha" in any case gives mode 1. "SHA256" is not recognized and keeps the fallback.
    QTest::addRow("auth mode sha")              << QByteArray("<SNMP_VER3_AUTHORITY_MODE>sha</SNMP_VER3_AUTHORITY_MODE>") << Edit([](CommSettings &s) { s.authMode = 1; });
    QTest::addRow("auth mode SHA256")           << QByteArray("<SNMP_VER3_AUTHORITY_MODE>SHA256</SNMP_VER3_AUTHORITY_MODE>") << Edit([](CommSettings &) {});
    QTest::addRow("privacy AES, hex")           << QByteArray("<SNMP_VER3_PRIVACY_MODE>AES</SNMP_VER3_PRIVACY_MODE><SNMP_VER3_PRIVACY_HEX>1</SNMP_VER3_PRIVACY_HEX>")
                                                << Edit([](CommSettings &s) { s.privMode = 1; s.privHex = true; });
    // The hex flag is read whatever the privacy mode is.
    QTest::addRow("hex flag kept with DES")     << QByteArray("<SNMP_VER3_PRIVACY_MODE>DES</SNMP_VER3_PRIVACY_MODE><SNMP_VER3_PRIVACY_HEX>1</SNMP_VER3_PRIVACY_HEX>")
                                                << Edit([](CommSettings &s) { s.privHex = true; });
    // Only "1" sets a flag, so "true" leaves the gateway disabled.
    QTest::addRow("flag 'true' is false")       << QByteArray("<PROFINET_EN_GAT>true</PROFINET_EN_GAT><MODBUS_SLAVE_SWAPBYTES>1</MODBUS_SLAVE_SWAPBYTES>")
                                                << Edit([](CommSettings &s) { s.swapBytes = true; });
    // The baud rate must be a number. A word or empty text keeps the fallback, and a number out of
    // range (parity 5) is kept without a range check.
    QTest::addRow("baud rate a word")           << QByteArray("<MODBUS_SLAVE_BAUDRATE>fast</MODBUS_SLAVE_BAUDRATE>") << Edit([](CommSettings &) {});
    QTest::addRow("baud rate 3")                << QByteArray("<MODBUS_SLAVE_BAUDRATE>3</MODBUS_SLAVE_BAUDRATE>") << Edit([](CommSettings &s) { s.baudRate = 3; });
    QTest::addRow("baud rate empty")            << QByteArray("<MODBUS_SLAVE_BAUDRATE></MODBUS_SLAVE_BAUDRATE>") << Edit([](CommSettings &) {});
    QTest::addRow("parity out of list kept")    << QByteArray("<MODBUS_SLAVE_PARITY>5</MODBUS_SLAVE_PARITY><MODBUS_SLAVE_SERIAL>1</MODBUS_SLAVE_SERIAL>")
                                                << Edit([](CommSettings &s) { s.parity = 5; s.serial = 1; });
    // Tag names are matched with their case, so "snmp_contact" is ignored and the contact keeps
    // its fallback.
    QTest::addRow("contact in lower case name") << QByteArray("<snmp_contact>ops</snmp_contact><SNMP_Location>Hall 2</SNMP_Location>")
                                                << Edit([](CommSettings &s) { s.location = QStringLiteral("Hall 2"); });
    // The port is written out (34964 in the default file) but never read into the settings.
    QTest::addRow("port ignored")               << QByteArray("<PROFINET_PORT>1234</PROFINET_PORT>") << Edit([](CommSettings &) {});
    // No length limit applies when reading.
    QTest::addRow("long text loaded unchanged") << QByteArray("<PROFINET_NAME_STA>a-name-longer-than-fifteen</PROFINET_NAME_STA>")
                                                << Edit([](CommSettings &s) { s.nameOfStation = QStringLiteral("a-name-longer-than-fifteen"); });
    QTest::addRow("name present but empty")     << QByteArray("<PROFINET_NAME_STA></PROFINET_NAME_STA>") << Edit([](CommSettings &s) { s.nameOfStation.clear(); });
    // 0 equals the fallback map type, so nothing changes here; the editor load handles map type
    // separately.
    QTest::addRow("map type 0 as read")         << QByteArray("<SNMP_MapType>0</SNMP_MapType>") << Edit([](CommSettings &) {});
    // Whitespace between elements and the order of elements do not affect the result.
    QTest::addRow("indented, other order")      << QByteArray("\n  <SNMP_Contact>me</SNMP_Contact>\n  <PROFINET_IP4>9</PROFINET_IP4>\n")
                                                << Edit([](CommSettings &s) { s.contact = QStringLiteral("me"); s.ip[3] = QStringLiteral("9"); });
    // clang-format on
}

void TestParGen::reader()
{
    QFETCH(QByteArray, body);
    QFETCH(Edit, expected);
    // The text wraps the body the way the writer lays out a file: the root element and then a
    // version comment.
    const ParGenLoad load = readParGen("<Par_Gen>" + body + "</Par_Gen><!--SW_VERSION = 1.000-->");
    QVERIFY(load.ok());
    CommSettings want;
    expected(want);
    QCOMPARE(load.value, want);
}

void TestParGen::codes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("auth");
    QTest::addColumn<int>("priv");
    // clang-format off
    QTest::addRow("NoAuth NoPriv") << QStringLiteral("NoAuth NoPriv") << 0 << 0 << 0;
    QTest::addRow("Auth NoPriv")   << QStringLiteral("Auth NoPriv")   << 1 << 0 << 0;
    QTest::addRow("auth priv")     << QStringLiteral(" auth priv ")   << 2 << 0 << 0;
    QTest::addRow("Sha")           << QStringLiteral("Sha")           << 0 << 1 << 0;
    QTest::addRow("aes, blanks")   << QStringLiteral("\taes ")        << 0 << 0 << 1;
    QTest::addRow("empty")         << QString()                       << 0 << 0 << 0;
    // clang-format on
}

void TestParGen::codes()
{
    QFETCH(QString, text);
    QFETCH(int, level);
    QFETCH(int, auth);
    QFETCH(int, priv);
    QCOMPARE(Security_Level_Code(text), level);
    QCOMPARE(Auth_Mode_Code(text), auth);
    QCOMPARE(Priv_Mode_Code(text), priv);
}

void TestParGen::defaultFileWrittenInOrder()
{
    QTemporaryDir dir;
    // A missing file still loads successfully, with default settings.
    const ParGenLoad load = loadParGenForEditor(dir.filePath(QStringLiteral("ParGen.xml")));
    QVERIFY(load.ok());
    // The writer emits no XML declaration, and the document's only children are the root and the
    // version comment after it.
    const QByteArray xml = parGenXml(load.value);
    QVERIFY(xml.startsWith("<Par_Gen>"));
    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    QCOMPARE(doc.childNodes().size(), 2);
    QVERIFY(doc.childNodes().at(1).isComment());
    QCOMPARE(doc.childNodes().at(1).nodeValue(), QStringLiteral("SW_VERSION = 1.000"));
    QStringList got;
    // Collects each child as tag=text in document order, so the comparison fixes both the writer's
    // element order and every default value.
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        got << e.tagName() + u'=' + e.text();
    const QStringList expected{u"PROFINET_IP1=192"_s,
                               u"PROFINET_IP2=168"_s,
                               u"PROFINET_IP3=0"_s,
                               u"PROFINET_IP4=5"_s,
                               u"PROFINET_SM1=255"_s,
                               u"PROFINET_SM2=255"_s,
                               u"PROFINET_SM3=255"_s,
                               u"PROFINET_SM4=0"_s,
                               u"PROFINET_GAT1=192"_s,
                               u"PROFINET_GAT2=168"_s,
                               u"PROFINET_GAT3=0"_s,
                               u"PROFINET_GAT4=1"_s,
                               u"PROFINET_EN_GAT=0"_s,
                               u"PROFINET_PORT=34964"_s,
                               u"PROFINET_NAME_STA=devicename1"_s,
                               u"SNMP_VERSION1=0"_s,
                               u"SNMP_VERSION2=0"_s,
                               u"SNMP_VERSION3=1"_s,
                               u"SNMP_VER3_USER="_s,
                               u"SNMP_VER3_SECURITY_LEVEL=NoAuth NoPriv"_s,
                               u"SNMP_VER3_AUTHORITY="_s,
                               u"SNMP_VER3_AUTHORITY_MODE=MD5"_s,
                               u"SNMP_VER3_PRIVACY="_s,
                               u"SNMP_VER3_PRIVACY_MODE=DES"_s,
                               u"SNMP_VER3_PRIVACY_HEX=0"_s,
                               u"MODBUS_SLAVE_SERIAL=0"_s,
                               u"MODBUS_SLAVE_BAUDRATE=7"_s,
                               u"MODBUS_SLAVE_PARITY=0"_s,
                               u"MODBUS_SLAVE_IDDEVICE=10"_s,
                               u"MODBUS_SLAVE_SWAPBYTES=0"_s,
                               u"SNMP_Contact="_s,
                               u"SNMP_Location="_s,
                               u"SNMP_MapType=1"_s};
    QCOMPARE(got, expected);
}

void TestParGen::roundTripKeepsTextsAsTyped()
{
    CommSettings s;
    // Blanks, leading zeros, letters, the markup characters < and & and non-ASCII text must all
    // survive a write and read unchanged. The writer must escape and encode them for that to hold.
    s.ip = {u" 10"_s, u"0"_s, u"007"_s, u"x"_s};
    s.gateway[1] = u"letters"_s;
    s.authPass = u"  secret phrase "_s;
    s.privPass = u"AbCd01"_s;
    s.contact = u"<ops & co>"_s;
    s.location = u"Caf\u00e9 \u20ac"_s;
    s.snmpVersion = 2;
    s.securityLevel = 2;
    s.authMode = 1;
    s.privMode = 1;
    s.privHex = true;
    s.baudRate = 9;
    s.mapType = 1;
    QCOMPARE(readParGen(parGenXml(s)).value, s);
}

void TestParGen::missingFileAndMapType()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // With no file, the editor load gives map type 1.
    QCOMPARE(loadParGenForEditor(path).value.mapType, 1);
    CommSettings s;
    s.mapType = 0;
    // A map type of 0 is saved, yet the load after it must still give 1.
    QVERIFY(saveParGen(s, path).ok());
    // The next save after loading writes map type 1.
    QVERIFY(parGenXml(loadParGenForEditor(path).value).contains("<SNMP_MapType>1</SNMP_MapType>"));
}

void TestParGen::malformedReported()
{
    const ParGenLoad load = readParGen("<Par_Gen>\n<PROFINET_IP1>1</PROFINET_IP2>\n</Par_Gen>");
    QVERIFY(!load.ok());
    QVERIFY2(load.error.contains(QStringLiteral("line 2")), qPrintable(load.error));
}

void TestParGen::failedSaveReported()
{
    QTemporaryDir dir;
    // A file where the configuration folder should be: nothing can be created below it.
    QFile blocker(dir.filePath(QStringLiteral("folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder path is a plain file, so saving below it must fail, and the error must name the
    // file.
    const WriteResult r = saveParGen(CommSettings(), dir.filePath(QStringLiteral("folder/ParGen.xml")));
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QStringLiteral("ParGen.xml")));
}

// What other tools write before the root (a declaration, a mark, comments) leaves every value read.
void TestParGen::prologBeforeTheRoot_data()
{
    QTest::addColumn<QByteArray>("prolog");
    // clang-format off
    QTest::addRow("declaration")      << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    QTest::addRow("comment")          << QByteArray("<!-- exported -->\n");
    QTest::addRow("instruction")      << QByteArray("<?xml-stylesheet href=\"a.xsl\"?>");
    // Raw UTF-8 byte-order mark bytes, placed before any markup.
    QTest::addRow("byte-order mark")  << QByteArray("\xEF\xBB\xBF");
    QTest::addRow("all of them")      << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a --><?b c?>\r\n");
    // clang-format on
}

void TestParGen::prologBeforeTheRoot()
{
    QFETCH(QByteArray, prolog);
    CommSettings s;
    s.contact = QStringLiteral("ops");
    s.ip[0] = QStringLiteral("10");
    s.snmpVersion = 2;
    // The prolog goes straight in front of the writer's output, and every value must read back
    // equal to what was written.
    const ParGenLoad load = readParGen(prolog + parGenXml(s));
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.value, s);
}

// Parsing and file access need no application object.
QTEST_APPLESS_MAIN(TestParGen)
#include "tst_pargen.moc"
