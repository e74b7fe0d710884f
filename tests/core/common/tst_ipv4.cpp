// Every source of a dotted IPv4 address side by side: which texts its preset accepts, what it reads
// and which part it refuses first. The rows were first run through the readers that each source had
// before they shared readIpv4 (Str_To_IP, Valid_IP, the ping's pattern with QHostAddress, Next's
// check, normaliseIpv4, the command line's); where two presets differ, a comment says why they must.
#include "core/common/DottedAddress.h"
#include "core/common/Ipv4.h"

#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestIpv4 : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    void readers();
    void typedFields_data();
    void typedFields();
    void partsAsWritten_data();
    void partsAsWritten();
};

namespace {

// The presets in the order of the table's columns, each with the places that read with it.
struct Preset
{
    const char *name;
    Ipv4Rules rules;
};
const Preset presets[] = {
    {"cell", Ipv4Rules::tableCell()},      // an SNMP table's IP_Address: table check, image builder
    {"stored", Ipv4Rules::storedDevice()}, // Tessaro.xml's device address, put into the four edits
    {"ping", Ipv4Rules::typedForDevice()}, // the four edits joined: ping, Hello, Compare, the job
    {"job", Ipv4Rules::jobFile()},         // the updater job's addresses
    {"cli", Ipv4Rules::commandLine()},     // tessaro-cli's device commands
};

QString octetsText(quint32 v)
{
    return u"%1.%2.%3.%4"_s.arg(v >> 24).arg((v >> 16) & 0xff).arg((v >> 8) & 0xff).arg(v & 0xff);
}

QString verdict(int failed, const QString &octets)
{
    return failed == 0 ? u"reads "_s + octets : u"refuses part %1"_s.arg(failed);
}

} // namespace

void TestIpv4::readers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("octets"); // what the readers that accept it read
    // The first part (1..4) that each reader refuses; 0: it accepts the address.
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("ping");
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("cli");
    // clang-format off
    //                                                                                       cell stored ping job cli
    QTest::addRow("plain")                          << u"192.168.2.205"_s  << u"192.168.2.205"_s << 0 << 0 << 0 << 0 << 0;
    QTest::addRow("lowest and highest numbers")     << u"0.255.0.255"_s    << u"0.255.0.255"_s   << 0 << 0 << 0 << 0 << 0;
    QTest::addRow("number above 255")               << u"10.0.0.256"_s     << QString()          << 4 << 4 << 4 << 4 << 4;
    QTest::addRow("blank inside a number")          << u"10.0.0.1 5"_s     << QString()          << 4 << 4 << 4 << 4 << 4;
    QTest::addRow("three parts")                    << u"10.0.1"_s         << QString()          << 3 << 3 << 3 << 3 << 3;
    QTest::addRow("five parts")                     << u"1.2.3.4.5"_s      << QString()          << 4 << 4 << 4 << 4 << 4;
    QTest::addRow("trailing dot")                   << u"1.2.3.4."_s       << QString()          << 4 << 4 << 4 << 4 << 4;
    QTest::addRow("empty part")                     << u"1..3.4"_s         << QString()          << 2 << 2 << 2 << 2 << 2;
    QTest::addRow("empty")                          << QString()           << QString()          << 1 << 1 << 1 << 1 << 1;
    QTest::addRow("blanks only")                    << u"   "_s            << QString()          << 1 << 1 << 1 << 1 << 1;
    QTest::addRow("host name")                      << u"device.example"_s << QString()          << 1 << 1 << 1 << 1 << 1;
    QTest::addRow("IPv6")                           << u"::1"_s            << QString()          << 1 << 1 << 1 << 1 << 1;
    QTest::addRow("hexadecimal")                    << u"0x10.0.0.1"_s     << QString()          << 1 << 1 << 1 << 1 << 1;
    QTest::addRow("other digits")                   << u"\u0661.2.3.4"_s   << QString()          << 1 << 1 << 1 << 1 << 1;
    // Every number is decimal, a zero-padded one too, as the table and the job always read it. The
    // ping and the command line read the text with QHostAddress, which takes 010 as octal 8 and
    // refuses 09: the dialog pinged 8.1.0.1 and the updater then sent to 10.1.0.1.
    QTest::addRow("zero-padded numbers")            << u"010.001.0.1"_s    << u"10.1.0.1"_s      << 0 << 0 << 0 << 0 << 0;
    QTest::addRow("zero-padded 8 and 9")            << u"10.0.0.09"_s      << u"10.0.0.9"_s      << 0 << 0 << 0 << 0 << 0;
    // Stored files are read as earlier versions wrote them: table files and Tessaro.xml may hold
    // zero-padded numbers, signs and blanks, and the image builder has always read them. An address
    // that goes to the network (pinged, on the command line) or into the job the updater reads is
    // written as the device takes it: one to three digits a number, no sign.
    QTest::addRow("zeros past three digits")        << u"0010.0.0.1"_s     << u"10.0.0.1"_s      << 0 << 0 << 1 << 1 << 1;
    QTest::addRow("plus sign")                      << u"+10.0.0.1"_s      << u"10.0.0.1"_s      << 0 << 0 << 1 << 1 << 1;
    QTest::addRow("minus zero")                     << u"10.0.0.-0"_s      << u"10.0.0.0"_s      << 0 << 0 << 4 << 4 << 4;
    // Blanks: the typed address goes to the network as it is, so it is refused with any blank (the
    // ping's pattern once let a last line break through, which no edit can hold); a command-line
    // argument may carry blanks around it from its quotes. The job trims each number: a job written
    // by hand may hold "192. 168.1.5 ".
    QTest::addRow("blanks around the address")      << u" 10.0.0.1 "_s     << u"10.0.0.1"_s      << 0 << 0 << 1 << 0 << 0;
    QTest::addRow("tab at the end")                 << u"10.0.0.1\t"_s     << u"10.0.0.1"_s      << 0 << 0 << 4 << 0 << 0;
    QTest::addRow("line break at the end")          << u"10.0.0.1\n"_s     << u"10.0.0.1"_s      << 0 << 0 << 4 << 0 << 0;
    QTest::addRow("blanks around the numbers")      << u"10 . 0. 0 .1"_s   << u"10.0.0.1"_s      << 0 << 0 << 1 << 0 << 1;
    QTest::addRow("blank after a dot")              << u"10. 0.0.1"_s      << u"10.0.0.1"_s      << 0 << 0 << 2 << 0 << 2;
    // A table cell's blanks are the number reader's (ASCII); Tessaro.xml's address and the job
    // were always trimmed of any blank, the no-break space included.
    QTest::addRow("no-break space before a number") << u"10.0.0.\u00a01"_s << u"10.0.0.1"_s      << 4 << 0 << 4 << 0 << 4;
    // clang-format on
}

void TestIpv4::readers()
{
    QFETCH(QString, text);
    QFETCH(QString, octets);
    QFETCH(int, cell);
    QFETCH(int, stored);
    QFETCH(int, ping);
    QFETCH(int, job);
    QFETCH(int, cli);
    const int failed[] = {cell, stored, ping, job, cli};
    for (std::size_t i = 0; i < std::size(presets); ++i) {
        const Ipv4Address ip = readIpv4(text, presets[i].rules);
        const QString name = QString::fromLatin1(presets[i].name) + u": "_s;
        QCOMPARE(name + verdict(ip.failedPart, ip.dotted()), name + verdict(failed[i], octets));
        if (ip.ok())
            QCOMPARE(octetsText(ip.value()), octets);
    }
}

void TestIpv4::typedFields_data()
{
    // The update dialog's four edits: Next names the first edit that is not a number, and the ping
    // reads the four joined with dots. Both must judge alike: an address Next calls valid but the
    // ping refuses ends in "not found in network" instead of the edit to mend.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("next"); // the edit that Next names, 0: none
    QTest::addColumn<bool>("pinged");
    // clang-format off
    QTest::addRow("plain")                     << QStringList{u"192"_s, u"168"_s, u"2"_s, u"205"_s} << 0 << true;
    QTest::addRow("zero-padded numbers")       << QStringList{u"10"_s, u"001"_s, u"1"_s, u"09"_s}   << 0 << true;
    QTest::addRow("number above 255")          << QStringList{u"10"_s, u"1"_s, u"1"_s, u"256"_s}    << 4 << false;
    QTest::addRow("letters")                   << QStringList{u"10"_s, u"x"_s, u"1"_s, u"9"_s}      << 2 << false;
    QTest::addRow("an edit holding a dot")     << QStringList{u"10"_s, u"1"_s, u"1.1"_s, u"9"_s}    << 3 << false;
    QTest::addRow("empty edit")                << QStringList{u"10"_s, u"1"_s, QString(), u"9"_s}  << 3 << false;
    QTest::addRow("blank before a number")     << QStringList{u"10"_s, u" 1"_s, u"1"_s, u"9"_s}     << 2 << false;
    QTest::addRow("plus sign")                 << QStringList{u"+10"_s, u"1"_s, u"1"_s, u"9"_s}     << 1 << false;
    QTest::addRow("minus zero")                << QStringList{u"10"_s, u"1"_s, u"1"_s, u"-0"_s}     << 4 << false;
    QTest::addRow("zeros past three digits")   << QStringList{u"10"_s, u"1"_s, u"1"_s, u"0009"_s}   << 4 << false;
    // clang-format on
}

void TestIpv4::typedFields()
{
    QFETCH(QStringList, fields);
    QFETCH(int, next);
    QFETCH(bool, pinged);
    const std::array<QString, 4> edits{fields[0], fields[1], fields[2], fields[3]};
    QCOMPARE(readIpv4(edits, Ipv4Rules::typedForDevice()).failedPart, next);
    QCOMPARE(readIpv4(dottedAddress(edits), Ipv4Rules::typedForDevice()).ok(), pinged);
}

void TestIpv4::partsAsWritten_data()
{
    // What a stored address puts into the update dialog's four edits.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parts");
    // clang-format off
    QTest::addRow("blanks around and inside") << u" 10 . 0. 0 .7 "_s << u"10|0|0|7"_s;
    QTest::addRow("sign and zeros kept")      << u"+10.0.0.007"_s    << u"+10|0|0|007"_s;
    QTest::addRow("no-break space dropped")   << u"\u00a010.0.0.7"_s << u"10|0|0|7"_s;
    // clang-format on
}

void TestIpv4::partsAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QString, parts);
    const Ipv4Address ip = readIpv4(text, Ipv4Rules::storedDevice());
    QVERIFY(ip.ok());
    QStringList written;
    for (const QStringView part : ip.parts)
        written << part.toString();
    QCOMPARE(written.join(u'|'), parts);
}

QTEST_GUILESS_MAIN(TestIpv4)
#include "tst_ipv4.moc"
