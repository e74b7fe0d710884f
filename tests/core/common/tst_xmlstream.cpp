// What a streaming reader could get wrong, for the three files the configurator reads.
#include "core/comm/CommSettings.h"
#include "core/common/XmlStream.h"
#include "core/image/CommImage.h"
#include "core/image/ConfigImage.h"
#include "core/shell/AppSettings.h"
#include "core/snmp/AccessTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

// Each _data slot feeds rows to the test slot of the same name without the suffix.
class TestXmlStream : public QObject
{
    Q_OBJECT
private slots:
    void hostileDocuments_data();
    void hostileDocuments();
    void accessTableRows_data();
    void accessTableRows();
    void blankTextsKept_data();
    void blankTextsKept();
    void patternRules_data();
    void patternRules();
    void fileOverTheBound();
    void unreadableFiles_data();
    void unreadableFiles();
    void scannerAgreesWithParser_data();
    void scannerAgreesWithParser();
    void writtenFilesTakeTheScanner();
};

namespace {

// One reader over bytes: its error (empty when the document was taken).
using Reader = std::function<QString(const QByteArray &)>;

// Builds a Par_Gen root holding depth nested <a> elements, depth + 1 elements in all. nested(32)
// gives 33, the count the readers refuse.
QByteArray nested(int depth)
{
    return "<Par_Gen>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) +
           "</Par_Gen>";
}

// Repeats one row element count times, with no table around it; the default row is enabled and has
// a non-empty community.
QByteArray rows(int count, const QByteArray &row = "<row Enable=\"Y\" Community_Name=\"c\"/>")
{
    return row.repeated(count);
}

} // namespace

void TestXmlStream::hostileDocuments_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error"); // a piece of the message every reader gives

    // Each entity is 4000 bytes and is referenced 1000 times, which would expand to 4,000,000
    // bytes of text; the readers must refuse the document type itself.
    const QByteArray laughs = "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(4000, 'x') +
                              "\">]><Par_Gen><PROFINET_IP1>" + QByteArray("&a;").repeated(1000) +
                              "</PROFINET_IP1></Par_Gen>";
    // clang-format off
    QTest::addRow("internal entities")       << laughs << u"document type declarations are not accepted (line 1)"_s;
    // An external entity is refused by the same rule, whatever file it names.
    QTest::addRow("external entity")         << QByteArray("<!DOCTYPE r SYSTEM \"/etc/passwd\">\n<Par_Gen>&x;</Par_Gen>") << u"document type"_s;
    // The document type is still found after a comment, and the reported line, 2, counts the
    // comment's line.
    QTest::addRow("document type after a comment") << QByteArray("<!-- x -->\n<!DOCTYPE r>\n<Par_Gen/>") << u"document type declarations are not accepted (line 2)"_s;
    QTest::addRow("100,000 nested elements") << nested(100000) << u"nested deeper than 32 levels (line 1)"_s;
    QTest::addRow("33 nested elements")      << nested(32) << u"nested deeper"_s;
    QTest::addRow("broken tail")             << QByteArray("<Par_Gen>\n<PROFINET_IP1>1</PROFINET_IP1>\n</Par_Gen>\n<x>") << u"junk after document element (line 4)"_s;
    QTest::addRow("unclosed root, 300 KB")   << "<Par_Gen>" + QByteArray("<a>b</a>\n").repeated(30000) << u"no element found (line 30001)"_s;
    QTest::addRow("bytes not UTF-8")         << QByteArray("<Par_Gen><SNMP_Contact>\xff</SNMP_Contact></Par_Gen>") << u"not well-formed"_s;
    // The document exceeds MaxFileBytes by the ten bytes of its root element.
    QTest::addRow("larger than the bound")   << "<Par_Gen/>" + QByteArray(XmlLimits::MaxFileBytes, ' ') << u"larger than 32 MiB"_s;
    QTest::addRow("empty")                   << QByteArray() << u"no element found (line 1)"_s;
    // clang-format on
}

void TestXmlStream::hostileDocuments()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    // Reset_Parameters gives the image's defaults. The image reader writes into p, so p is
    // compared with fresh defaults afterwards.
    ImageParameters p = Reset_Parameters();
    // Three readers take the same bytes: the editor's and the image's readers of ParGen.xml, and
    // the SNMP_Trap.xml parser. Each returns only its error text, and that text must contain the
    // expected piece.
    const QList<std::pair<const char *, Reader>> readers{
        {"editor's ParGen.xml", [](const QByteArray &b) { return readParGen(b).error; }},
        {"image's ParGen.xml", [&p](const QByteArray &b) { return Read_Communication_Settings(b, p).error; }},
        {"SNMP_Trap.xml", [](const QByteArray &b) { return parseSnmpTrap(b).error; }},
    };
    for (const auto &[name, read] : readers)
        QVERIFY2(read(xml).contains(error), name);
    // Nothing reached the image parameters, and the settings file reads as absent: every fallback.
    QCOMPARE(p.Ip_Address, Reset_Parameters().Ip_Address);
    // The hostile document with its root renamed goes to the settings reader. That reader reports
    // no error, but it must fall back to default AppSettings.
    QCOMPARE(readSettings(QByteArray(xml).replace("Par_Gen", "Conf_Settings")), AppSettings());
}

void TestXmlStream::accessTableRows_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("readRows");
    QTest::addColumn<int>("writeRows");
    QTest::addColumn<QString>("error");

    // The write table always holds one row element, so writeRows is 1 whenever the file is
    // accepted.
    const QByteArray head = "<SNMP_Trap><SNMP_Trap_Read>";
    const QByteArray tail = "</SNMP_Trap_Read><SNMP_Trap_Write><row/></SNMP_Trap_Write></SNMP_Trap>";
    // clang-format off
    QTest::addRow("256 rows")                         << head + rows(256) + tail << 256 << 1 << QString();
    QTest::addRow("surplus rows, then a write table") << head + rows(100000) + tail << 256 << 1 << QString();
    QTest::addRow("broken tail after the 256th row")  << head + rows(300, "<row Community_Name=\"c\"/>\n") + "</SNMP_Trap_Read>\n<SNMP_Trap_Write>" + tail
                                                      << 0 << 0 << u"mismatched tag (line 302)"_s;
    // The duplicate attribute is in row 257, which is skipped and not kept, yet it still fails the
    // file.
    QTest::addRow("surplus row not well-formed")      << head + rows(256) + "<row Enable=\"Y\" Enable=\"N\"/>" + tail << 0 << 0 << u"duplicate attribute"_s;
    // Comments and processing instructions between rows are not rows, so two rows are counted.
    QTest::addRow("comments and instructions between rows")
                                                      << head + "<!--c--><row/><?pi x?>\n<row/><!--c-->" + tail << 2 << 1 << QString();
    QTest::addRow("instruction before the root")      << "<?pi x?>" + head + rows(2) + tail << 2 << 1 << QString();
    QTest::addRow("declaration before the root")      << "<?xml version=\"1.0\"?>" + head + rows(2) + tail << 2 << 1 << QString();
    QTest::addRow("byte-order mark before the root")  << "\xEF\xBB\xBF" + head + rows(2) + tail << 2 << 1 << QString();
    QTest::addRow("blanks before the root")           << "\n  \n" + head + rows(2) + tail << 2 << 1 << QString();
    // Only direct children of a table are rows; the pair nested inside the first row does not add
    // to the count.
    QTest::addRow("elements inside rows are not rows")<< head + "<row><row/><row/></row>" + tail << 1 << 1 << QString();
    // Only the first SNMP_Trap_Read table is read; its 5-row twin after it is ignored.
    QTest::addRow("second table of a name ignored")   << head + rows(2) + "</SNMP_Trap_Read><SNMP_Trap_Read>" + rows(5) + tail << 2 << 1 << QString();
    // Tables are looked for directly under the root only. One nested in x gives no rows and no
    // error.
    QTest::addRow("tables deeper down are not tables")<< QByteArray("<SNMP_Trap><x><SNMP_Trap_Read><row/></SNMP_Trap_Read></x></SNMP_Trap>") << 0 << 0 << QString();
    // clang-format on
}

void TestXmlStream::accessTableRows()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, readRows);
    QFETCH(int, writeRows);
    QFETCH(QString, error);
    const SnmpTrapFile file = parseSnmpTrap(xml);
    // With no expected error, the file must be read; with one, its message must contain the piece.
    // Row counts are compared in both cases, so a failed read must leave both tables empty.
    QVERIFY2(error.isEmpty() ? file.ok() : file.error.contains(error), qPrintable(file.error));
    QCOMPARE(file.value.read.size(), readRows);
    QCOMPARE(file.value.write.size(), writeRows);
}

void TestXmlStream::blankTextsKept_data()
{
    QTest::addColumn<QByteArray>("station");   // the text of PROFINET_NAME_STA
    QTest::addColumn<QString>("editor");       // what the editor shows
    QTest::addColumn<QByteArray>("imageName"); // the image's 16-byte name field
    // clang-format off
    QTest::addRow("three blanks")       << QByteArray("   ") << u"   "_s << QByteArray("   ").leftJustified(16, '\0');
    QTest::addRow("a tab and a line")   << QByteArray("\t\n") << u"\t\n"_s << QByteArray("\t\n").leftJustified(16, '\0');
    QTest::addRow("blanks around text") << QByteArray(" a ") << u" a "_s << QByteArray(" a ").leftJustified(16, '\0');
    // The comment inside the text is dropped and the blanks on either side are joined, giving two
    // blanks.
    QTest::addRow("blanks and a comment") << QByteArray(" <!--c--> ") << u"  "_s << QByteArray("  ").leftJustified(16, '\0');
    // Blanks inside CDATA count as text, just as plain blanks do.
    QTest::addRow("CDATA blanks")       << QByteArray("<![CDATA[  ]]>") << u"  "_s << QByteArray("  ").leftJustified(16, '\0');
    // An empty element gives the editor a null QString and leaves every byte of the image's name
    // field NUL.
    QTest::addRow("empty")              << QByteArray() << QString() << QByteArray(16, '\0');
    // clang-format on
}

void TestXmlStream::blankTextsKept()
{
    QFETCH(QByteArray, station);
    QFETCH(QString, editor);
    QFETCH(QByteArray, imageName);
    // The station's element sits on its own indented line, so the indentation around it must not
    // leak into the value.
    const QByteArray xml = "<Par_Gen>\n  <PROFINET_NAME_STA>" + station + "</PROFINET_NAME_STA>\n</Par_Gen>";
    QCOMPARE(readParGen(xml).value.nameOfStation, editor);
    ImageParameters p = Reset_Parameters();
    QVERIFY(Read_Communication_Settings(xml, p).ok());
    // The first 16 bytes of Name_Of_Station are viewed as chars and compared, padding included.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(p.Name_Of_Station.data()), 16), imageName);
    AppSettings s;
    // The same bytes, taken as UTF-8, must survive a round trip through the settings writer and
    // reader.
    s.ipAddress = QString::fromUtf8(station);
    QCOMPARE(readSettings(settingsXml(s)).ipAddress, s.ipAddress);
}

void TestXmlStream::patternRules_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("leaves"); // group/value texts, "-" for missing
    // clang-format off
    QTest::addRow("first group of a name counts") << QByteArray("<r><g><v>1</v></g><g><v>2</v><w>3</w></g></r>") << QStringList{u"1"_s, u"-"_s};
    // The first v holds an element, so it gives no value, and the later v is not taken in its
    // place; w in the same g still reads 3.
    QTest::addRow("first value of a name counts") << QByteArray("<r><g><v><x/></v><v>2</v><w>3</w></g></r>") << QStringList{u"-"_s, u"3"_s};
    // A leaf with an element among its text is missing. In w, the references &lt;&#65;&amp;
    // resolve to <A&.
    QTest::addRow("text around an element")       << QByteArray("<r><g><v>a<x/>b</v><w>&lt;&#65;&amp;</w></g></r>") << QStringList{u"-"_s, u"<A&"_s};
    QTest::addRow("comment first")                << QByteArray("<!--c--><r><g><v>1</v></g></r>") << QStringList{u"1"_s, u"-"_s};
    QTest::addRow("comment and instruction after") << QByteArray("<r><g><v>1</v></g></r><!--c--><?p?>") << QStringList{u"1"_s, u"-"_s};
    // CR LF inside a text becomes a single line feed, as an XML parser normalises line ends.
    QTest::addRow("line ends as the parser sees them") << QByteArray("<r><g><v>a\r\nb</v></g></r>") << QStringList{u"a\nb"_s, u"-"_s};
    // clang-format on
}

void TestXmlStream::patternRules()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, leaves);
    XmlPattern pattern;
    // leaf registers a path below the root and returns the index of its slot in read.value.leaves.
    const int v = pattern.leaf({u"g"_s, u"v"_s});
    const int w = pattern.leaf({u"g"_s, u"w"_s});
    const XmlRead read = readXml(xml, pattern);
    QVERIFY2(read.ok(), qPrintable(read.error));
    // An empty optional, for a leaf absent or holding an element, is shown as "-".
    const std::optional<QString> got[] = {read.value.leaves[std::size_t(v)],
                                          read.value.leaves[std::size_t(w)]};
    for (int i = 0; i < 2; ++i)
        QCOMPARE(got[i].value_or(u"-"_s), leaves.at(i));
}

void TestXmlStream::fileOverTheBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"SNMP_Trap.xml"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // resize makes the file one byte over MaxFileBytes without writing any content.
    QVERIFY(f.resize(XmlLimits::MaxFileBytes + 1)); // refused before a byte of it is read
    f.close();
    QVERIFY(loadSnmpTrapFile(path).error.contains(u"larger than 32 MiB"_s));
    QVERIFY(loadParGenForEditor(path).error.contains(u"larger than 32 MiB"_s));
    // The settings loader has no error to give, so it must fall back to defaults.
    QCOMPARE(loadSettingsFile(path), AppSettings());
}

void TestXmlStream::unreadableFiles_data()
{
    // obstacle chooses what stands at each file's path; error is the piece of the message every
    // reader must give for it.
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::addRow("folder without permissions") << u"permissions"_s << u"Permission denied"_s;
    QTest::addRow("FIFO in the file's place")   << u"fifo"_s        << u"not a regular file"_s;
    QTest::addRow("folder in the file's place") << u"folder"_s      << u"it is a folder"_s;
    QTest::addRow("link to nothing")            << u"link"_s        << u"a link to nothing"_s;
    // clang-format on
}

void TestXmlStream::unreadableFiles()
{
#ifndef Q_OS_UNIX
    QSKIP("the obstacles are made with POSIX calls");
#else
    QFETCH(QString, obstacle);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // mkpath creates config together with config/bin, so config exists as a folder before the
    // obstacles are placed in it.
    QVERIFY(QDir(dir.path()).mkpath(u"config/bin"_s));
    const QString config = dir.filePath(u"config"_s);
    const QStringList names{u"ParGen.xml"_s, u"SNMP_Trap.xml"_s, u"Tessaro.xml"_s};
    for (const QString &name : names) {
        // Paths are encoded to the local 8-bit form for the POSIX calls.
        const QByteArray path = QFile::encodeName(config + u'/' + name);
        // The obstacles are: readable files in a folder closed below, a named pipe, a folder, or a
        // link whose relative target absent.xml does not exist.
        if (obstacle == u"permissions")
            QVERIFY(writeFile(QString::fromLocal8Bit(path), "<r/>"));
        else if (obstacle == u"fifo")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (obstacle == u"folder")
            QVERIFY(QDir().mkpath(QString::fromLocal8Bit(path)));
        else
            QCOMPARE(::symlink("absent.xml", path.constData()), 0);
    }
    // Root reads through permissions: the reads then run as nobody.
    const bool asNobody = obstacle == u"permissions" && ::geteuid() == 0;
    // The temporary folder is opened to everyone so that the switched identity can reach config,
    // while config gets mode 0 so that nothing inside can be read.
    if (obstacle == u"permissions") {
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(config).constData(), 0), 0);
    }
    // If the identity cannot be switched, the test is skipped rather than letting root read the
    // files.
    if (asNobody && ::seteuid(65534) != 0)
        QSKIP("cannot take another user's identity here");

    // Each reader runs once on its file, and the image builder runs on both ParGen.xml and
    // SNMP_Trap.xml.
    auto path = [&](const QString &name) { return config + u'/' + name; };
    const QString snmpTrap = loadSnmpTrapFile(path(u"SNMP_Trap.xml"_s)).error;
    const QString parGen = loadParGenForEditor(path(u"ParGen.xml"_s)).error;
    ImageParameters p = Reset_Parameters();
    const QString image = Read_Communication_Settings_File(path(u"ParGen.xml"_s), p).error;
    ImageBuilder builder;
    const QString build = builder.Build_Image(path(u"ParGen.xml"_s), path(u"SNMP_Trap.xml"_s)).error;
    const AppSettings settings = loadSettingsFile(path(u"Tessaro.xml"_s));

    // The identity and the folder's mode are restored before any check, so that a failing check
    // still leaves QTemporaryDir able to remove the folder.
    if (asNobody)
        QCOMPARE(::seteuid(0), 0);
    if (obstacle == u"permissions")
        QCOMPARE(::chmod(QFile::encodeName(config).constData(), 0755), 0);

    // Every reader that reports errors must say "Cannot read", give the obstacle's reason and name
    // an .xml file.
    for (const QString &e : {snmpTrap, parGen, image, build}) {
        QVERIFY2(e.contains(u"Cannot read "_s) && e.contains(error), qPrintable(e));
        QVERIFY2(e.contains(u".xml"_s), qPrintable(e));
    }
    // A failed build leaves the builder's image empty.
    QCOMPARE(builder.image(), QByteArray());
    // The settings file alone is survived: every fallback, and the next save replaces it.
    QCOMPARE(settings, AppSettings());
    // With a folder standing where the settings file goes, no save can replace it, so the save is
    // tried only for the other obstacles; config was reopened above.
    if (obstacle != u"folder") {
        AppSettings s;
        s.language = u"Italiano"_s;
        QVERIFY(Save_Setting(s, path(u"Tessaro.xml"_s)).ok());
        QCOMPARE(loadSettingsFile(path(u"Tessaro.xml"_s)), s);
    }
#endif
}

namespace {

// Leaves g/v and w, and a table t of at most 3 rows keeping attributes a and b and child x.
XmlPattern scannerPattern()
{
    // The leaves g/v and w take slots 0 and 1. Table t keeps at most 3 rows, each with values for
    // a, b and x in that order.
    XmlPattern p;
    p.leaf({u"g"_s, u"v"_s});
    p.leaf({u"w"_s});
    p.table({u"t"_s}, 3, {u"a"_s, u"b"_s}, {u"x"_s});
    return p;
}

// Turns a read into one line. An error becomes "error: " and its message. Otherwise the line holds
// each leaf's text, then each row as [a,b,x], with "-" for anything absent. For `all` this gives
// "1 two [3,4,5] [7,6,-]".
QString described(const XmlRead &r)
{
    if (!r.ok())
        return u"error: "_s + r.error;
    QStringList parts;
    for (const auto &leaf : r.value.leaves)
        parts << leaf.value_or(u"-"_s);
    for (const auto &table : r.value.tables) {
        for (const XmlRow &row : table) {
            QStringList values;
            for (const auto &v : row.values)
                values << v.value_or(u"-"_s);
            parts << u'[' + values.join(u',') + u']';
        }
    }
    return parts.join(u' ');
}

} // namespace

void TestXmlStream::scannerAgreesWithParser_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("scanned"); // read by the scanner alone, without the parser
    QTest::addColumn<QString>("read"); // what every reader makes of it

    // Both leaves are present, and t holds two rows. The first has double-quoted a and b and a
    // child x. The second has single-quoted attributes in the other order, which still come out as
    // a, b.
    const QByteArray all =
        "<r><g><v>1</v></g><w>two</w><t><row a=\"3\" b=\"4\"><x>5</x></row><row b='6' a='7'/></t></r>";
    const QByteArray allRead = "1 two [3,4,5] [7,6,-]";
    auto table = [](const QByteArray &rows) { return "<r><t>" + rows + "</t></r>"; };
    // deep holds 32 elements one inside the other: r, 30 d, then row. The variant with one more d
    // has 33, the count the readers refuse.
    QByteArray deep =
        "<r>" + QByteArray("<d>").repeated(30) + "<row/>" + QByteArray("</d>").repeated(30) + "</r>";
    // A single row carries 65 attributes named a0 to a64, so the row's own a and b stay absent.
    QByteArray attributes65 = "<r><t><row";
    for (int i = 0; i < 65; ++i)
        attributes65 += " a" + QByteArray::number(i) + "=\"\"";
    attributes65 += "/></t></r>";
    // clang-format off
    // What the system's writers produce, and the plain variations the scanner takes.
    QTest::addRow("leaves and rows")                  << all << true << QString::fromLatin1(allRead);
    QTest::addRow("blanks and line ends between")     << QByteArray(all).replace("><", ">\n  <") << true << QString::fromLatin1(allRead);
    QTest::addRow("carriage returns between")         << QByteArray(all).replace("><", ">\r\n<") << true << QString::fromLatin1(allRead);
    QTest::addRow("comment after the root")           << all + "<!--SW_VERSION = 1.202-->\n" << true << QString::fromLatin1(allRead);
    QTest::addRow("comment before the root")          << "<!-- c -->" + all << true << QString::fromLatin1(allRead);
    // An empty comment, <!---->, inside a text is dropped and the text on both sides joined.
    QTest::addRow("empty comment inside a text")      << QByteArray("<r><w>a<!---->b</w></r>") << true << u"- ab"_s;
    QTest::addRow("blanks around = and before >")     << table("<row a = \"1\"  b\t=\n'2' ></row >") << true << u"- - [1,2,-]"_s;
    QTest::addRow("quotes of the other kind")         << table("<row a='x\"y' b=\"x'y\"/>") << true << u"- - [x\"y,x'y,-]"_s;
    QTest::addRow("same names, fewer")                << table("<row a=\"1\" b=\"2\"/><row a=\"3\"/>") << true << u"- - [1,2,-] [3,-,-]"_s;
    // A leaf holding an element reads as missing, so w gives "-".
    QTest::addRow("a leaf holding an element")        << QByteArray("<r><w>a<y/>b</w></r>") << true << u"- -"_s;
    // Only three rows are kept; the other two are skipped.
    QTest::addRow("surplus rows skipped")             << table(QByteArray("<row a=\"1\"/>").repeated(5)) << true << u"- - [1,-,-] [1,-,-] [1,-,-]"_s;
    QTest::addRow("31 levels deep")                   << deep << true << u"- -"_s;
    QTest::addRow("names with digits, dots, dashes")  << QByteArray("<r><w>1</w><a.b-c_9 d-e.f_1='x'/></r>") << true << u"- 1"_s;
    // Faults: the parser words them, whatever the scanner saw first.
    QTest::addRow("no blank between attributes")      << table("<row a=\"1\"b=\"2\"/>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("an attribute twice")               << table("<row a=\"1\" a=\"2\"/>") << false << u"error: duplicate attribute (line 1)"_s;
    QTest::addRow("twice where the row before had another")
                                                      << table("<row a=\"1\" b=\"2\"/>\n<row a=\"1\" a=\"2\"/>") << false << u"error: duplicate attribute (line 2)"_s;
    // The duplicate sits in the fifth row, past the three kept, and is still reported with its
    // line, 2.
    QTest::addRow("twice in a surplus row")           << table(QByteArray("<row a=\"1\" b=\"2\"/>").repeated(4) + "\n<row b=\"1\" b=\"2\"/>") << false << u"error: duplicate attribute (line 2)"_s;
    QTest::addRow("mismatched end tag")               << QByteArray("<r>\n<w>1</wx></r>") << false << u"error: mismatched tag (line 2)"_s;
    QTest::addRow("end tag shorter than its start")   << QByteArray("<r><wx>1</w></r>") << false << u"error: mismatched tag (line 1)"_s;
    QTest::addRow("root left open")                   << QByteArray("<r>\n<w>1</w>\n") << false << u"error: no element found (line 3)"_s;
    QTest::addRow("two roots")                        << QByteArray("<r/>\n<r/>") << false << u"error: junk after document element (line 2)"_s;
    QTest::addRow("text after the root")              << QByteArray("<r/>x") << false << u"error: junk after document element (line 1)"_s;
    QTest::addRow("32 levels deep")                   << QByteArray(deep).replace("<row/>", "<d><row/></d>") << false << u"error: elements nested deeper than 32 levels (line 1)"_s;
    QTest::addRow("]]> in a text")                    << QByteArray("<r><w>a]]>b</w></r>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("a control character")              << QByteArray("<r><w>a\x01</w></r>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("a NUL byte")                       << QByteArray("<r><w>a\0b</w></r>", 18) << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("bytes not UTF-8")                  << QByteArray("<r><w>\xc3</w></r>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("name beginning with a digit")      << QByteArray("<r><1a/></r>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("blank inside />")                  << QByteArray("<r><a/ ></r>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("attribute without a value")        << table("<row a/>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("value without quotes")             << table("<row a=1/>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("< in a value")                     << table("<row a=\"<\"/>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("-- inside a comment")              << all + "<!-- a -- b -->" << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("comment ending --->")              << all + "<!-- a --->" << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("blank after <")                    << QByteArray("< r/>") << false << u"error: not well-formed (invalid token) (line 1)"_s;
    QTest::addRow("empty")                            << QByteArray() << false << u"error: no element found (line 1)"_s;
    QTest::addRow("blanks only")                      << QByteArray(" \n ") << false << u"error: no element found (line 2)"_s;
    // Well-formed, but past what the scanner reads alone: the parser reads them.
    QTest::addRow("tab in a value")                   << table("<row a=\"x\ty\"/>") << false << u"- - [x y,-,-]"_s;
    QTest::addRow("line end in a value")              << table("<row a=\"x\r\ny\"/>") << false << u"- - [x y,-,-]"_s;
    QTest::addRow("carriage return in a kept text")   << QByteArray("<r><w>a\r\nb\rc</w></r>") << false << u"- a\nb\nc"_s;
    QTest::addRow("references")                       << table("<row a=\"&amp;&#65;\"/>") << false << u"- - [&A,-,-]"_s;
    // A lone > is allowed in text; only ]]> is refused.
    QTest::addRow("> in a text")                      << QByteArray("<r><w>a>b</w></r>") << false << u"- a>b"_s;
    QTest::addRow("UTF-8 text")                       << QByteArray("<r><w>Fran\xc3\xa7" "ais</w></r>") << false << u"- Fran\u00e7ais"_s;
    QTest::addRow("CDATA")                            << QByteArray("<r><w><![CDATA[<x>]]></w></r>") << false << u"- <x>"_s;
    QTest::addRow("declaration")                      << "<?xml version=\"1.0\"?>" + all << false << QString::fromLatin1(allRead);
    QTest::addRow("instruction after the root")       << all + "<?p?>" << false << QString::fromLatin1(allRead);
    QTest::addRow("name with a colon")                << QByteArray("<r><w>1</w><a:b/></r>") << false << u"- 1"_s;
    QTest::addRow("65 attributes")                    << attributes65 << false << u"- - [-,-,-]"_s;
    // A document type is refused with the same wording as in hostileDocuments.
    QTest::addRow("document type")                    << "<!DOCTYPE r>" + all << false << u"error: document type declarations are not accepted (line 1)"_s;
    // clang-format on
}

void TestXmlStream::scannerAgreesWithParser()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, scanned);
    QFETCH(QString, read);
    // Each row is read four ways: by the parser alone, through readXml, by the scanner over the
    // whole input in one 64 KB piece, and through readXmlFile on a written copy.
    const XmlPattern pattern = scannerPattern();
    const XmlRead parsed = xmldetail::readWithParser(xml, pattern);
    QCOMPARE(described(parsed), read);
    QCOMPARE(described(readXml(xml, pattern)), read);
    // readXml must give the parser's value itself, not only the same description.
    QCOMPARE(readXml(xml, pattern).value, parsed.value);
    // readWithScanner returns nothing when it hands the document to the parser; whether it returns
    // a result must match the scanned column.
    const std::optional<XmlRead> whole = xmldetail::readWithScanner(xml, pattern, 64 * 1024);
    QCOMPARE(whole.has_value(), scanned);
    // Fed in small pieces, markup cut anywhere: the scanner reads the same or hands the document over.
    for (qsizetype piece : {7, 16, 29}) {
        const std::optional<XmlRead> pieces = xmldetail::readWithScanner(xml, pattern, piece);
        QVERIFY2(!pieces || (scanned && pieces->value == parsed.value), qPrintable(QString::number(piece)));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.xml"_s);
    QVERIFY(writeFile(path, xml));
    // Reading the file must describe the same as reading its bytes.
    QCOMPARE(described(readXmlFile(path, pattern)), read);
}

void TestXmlStream::writtenFilesTakeTheScanner()
{
    // The readers' speed rests on the writers' files being in the scanner's shape: a full access table
    // (longer than one 64 KB piece), the communication settings, the configurator's settings.
    AccessTable table;
    // Every row of both tables is filled, each field with "value" and its number plus a numbered
    // description, so the file passes 64 KB.
    for (int i = 0; i < SnmpRows; ++i) {
        SNMPReadRow &r = table.read[std::size_t(i)];
        for (int f = 0; f < SNMPReadRow::FieldCount; ++f)
            r.field(f) = u"value"_s + QString::number(f);
        r.Description = u"read"_s + QString::number(i);
        SNMPWriteRow &w = table.write[std::size_t(i)];
        for (int f = 0; f < SNMPWriteRow::FieldCount; ++f)
            w.field(f) = u"value"_s + QString::number(f);
        w.Description = u"write"_s + QString::number(i);
    }
    const QByteArray snmpTrap = accessTableXml(table);
    QVERIFY(snmpTrap.size() > 64 * 1024);
    // An empty XmlPattern is enough here, since the check is only that the scanner reads the file
    // to its end without handing it over.
    QVERIFY(xmldetail::readWithScanner(snmpTrap, XmlPattern(), 64 * 1024));
    // The full write table, SnmpRows rows, must be read back.
    QCOMPARE(parseSnmpTrap(snmpTrap).value.write.size(), SnmpRows);
    QVERIFY(xmldetail::readWithScanner(parGenXml(CommSettings()), XmlPattern(), 64 * 1024));
    AppSettings s;
    s.projectName = u"Plant A"_s;
    QVERIFY(xmldetail::readWithScanner(settingsXml(s), XmlPattern(), 64 * 1024));
}

QTEST_APPLESS_MAIN(TestXmlStream)
#include "tst_xmlstream.moc"
