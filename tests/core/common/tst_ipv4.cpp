// Every place that reads a dotted IPv4 address, side by side: which texts each accepts, what it
// reads, and which part it refuses first. The rows pin the readers as they were before they shared
// one module; where two readers differ, the comment says why they must.
#include "core/common/DottedAddress.h"
#include "core/common/Ipv4.h"
#include "core/common/Numbers.h"
#include "core/snmp/TextGrid.h"
#include "core/update/DevicePing.h"
#include "core/update/JobReader.h"
#include "core/update/UpdateSession.h"

#include <QHostAddress>
#include <QTest>

#include "mock/FakeClock.h"
#include "mock/FakeEchoClient.h"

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

// The readers, each by the place that uses it.
enum Reader {
    TableCell,    // an SNMP table's IP_Address cell: the table check and the image builder
    StoredDevice, // the device address kept in Tessaro.xml, put into the update dialog's four edits
    Ping,         // the update dialog's four edits joined, pinged and written into the updater job
    JobFile,      // the updater job's device and operation addresses
    CommandLine,  // tessaro-cli's device commands
};

struct Read
{
    QString octets; // a.b.c.d as read; compared only when accepted
    int failed = 0; // the first part refused, 1..4; 0: accepted; -1: refused, the reader does not say where
};

QString octetsText(quint32 v)
{
    return u"%1.%2.%3.%4"_s.arg(v >> 24).arg((v >> 16) & 0xff).arg((v >> 8) & 0xff).arg(v & 0xff);
}

Read read(Reader reader, const QString &text)
{
    switch (reader) {
    case TableCell: {
        const IpOctets ip = Str_To_IP(text);
        return {u"%1.%2.%3.%4"_s.arg(ip.octets[0]).arg(ip.octets[1]).arg(ip.octets[2]).arg(ip.octets[3]),
                ip.failed ? -1 : 0};
    }
    case StoredDevice: {
        const ValidIp ip = Valid_IP(text);
        if (!ip.valid)
            return {{}, -1};
        QStringList numbers;
        for (const QString &p : ip.parts)
            numbers << QString::number(*readInt(p));
        return {numbers.join(u'.'), 0};
    }
    case Ping: {
        test::FakeClock clock;
        FakeEchoClient echo;
        if (runPing(text, echo, clock) == PingOutcome::Error)
            return {{}, -1};
        return {octetsText(echo.lastAddress.toIPv4Address()), 0};
    }
    case JobFile: {
        const QString a = normaliseIpv4(text);
        return {a, a.isEmpty() ? -1 : 0};
    }
    case CommandLine: {
        // tessaro-cli's deviceAddress, which the tests cannot link: the address is QHostAddress(value()).
        const Ipv4Address ip = readIpv4(text, Ipv4Rules::commandLine());
        return {octetsText(ip.value()), ip.failedPart};
    }
    }
    return {};
}

QString verdict(int failed, const QString &octets)
{
    return failed == 0 ? u"reads "_s + octets : failed < 0 ? u"refuses"_s : u"refuses part %1"_s.arg(failed);
}

// One comparison for each reader, so that a known fault can be marked on it.
void compareRead(Reader reader, const QString &text, const QString &octets, int failed)
{
    const Read r = read(reader, text);
    const QString name = QStringList{u"cell"_s, u"stored"_s, u"ping"_s, u"job"_s, u"cli"_s}.at(reader);
    QCOMPARE(name + u": "_s + verdict(r.failed, r.octets),
             name + u": "_s + verdict(r.failed < 0 && failed > 0 ? -1 : failed, octets));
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
    // Every number is decimal, a zero-padded one too: the job and the table always read 010 as 10.
    QTest::addRow("zero-padded numbers")            << u"010.001.0.1"_s    << u"10.1.0.1"_s      << 0 << 0 << 0 << 0 << 0;
    QTest::addRow("zero-padded 8 and 9")            << u"10.0.0.09"_s      << u"10.0.0.9"_s      << 0 << 0 << 0 << 0 << 0;
    // Stored files are read as earlier versions wrote them: table files and Tessaro.xml may hold
    // zero-padded numbers, signs and blanks, and the image builder has always read them. An address
    // that goes to the network (pinged, on the command line) or into the job the updater reads is
    // written as the device takes it: one to three digits a number, no sign.
    QTest::addRow("zeros past three digits")        << u"0010.0.0.1"_s     << u"10.0.0.1"_s      << 0 << 0 << 1 << 1 << 1;
    QTest::addRow("plus sign")                      << u"+10.0.0.1"_s      << u"10.0.0.1"_s      << 0 << 0 << 1 << 1 << 1;
    QTest::addRow("minus zero")                     << u"10.0.0.-0"_s      << u"10.0.0.0"_s      << 0 << 0 << 4 << 4 << 4;
    // Blanks: the typed address goes to the network as it is, so it is refused with any blank; a
    // command-line argument may carry blanks around it from its quotes. The job trims each number:
    // a job written by hand may hold "192. 168.1.5 ".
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
    compareRead(TableCell, text, octets, cell);
    compareRead(StoredDevice, text, octets, stored);
    compareRead(Ping, text, octets, ping);
    compareRead(JobFile, text, octets, job);
    compareRead(CommandLine, text, octets, cli);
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
    QCOMPARE(invalidAddressField(edits), next);
    QCOMPARE(read(Ping, dottedAddress(edits)).failed == 0, pinged);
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
    const ValidIp ip = Valid_IP(text);
    QVERIFY(ip.valid);
    QCOMPARE(QStringList(ip.parts.begin(), ip.parts.end()).join(u'|'), parts);
}

QTEST_GUILESS_MAIN(TestIpv4)
#include "tst_ipv4.moc"
