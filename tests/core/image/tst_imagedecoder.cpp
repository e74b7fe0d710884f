/*
 * Tests the configuration image decoder and the tools built on it. Seeded random round trips check
 * that decoding an image from ImageBuilder gives back exactly the parameters and SNMP records the
 * build took from ParGen.xml and SNMP_Trap.xml. Table-driven cases feed damaged or wrongly sized
 * images and check the refusal messages and what was still read. Further tests cover the JSON
 * report, the list of differences between two images and comparison against a configuration
 * folder. Helpers build images by writing XML into temporary folders and patch bytes at fixed
 * offsets; where a patch touches the first 2044 bytes they recompute the check sum, so that only
 * the intended difference shows.
 */
#include "core/comm/CommSettings.h"
#include "core/comm/CommValidation.h"
#include "core/common/Numbers.h"
#include "core/image/ConfigImage.h"
#include "core/image/ImageCompare.h"
#include "core/image/ImageDecoder.h"
#include "core/image/ImageReport.h"
#include "core/snmp/AccessTable.h"
#include "core/snmp/AccessValidation.h"
#include "core/snmp/TextGrid.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

using Patches = QList<std::pair<int, QByteArray>>; // offset in the image, bytes written there

// Each private slot is one Qt Test case; a slot with the _data suffix supplies the rows its
// namesake runs once per row.
class TestImageDecoder : public QObject
{
    Q_OBJECT
private slots:
    void decodesWhatTheBuildTookFromTheFiles();
    void brokenImages_data();
    void brokenImages();
    void neverReadsOutsideTheView();
    void whatTheImageCannotHold_data();
    void whatTheImageCannotHold();
    void jsonShape();
    void differences_data();
    void differences();
    void compareConfigurationFolder();
};

namespace {

// Draws the length uniformly from minLength to maxLength inclusive, since bounded(k) returns
// 0..k-1, then picks each character independently from alphabet; with minLength 0 the result may
// be empty.
QString randomText(QRandomGenerator &g, const QString &alphabet, int minLength, int maxLength)
{
    QString t;
    const int n = minLength + int(g.bounded(maxLength - minLength + 1));
    for (int i = 0; i < n; ++i)
        t += alphabet.at(g.bounded(int(alphabet.size())));
    return t;
}

const QString kLower = u"abcdefghijklmnopqrstuvwxyz"_s;
const QString kAlnum = kLower + u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
// Both letter cases, so hex privacy keys exercise QByteArray::fromHex on mixed case.
const QString kHex = u"0123456789abcdefABCDEF"_s;
// What a user may type in the free texts: markup characters and Latin-1 letters included.
const QString kPrintable = kAlnum + u"-_.:/@<>&'\"\u00e9\u00fc\u00df"_s;

// Each octet is 0..255, so the result is always a well-formed dotted address.
QString randomOctets(QRandomGenerator &g)
{
    return u"%1.%2.%3.%4"_s.arg(g.bounded(256)).arg(g.bounded(256)).arg(g.bounded(256)).arg(g.bounded(256));
}

// Fills every field of CommSettings with values drawn within the ranges the validation accepts, so
// checkCommSettings should pass for every seed.
CommSettings randomSettings(QRandomGenerator &g)
{
    CommSettings s;
    // A contiguous mask of 0..32 ones; an enabled gateway lies in the device's subnet.
    const int prefix = int(g.bounded(33));
    // Shifting a 32-bit value by 32 is undefined in C++, so prefix 0 is handled apart; prefix 24
    // gives 0xFFFFFF00, i.e. 255.255.255.0.
    const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
    const quint32 ip = g.generate(), gateway = g.generate();
    s.gatewayEnabled = g.bounded(2);
    const quint32 gw = s.gatewayEnabled ? (ip & mask) | (gateway & ~mask) : gateway;
    // Splits the three 32-bit words into octets, most significant first, stored as decimal text as
    // the settings hold them.
    for (int i = 0; i < 4; ++i) {
        const int shift = 24 - 8 * i;
        s.ip[i] = QString::number((ip >> shift) & 0xFF);
        s.subnetMask[i] = QString::number((mask >> shift) & 0xFF);
        s.gateway[i] = QString::number((gw >> shift) & 0xFF);
    }
    s.nameOfStation = randomText(g, kLower + u"0123456789"_s, 0, 15);
    // Version 1..3; the security level and the auth and priv modes are drawn even when the version
    // does not use them, so the build's dropping of them is tested too.
    s.snmpVersion = 1 + int(g.bounded(3));
    s.v3User = randomText(g, kAlnum, 1, 19); // an authenticated user needs a name
    s.securityLevel = int(g.bounded(3));
    s.authPass = randomText(g, kAlnum, 8, 15);
    s.authMode = int(g.bounded(2));
    s.privMode = int(g.bounded(2));
    s.privHex = g.bounded(2);
    // A hex key is two hex runs of 0..16 characters each, so 0..32 digits and at most 16 bytes;
    // other keys are 8..16 letters and digits.
    s.privPass = s.privMode == 1 && s.privHex ? randomText(g, kHex, 0, 16) + randomText(g, kHex, 0, 16)
                                              : randomText(g, kAlnum, 8, 16); // passphrases of 8 or more
    // fromHex needs whole pairs, so an odd length loses its last digit: 21 digits become 20, i.e.
    // 10 bytes.
    if (s.privMode == 1 && s.privHex && s.privPass.size() % 2)
        s.privPass.chop(1);
    s.serial = int(g.bounded(2));
    // Index into BaudRates, checked later against both baud rate copies.
    s.baudRate = int(g.bounded(10));
    s.parity = int(g.bounded(3));
    // Modbus id 1..247.
    s.modbusId = QString::number(1 + g.bounded(247));
    s.swapBytes = g.bounded(2);
    s.contact = randomText(g, kPrintable, 0, 16);
    s.location = randomText(g, kPrintable, 0, 16);
    s.mapType = int(g.bounded(2));
    return s;
}

// Fills the first readRows read rows and writeRows write rows with valid values; later rows stay
// default, and the empty community name of the first default row is where checkRows stops.
AccessTable randomTable(QRandomGenerator &g, int readRows, int writeRows)
{
    AccessTable t;
    // Shared by both tables, so no two descriptions in the whole table repeat.
    int unique = 0;
    auto common = [&](auto &row) {
        // Three rows in four are enabled, so disabled rows the build must skip appear often.
        row.Enable = flagCell(g.bounded(4) != 0);
        row.Community_Name = randomText(g, kAlnum, 1, 15);
        const bool isInt = g.bounded(2);
        row.Type = isInt ? u"Int"_s : u"String"_s;
        const int bit = isInt ? int(g.bounded(8)) : 0;
        // Int sizes are bits (1..64); String sizes are characters (1..16) of eight bits each.
        const int size = isInt ? 1 + int(g.bounded(64)) : 1 + int(g.bounded(16));
        // The object ends within the 1024-byte array, as the table check asks.
        const int lastByte = (8192 - bit - (isInt ? size : size * 8)) / 8;
        // The bound keeps the last bit inside 8192 bits: Int, bit 3, 64 bits gives (8192-3-64)/8 =
        // 1015, and 1015*8+3+64 = 8187; a 16-character String gives (8192-128)/8 = 1008.
        row.Position = QString::number(g.bounded(lastByte + 1));
        row.Bit = QString::number(bit);
        row.NumBits = QString::number(size);
        // The description is 1 + digits + 1 + (13 - digits), at most 15 characters, so it fits its
        // field uncut.
        const QString number = QString::number(unique++);
        // Unique: the digits end at the first x.
        row.Description = u"o"_s + number + u'x' + randomText(g, kAlnum, 0, 13 - int(number.size()));
        row.Conversion = u"None"_s;
    };
    // Read rows also draw trigger flags, a timer of 1..1000000000 and a target address; write rows
    // have none of these.
    for (int i = 0; i < readRows; ++i) {
        SNMPReadRow &row = t.read[std::size_t(i)];
        common(row);
        row.On_Change = flagCell(g.bounded(2));
        row.On_Command = flagCell(g.bounded(2));
        row.On_Timer = flagCell(g.bounded(2));
        row.Time = QString::number(1 + g.bounded(1000000000));
        row.IP_Address = randomOctets(g);
    }
    for (int i = 0; i < writeRows; ++i)
        common(t.write[std::size_t(i)]);
    return t;
}

// Sums the first 2044 bytes as unsigned bytes and stores the total little-endian in bytes
// 2044..2047, the rule the decoder checks; 2044 bytes of 255 sum to 521220, so the total never
// wraps. The image must hold at least 2048 bytes.
QByteArray withChecksum(QByteArray image)
{
    uint32_t sum = 0;
    for (int i = 0; i < 2044; ++i)
        sum += uint8_t(image[i]);
    for (int i = 0; i < 4; ++i)
        image[2044 + i] = char(sum >> (8 * i));
    return image;
}

// Overwrites in place: replacing with the same length keeps the size, so a patched image still has
// 26624 bytes. Later patches win where they overlap.
QByteArray patched(QByteArray image, const Patches &patches)
{
    for (const auto &[at, bytes] : patches)
        image.replace(at, bytes.size(), bytes);
    return image;
}

// Little-endian, as the fields patched with it: le32(257) is 01 01 00 00.
QByteArray le32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// The image of a configuration given as file contents (an empty content: no file).
QByteArray buildImage(const QByteArray &parGen, const QByteArray &snmpTrap)
{
    // The folder and its files live until the function returns, after the build has read them.
    QTemporaryDir dir;
    const QString parGenPath = dir.filePath(u"ParGen.xml"_s), snmpPath = dir.filePath(u"SNMP_Trap.xml"_s);
    // An empty content leaves its file unwritten, so the builder meets a path that does not exist;
    // a write failure returns an empty array, which any later decode refuses by size.
    if ((!parGen.isEmpty() && !writeFile(parGenPath, parGen)) ||
        (!snmpTrap.isEmpty() && !writeFile(snmpPath, snmpTrap)))
        return {};
    ImageBuilder builder;
    // A failed build only warns; the image the builder holds is still returned, so tests on odd
    // input decode whatever it produced.
    if (const Result<> built = builder.Build_Image(parGenPath, snmpPath); !built.ok())
        qWarning() << built.error;
    return builder.image();
}

// A small configuration with two read objects and one write object.
QByteArray sampleImage()
{
    // The expected values in jsonShape and differences rest on this content: read objects temp1
    // (Int, 16 bits at byte 10) and name1 (String of 4 characters at byte 20), write object relay1
    // (bit 2 of byte 30), contact "ops".
    return buildImage(
        "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><SNMP_Contact>ops</SNMP_Contact></Par_Gen>",
        "<SNMP_Trap><SNMP_Trap_Read>"
        "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" Position=\"10\" Bit=\"0\" "
        "NumBits=\"16\" On_Change=\"Y\" Description=\"temp1\" IP_Address=\"192.168.1.5\"/>"
        "<row Enable=\"Y\" Community_Name=\"public\" Type=\"String\" Position=\"20\" Bit=\"0\" "
        "NumBits=\"4\" On_Timer=\"Y\" Time=\"5000\" Description=\"name1\" IP_Address=\"10.0.0.1\"/>"
        "</SNMP_Trap_Read><SNMP_Trap_Write>"
        "<row Enable=\"Y\" Community_Name=\"private\" Type=\"Int\" Position=\"30\" Bit=\"2\" "
        "NumBits=\"1\" Description=\"relay1\"/>"
        "</SNMP_Trap_Write></SNMP_Trap>");
}

// Copies the raw bytes of a fixed array so QCOMPARE can show them as hex.
template <std::size_t N> QByteArray bytesOf(const std::array<uint8_t, N> &a)
{
    return QByteArray(reinterpret_cast<const char *>(a.data()), qsizetype(N));
}

} // namespace

void TestImageDecoder::decodesWhatTheBuildTookFromTheFiles()
{
    // Seeded, so that a failure names an iteration that fails again.
    for (int iteration = 0; iteration < 60; ++iteration) {
        // A fresh generator per iteration, seeded from the iteration number, makes each iteration
        // reproducible alone, whatever earlier ones drew.
        QRandomGenerator g(quint32(2200 + iteration));
        const CommSettings s = randomSettings(g);
        // The first configuration fills both tables; the others hold a few rows.
        const bool full = iteration == 0;
        // Later iterations get 0..11 rows per table; the first fills every slot with SnmpRows.
        const AccessTable table =
            randomTable(g, full ? SnmpRows : int(g.bounded(12)), full ? SnmpRows : int(g.bounded(12)));
        const QByteArray contextBytes = "iteration " + QByteArray::number(iteration);
        const char *context = contextBytes.constData();
        // The generators must stay inside what validation accepts; a refusal here points at the
        // generator, not the decoder.
        QVERIFY2(!checkCommSettings(s), context);
        const std::optional<AccessFailure> refused = checkAccessTable(table);
        // The message names the refused row and text, read from refused only when it is set.
        QVERIFY2(!refused, qPrintable(u"%1: row %2, text %3"_s.arg(QString::fromLatin1(context))
                                          .arg(refused ? refused->row : 0)
                                          .arg(refused ? refused->textNo : 0)));

        QTemporaryDir dir;
        QVERIFY(saveParGen(s, dir.filePath(u"ParGen.xml"_s)).ok());
        QVERIFY(saveAccessTable(table, dir.filePath(u"SNMP_Trap.xml"_s)).ok());
        ImageBuilder builder;
        QVERIFY(builder.Build_Image(dir.filePath(u"ParGen.xml"_s), dir.filePath(u"SNMP_Trap.xml"_s)).ok());
        // The builder's image must decode and its check sum must match.
        const ImageDecode decode = decodeImage(builder.image());
        QVERIFY2(decode.ok(), qPrintable(decode.error));
        const DecodedImage &d = decode.value;
        QVERIFY(d.checksumOk());

        // The exact inverse of the serialisation.
        QVERIFY2(d.parameters == builder.parameters, context);
        // Records are compacted, so the decoded counts equal the builder's counts of enabled rows,
        // not the table sizes.
        QCOMPARE(d.read.size(), qsizetype(builder.tables.SNMP_Read_Count));
        QCOMPARE(d.write.size(), qsizetype(builder.tables.SNMP_Write_Count));
        for (qsizetype k = 0; k < d.read.size(); ++k)
            QVERIFY2(d.read.at(k) == builder.tables.SNMP_Read_Table[std::size_t(k)], context);
        for (qsizetype k = 0; k < d.write.size(); ++k)
            QVERIFY2(d.write.at(k) == builder.tables.SNMP_Write_Table[std::size_t(k)], context);

        // Every value the build took from the files, held against the settings themselves.
        const ImageParameters &p = d.parameters;
        // From here each value is checked against the settings directly, so an error shared by
        // builder and decoder still shows.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(p.Ip_Address[i], uint8_t(readInt(s.ip[i]).value()));
            QCOMPARE(p.Subnet_Mask[i], uint8_t(readInt(s.subnetMask[i]).value()));
            // A disabled gateway is written as 255 in every octet.
            QCOMPARE(p.Gateway[i], s.gatewayEnabled ? uint8_t(readInt(s.gateway[i]).value()) : uint8_t(255));
        }
        QCOMPARE(fieldText(p.Name_Of_Station), s.nameOfStation);
        // The option word: one version bit, plus Auth with SHA or MD5 from security level 1, plus
        // Priv with AES or DES at level 2; modes at lower levels must leave no bits.
        uint32_t options = s.snmpVersion == 1   ? SnmpOption::V1
                           : s.snmpVersion == 2 ? SnmpOption::V2
                                                : SnmpOption::V3;
        const bool v3 = s.snmpVersion == 3, auth = v3 && s.securityLevel >= 1,
                   priv = v3 && s.securityLevel == 2;
        if (auth)
            options |= SnmpOption::Auth | (s.authMode == 1 ? SnmpOption::Sha : SnmpOption::Md5);
        if (priv)
            options |= SnmpOption::Priv | (s.privMode == 1 ? SnmpOption::Aes : SnmpOption::Des);
        QCOMPARE(p.Snmp_Options, options);
        // User and passwords reach the image only when their level uses them; otherwise the field
        // is empty.
        QCOMPARE(fieldText(p.Snmp_User), v3 ? s.v3User : QString());
        QCOMPARE(fieldText(p.Snmp_Auth_Pass), auth ? s.authPass : QString());
        // A hex key is stored as its bytes, a passphrase as its Latin-1 bytes: "41ff" becomes the
        // two bytes 0x41 0xFF.
        const QByteArray privacy = !priv                          ? QByteArray()
                                   : s.privMode == 1 && s.privHex ? QByteArray::fromHex(s.privPass.toLatin1())
                                                                  : s.privPass.toLatin1();
        // The field holds 16 bytes, zero-padded; comparing as hex keeps zero bytes visible in a
        // failure message.
        QCOMPARE(bytesOf(p.Snmp_Priv_Pass).toHex(), privacy.leftJustified(16, '\0').toHex());
        QCOMPARE(p.Serial_Baud_Rate, BaudRates[std::size_t(s.baudRate)]);
        QCOMPARE(p.Serial_Baud_Rate_2, BaudRates[std::size_t(s.baudRate)]);
        QCOMPARE(p.Serial_Parity, uint16_t(s.parity));
        QCOMPARE(p.Serial_Parity_2, uint16_t(s.parity));
        QCOMPARE(p.Modbus_Id, uint32_t(readInt(s.modbusId).value()));
        // The test expects bit 0x40 in every case, 0x01 only for serial 0 and 0x08 for swapped
        // bytes: serial 0 with swap gives 0x49.
        QCOMPARE(p.Serial_Options, uint8_t(0x40 | (s.serial == 0 ? 0x01 : 0) | (s.swapBytes ? 0x08 : 0)));
        QCOMPARE(fieldText(p.Snmp_Contact), s.contact);
        QCOMPARE(fieldText(p.Snmp_Location), s.location);
        // Both table addresses are fixed, whatever the tables hold.
        QCOMPARE(p.SNMP_Read_Addr, 0x68800u);
        QCOMPARE(p.SNMP_Write_Addr, 0x6B800u);

        // Walks the table in order and pairs each enabled row with the next record, checking that
        // the build kept row order and dropped disabled rows.
        auto checkRows = [&](const auto &rows, const QList<SNMPRecord> &records, bool readTable) {
            qsizetype k = 0;
            for (const auto &row : rows) {
                // The first row with no community name ends the used part of the table; rows after
                // it are not looked at.
                if (row.Community_Name.isEmpty())
                    break;
                if (!isTicked(row.Enable))
                    continue;
                QVERIFY2(k < records.size(), context);
                const SNMPRecord &r = records.at(k++);
                const bool isInt = row.Type == u"Int";
                QCOMPARE(r.Position, uint16_t(row.Position.toInt()));
                QCOMPARE(r.Bit, uint16_t(row.Bit.toInt()));
                // Records hold sizes in bits: a String of 4 characters becomes 32.
                QCOMPARE(r.NumBits, uint16_t(row.NumBits.toInt() * (isInt ? 1 : 8)));
                QCOMPARE(bool(r.Flags & RecordFlag::Int), isInt);
                QCOMPARE(fieldText(r.Community), row.Community_Name);
                QCOMPARE(fieldText(r.Description), row.Description);
                // Chosen at compile time by row type, so read-only members are named only where
                // the row has them; write records must carry zero time and address.
                if constexpr (std::is_same_v<std::decay_t<decltype(row)>, SNMPReadRow>) {
                    QVERIFY(readTable);
                    QCOMPARE(bool(r.Flags & RecordFlag::OnChange), isTicked(row.On_Change));
                    QCOMPARE(bool(r.Flags & RecordFlag::OnCommand), isTicked(row.On_Command));
                    QCOMPARE(bool(r.Flags & RecordFlag::OnTimer), isTicked(row.On_Timer));
                    QCOMPARE(r.Time, uint32_t(row.Time.toInt()));
                    QCOMPARE(dottedNumber(r.IP), row.IP_Address);
                } else {
                    QVERIFY(!readTable);
                    QCOMPARE(r.Time, 0u);
                    QCOMPARE(r.IP, 0u);
                }
            }
            // Every record must have been matched, so the image holds no extra ones.
            QCOMPARE(k, records.size());
        };
        checkRows(table.read, d.read, true);
        checkRows(table.write, d.write, false);
        // QCOMPARE and QVERIFY inside the lambda return only from the lambda, so the loop would go
        // on after a failure; this stops it and names the iteration.
        if (QTest::currentTestFailed())
            QFAIL(context);
    }
}

// Each row gives an image, a part of the expected message, whether the check sum must match and
// how many read records still come out, so refused images are checked for what was read too.
void TestImageDecoder::brokenImages_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("problem"); // a part of the message; empty when the image is sound
    QTest::addColumn<bool>("checksumOk");
    QTest::addColumn<int>("readRows"); // the read records decoded
    const QByteArray good = sampleImage();
    // 2048 header bytes and two tables of 256 records of 48 bytes: 2048 + 2*256*48 = 26624.
    QVERIFY(good.size() == 26624);
    // clang-format off
    QTest::addRow("sound")                      << good << QString() << true << 2;
    // Slot 5 of the read table lies past the two counted records and past the summed 2044 bytes,
    // so neither the decode nor the check sum changes.
    QTest::addRow("tables block changed")       << patched(good, {{2048 + 48 * 5, "x"}}) << QString() << true << 2;
    QTest::addRow("empty")                      << QByteArray() << u"0 bytes where a configuration image has 26624"_s << false << 0;
    QTest::addRow("one byte short")             << good.left(26623) << u"26623 bytes where"_s << false << 0;
    QTest::addRow("one byte over")              << good + 'x' << u"26625 bytes where"_s << false << 0;
    // A whole bank is refused by size alone.
    QTest::addRow("a bank of 0x78000 bytes")    << QByteArray(0x78000, '\xff') << u"491520 bytes where"_s << false << 0;
    // Zeros sum to zero, so the check sum matches, yet the head word differs from the expected
    // one.
    QTest::addRow("all zeros")                  << QByteArray(26624, '\0') << u"starts with 0 where every image of this model has 125000"_s << true << 0;
    // Every count reads as 0xFFFFFFFF; decoding stops at 256 read records, and the stored sum of
    // all ones differs from the sum of 2044 bytes of 255.
    QTest::addRow("all ones")                   << QByteArray(26624, '\xff') << u"more than the 256 slots"_s << false << 256;
    // Offset 2044 is the stored check sum itself.
    QTest::addRow("check sum changed")          << patched(good, {{2044, le32(1)}}) << u"its check sum is 1"_s << false << 2;
    // Offset 40 is the first IP octet; without withChecksum the sum no longer matches.
    QTest::addRow("address byte changed")       << patched(good, {{40, "\x0b"}}) << u"but its general block adds up to"_s << false << 2;
    // Offset 1000 belongs to no field, yet is still summed.
    QTest::addRow("reserve byte changed")       << patched(good, {{1000, "\x01"}}) << u"check sum"_s << false << 2;
    // Offsets 416 and 420 hold the read and write counts; withChecksum leaves the count as the
    // only problem. 257 is refused but 256 records are still decoded, and 256 itself is accepted.
    QTest::addRow("read count 257")             << withChecksum(patched(good, {{416, le32(257)}})) << u"counts 257 read objects"_s << true << 256;
    QTest::addRow("read count 256")             << withChecksum(patched(good, {{416, le32(256)}})) << QString() << true << 256;
    // A bad write count leaves the read records intact.
    QTest::addRow("write count 2^32 - 1")       << withChecksum(patched(good, {{420, le32(0xFFFFFFFF)}})) << u"counts 4294967295 write objects"_s << true << 2;
    QTest::addRow("other head word")            << withChecksum(patched(good, {{0, le32(125001)}})) << u"starts with 125001"_s << true << 2;
    // clang-format on
}

// The decoder fills value even when it refuses an image, so size, check sum and records are
// checked in both cases; isSoundImage and checkImage must agree with it exactly.
void TestImageDecoder::brokenImages()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, problem);
    QFETCH(bool, checksumOk);
    QFETCH(int, readRows);
    const ImageDecode d = decodeImage(image);
    QCOMPARE(d.ok(), problem.isEmpty());
    QVERIFY2(d.error.contains(problem), qPrintable(d.error));
    // Every refusal shares this prefix.
    if (!problem.isEmpty())
        QVERIFY(d.error.startsWith(u"not a configuration image: "_s));
    QCOMPARE(d.value.checksumOk(), checksumOk);
    QCOMPARE(d.value.size, image.size());
    QCOMPARE(d.value.read.size(), readRows);
    QCOMPARE(isSoundImage(image), problem.isEmpty());
    QCOMPARE(checkImage(image).error, d.error);
}

void TestImageDecoder::neverReadsOutsideTheView()
{
    // The image in the middle of a bank, as a simulated device keeps it: the decoder sees only its view.
    const QByteArray image = sampleImage();
    // 0x68000 filler bytes of 0xAA put the image at a nonzero offset in a larger buffer.
    QByteArray bank(0x68000, '\xAA');
    bank += image;
    const QByteArrayView view = QByteArrayView(bank).sliced(0x68000);
    QVERIFY(isSoundImage(view));
    QCOMPARE(decodeImage(view).value.read.size(), 2);
    // A view that ends early is refused, not read past.
    QVERIFY(!isSoundImage(view.first(26000)));
    QVERIFY(!isSoundImage(QByteArrayView(bank).sliced(0x68000 - 10, 26624)));
}

// Each row builds an image from a Par_Gen fragment and one enabled read row, then reads one JSON
// value back as text, showing how values the image cannot hold are narrowed.
void TestImageDecoder::whatTheImageCannotHold_data()
{
    QTest::addColumn<QByteArray>("parGen");  // children of Par_Gen
    QTest::addColumn<QByteArray>("readRow"); // attributes of one enabled read row
    QTest::addColumn<QString>("key");        // a general key, or "read." and a row key
    QTest::addColumn<QString>("expected");   // the JSON value as text
    // clang-format off
    QTest::addRow("octet kept modulo 256")       << QByteArray("<PROFINET_IP1>300</PROFINET_IP1>") << QByteArray() << u"ipAddress"_s << u"44.168.0.5"_s;
    // With the gateway disabled the given octet is ignored and every octet is 255.
    QTest::addRow("gateway off")                 << QByteArray("<PROFINET_EN_GAT>0</PROFINET_EN_GAT><PROFINET_GAT1>10</PROFINET_GAT1>") << QByteArray() << u"gateway"_s << u"255.255.255.255"_s;
    // The XML reader turns these three UTF-8 bytes into one character; the field keeps one byte
    // per character, here 0xAC, which reads back as U+00AC.
    QTest::addRow("one byte per character")      << QByteArray("<SNMP_Location>\xe2\x82\xac" "1</SNMP_Location>") << QByteArray() << u"location"_s << u"\u00ac1"_s;
    // 20 characters keep their first 16.
    QTest::addRow("name cut to its field")       << QByteArray("<PROFINET_NAME_STA>abcdefghijklmnopqrst</PROFINET_NAME_STA>") << QByteArray() << u"nameOfStation"_s << u"abcdefghijklmnop"_s;
    // Without version 3 the user is not written, and the JSON value converts to empty text.
    QTest::addRow("user only with version 3")    << QByteArray("<SNMP_VERSION2>1</SNMP_VERSION2><SNMP_VER3_USER>admin</SNMP_VER3_USER>") << QByteArray() << u"v3User"_s << QString();
    // "41ff" is stored as bytes 0x41 and 0xFF and reported one character per byte.
    QTest::addRow("hex key as bytes")            << QByteArray("<SNMP_VERSION3>1</SNMP_VERSION3><SNMP_VER3_SECURITY_LEVEL>Auth Priv</SNMP_VER3_SECURITY_LEVEL>"
                                                               "<SNMP_VER3_PRIVACY_MODE>AES</SNMP_VER3_PRIVACY_MODE><SNMP_VER3_PRIVACY_HEX>1</SNMP_VER3_PRIVACY_HEX>"
                                                               "<SNMP_VER3_PRIVACY>41ff</SNMP_VER3_PRIVACY>") << QByteArray() << u"privPass"_s << u"A\u00ff"_s;
    // 65546 - 65536 = 10.
    QTest::addRow("position kept modulo 65536")  << QByteArray() << QByteArray("Position=\"65546\"") << u"read.position"_s << u"10"_s;
    // 18 characters keep their first 16.
    QTest::addRow("community cut to its field")  << QByteArray() << QByteArray("Community_Name=\"abcdefghijklmnopqr\"") << u"read.community"_s << u"abcdefghijklmnop"_s;
    // 4 characters times 8 bits.
    QTest::addRow("string size in bits")         << QByteArray() << QByteArray("Type=\"String\" NumBits=\"4\"") << u"read.numBits"_s << u"32"_s;
    // clang-format on
}

void TestImageDecoder::whatTheImageCannotHold()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, readRow);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The read row gets Enable plus only the attributes the data row gives; the rest is left to
    // the builder.
    const QByteArray image =
        buildImage("<Par_Gen>" + parGen + "</Par_Gen>", "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" " +
                                                            readRow + "/></SNMP_Trap_Read></SNMP_Trap>");
    const ImageDecode d = decodeImage(image);
    QVERIFY2(d.ok(), qPrintable(d.error));
    const QJsonObject json = imageJson(d.value);
    // "read.position" looks up "position" in the first read record; other keys look in the general
    // block.
    const QJsonValue value = key.startsWith(u"read."_s)
                                 ? json[u"read"_s].toArray().at(0).toObject()[key.mid(5)]
                                 : json[u"general"_s].toObject()[key];
    // toVariant().toString() turns numbers and strings alike into text, and a missing or null
    // value into empty text.
    QCOMPARE(value.toVariant().toString(), expected);
}

void TestImageDecoder::jsonShape()
{
    // Checks the report on the sample image: top-level size, check sum state and problems, named
    // general values, and the exact key set of a read and a write record.
    const QJsonObject json = imageJson(decodeImage(sampleImage()).value);
    QCOMPARE(json[u"size"_s].toInt(), 26624);
    QCOMPARE(json[u"checksumOk"_s].toBool(), true);
    QCOMPARE(json[u"problems"_s].toArray().size(), 0);
    const QJsonObject general = json[u"general"_s].toObject();
    QCOMPARE(general[u"ipAddress"_s].toString(), u"10.168.0.5"_s);
    QCOMPARE(general[u"serialBaudRate"_s].toInt(), 115200);
    QCOMPARE(general[u"contact"_s].toString(), u"ops"_s);
    QCOMPARE(general[u"readCount"_s].toInt(), 2);
    QCOMPARE(general[u"readAddress"_s].toInt(), 0x68800);
    // Stored and computed sums are reported apart; on a sound image they are equal.
    QCOMPARE(general[u"checksum"_s].toInteger(), json[u"computedChecksum"_s].toInteger());
    const QJsonArray read = json[u"read"_s].toArray(), write = json[u"write"_s].toArray();
    QCOMPARE(read.size(), 2);
    QCOMPARE(write.size(), 1);
    // QJsonObject comparison fails on any extra or missing key as well as on a value; time is 0
    // because temp1 has no Time attribute.
    const QJsonObject row{{u"slot"_s, 0},
                          {u"position"_s, 10},
                          {u"bit"_s, 0},
                          {u"numBits"_s, 16},
                          {u"conversion"_s, 0},
                          {u"int"_s, true},
                          {u"onChange"_s, true},
                          {u"onCommand"_s, false},
                          {u"onTimer"_s, false},
                          {u"time"_s, 0},
                          {u"community"_s, u"public"_s},
                          {u"description"_s, u"temp1"_s},
                          {u"ip"_s, u"192.168.1.5"_s}};
    QCOMPARE(read.at(0).toObject(), row);
    QCOMPARE(read.at(1).toObject()[u"numBits"_s].toInt(), 32);
    QCOMPARE(read.at(1).toObject()[u"int"_s].toBool(), false);
    // Write records lack the trigger, time and ip keys of read records.
    const QJsonObject writeRow{{u"slot"_s, 0},
                               {u"position"_s, 30},
                               {u"bit"_s, 2},
                               {u"numBits"_s, 1},
                               {u"conversion"_s, 0},
                               {u"int"_s, true},
                               {u"community"_s, u"private"_s},
                               {u"description"_s, u"relay1"_s}};
    QCOMPARE(write.at(0).toObject(), writeRow);
    // A refused image still says what was read.
    const QJsonObject refused = imageJson(decodeImage(patched(sampleImage(), {{2044, "\x01"}})).value);
    QCOMPARE(refused[u"checksumOk"_s].toBool(), false);
    QCOMPARE(refused[u"read"_s].toArray().size(), 2);
    // With the wrong size nothing is decoded, so general is null while size still reports the 10
    // bytes.
    const QJsonObject wrongSize = imageJson(decodeImage(QByteArray(10, '\0')).value);
    QCOMPARE(wrongSize[u"size"_s].toInt(), 10);
    QVERIFY(wrongSize[u"general"_s].isNull());
}

// Each row compares the sample image as the configuration with an altered image and lists the
// exact messages expected, in order.
void TestImageDecoder::differences_data()
{
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<QStringList>("expected");
    const QByteArray good = sampleImage();
    // clang-format off
    QTest::addRow("equal")                << good << QStringList();
    // Header patches go through withChecksum so the sum stays sound and only the field difference
    // is reported.
    QTest::addRow("address")              << withChecksum(patched(good, {{40, "\x0b"}}))
                                          << QStringList{u"IP address: 10.168.0.5 in the configuration, 11.168.0.5 in the image"_s};
    // Parity is held twice, at offsets 18 and 66, and each copy is reported on its own; the value
    // 2 reads as even.
    QTest::addRow("parity, both copies")  << withChecksum(patched(good, {{18, "\x02"}, {66, "\x02"}}))
                                          << QStringList{u"Parity: none in the configuration, even in the image"_s,
                                                         u"Parity (second copy): none in the configuration, even in the image"_s};
    // Read record 2 starts at 2048 + 48 and begins with Position, now 12; patches from 2048 on lie
    // outside the summed bytes and need no withChecksum.
    QTest::addRow("read object position") << patched(good, {{2048 + 48, "\x0c"}})
                                          << QStringList{u"read object 2 (name1): Position 20 in the configuration, 12 in the image"_s};
    // The write table starts at 14336 = 2048 + 256*48; the description begins 28 bytes into a
    // record, so 'R' replaces its first letter.
    QTest::addRow("write description")    << patched(good, {{14336 + 28, "R"}})
                                          << QStringList{u"write object 1 (relay1): Description \"relay1\" in the configuration, \"Relay1\" in the image"_s};
    // Lowering the count drops name1 from the image though its bytes remain; the count and the
    // missing object are reported apart.
    QTest::addRow("one read object less") << withChecksum(patched(good, {{416, le32(1)}}))
                                          << QStringList{u"Read objects: 2 in the configuration, 1 in the image"_s,
                                                         u"read object 2 (name1): in the configuration, not in the image"_s};
    // Count 2 makes the second slot count, and its description at offset 28 names it in the
    // message.
    QTest::addRow("one write object more")<< withChecksum(patched(good, {{420, le32(2)}, {14336 + 48 + 28, "extra1"}}))
                                          << QStringList{u"Write objects: 1 in the configuration, 2 in the image"_s,
                                                         u"write object 2 (extra1): in the image, not in the configuration"_s};
    // Only the first differing offset of bytes no field holds is reported, in decimal and hex.
    QTest::addRow("reserved byte")        << withChecksum(patched(good, {{1000, "\x01"}}))
                                          << QStringList{u"bytes that no field holds differ, the first at offset 1000 (0x3E8)"_s};
    // An unsound image gives one message; the expected sum is taken from decoding the sample
    // rather than written as a number.
    QTest::addRow("check sum")            << patched(good, {{2044, le32(1)}})
                                          << QStringList{u"the compared image is not sound: its check sum is 1 but its general block adds up to "_s +
                                                         QString::number(decodeImage(good).value.checksum)};
    // clang-format on
}

void TestImageDecoder::differences()
{
    QFETCH(QByteArray, other);
    QFETCH(QStringList, expected);
    // The first argument stands as the configuration and the second as the image, which sets how
    // each side is named in the messages.
    QCOMPARE(imageDifferences(sampleImage(), other), expected);
}

void TestImageDecoder::compareConfigurationFolder()
{
    // The folder holds only ParGen.xml; compared with an image built from the same ParGen content
    // and no SNMP file, nothing differs.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"ParGen.xml"_s), "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen>"));
    const QByteArray image = buildImage("<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen>", {});
    Result<QStringList> r = compareConfiguration(dir.path(), image);
    QVERIFY(r.ok());
    QVERIFY(r.value.isEmpty());
    r = compareConfiguration(dir.path(), buildImage({}, {}), u"on the device"_s);
    QVERIFY(r.ok());
    QVERIFY2(r.value.contains(u"IP address: 10.168.0.5 in the configuration, 0.0.0.0 on the device"_s),
             qPrintable(r.value.join(u'\n')));
    // Nothing to compare: not an image, or a settings file that is not XML.
    r = compareConfiguration(dir.path(), QByteArray(100, '\0'));
    // A 100-byte buffer is not an image, so the call returns the size message as its error instead
    // of a list.
    QVERIFY(r.error.contains(u"100 bytes"_s));
    // An unclosed root makes SNMP_Trap.xml unreadable; the error is prefixed with the file name.
    QVERIFY(writeFile(dir.filePath(u"SNMP_Trap.xml"_s), "<SNMP_Trap>"));
    r = compareConfiguration(dir.path(), image);
    QVERIFY(r.error.startsWith(u"SNMP_Trap.xml: "_s));
}

// No application object is created, so these tests run without an event loop or GUI.
QTEST_APPLESS_MAIN(TestImageDecoder)
#include "tst_imagedecoder.moc"
