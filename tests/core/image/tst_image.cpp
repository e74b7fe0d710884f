/*
 * Tests ImageBuilder end to end: the tests write ParGen.xml and SNMP_Trap.xml into a temporary
 * directory, build the 26624-byte image and read fixed offsets back. They also call
 * Write_General_Block and SNMPRecord::writeTo directly. The image is a 2048-byte general block
 * whose byte-sum checksum sits at 2044, followed by a read table at 2048 and a write table at
 * 14336, each holding 256 slots of 48 bytes. build and buildSnmp each leave the other input file
 * absent, so the tests that use them also depend on the defaults for a missing file.
 */
#include "core/image/CommImage.h"
#include "core/image/ConfigImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"
#include "core/image/ImageRows.h"

using namespace tessaro;
using namespace tessaro::test;

class TestImage : public QObject
{
    Q_OBJECT
private slots:
    void emptyConfiguration();
    void parGenWithoutKnownElements();
    void communicationFields_data();
    void communicationFields();
    void generalBlockChecksumCoversEveryByte();
    void malformedParGenBuildsNothing();
    void bankFile();
    void bankFileUnwritable();
    void snmpRecords_data();
    void snmpRecords();
    void snmpRecordAtBufferEdges_data();
    void snmpRecordAtBufferEdges();
    void snmpPacking();
    void snmpSurplusRowsHaveNoSlot();
    void malformedSnmpTrapBuildsNothing();

private:
    // With withParGen false, no file is written, and the builder sees a missing ParGen.xml rather
    // than an empty one.
    static QByteArray build(const QByteArray &parGenBody, bool withParGen = true);
    static QByteArray buildSnmp(const QByteArray &snmpTrap);
};

namespace {

// Reads a little-endian 32-bit word at the given offset. The caller must keep at + 3 inside the
// array.
uint32_t u32(const QByteArray &b, int at)
{
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

} // namespace

QByteArray TestImage::build(const QByteArray &parGenBody, bool withParGen)
{
    // The directory and everything in it are deleted when this function returns, which is after
    // image() has been copied out.
    QTemporaryDir dir;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    if (withParGen)
        if (!writeFile(parGen, "<Par_Gen>" + parGenBody + "</Par_Gen>"))
            return {};
    ImageBuilder builder;
    const Result<> built = builder.Build_Image(parGen, dir.filePath(QStringLiteral("SNMP_Trap.xml")));
    // A failed build only logs the error. The callers then notice the empty image, which the
    // malformed-input tests show is what a failed build leaves.
    if (!built.ok())
        qWarning() << built.error;
    return builder.image();
}

QByteArray TestImage::buildSnmp(const QByteArray &snmpTrap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SNMP_Trap.xml"));
    if (!writeFile(path, snmpTrap))
        return {};
    ImageBuilder builder;
    // ParGen.xml is never created here, so the general block comes from the missing-file defaults.
    const Result<> built = builder.Build_Image(dir.filePath(QStringLiteral("ParGen.xml")), path);
    if (!built.ok())
        qWarning() << built.error;
    return builder.image();
}

void TestImage::emptyConfiguration()
{
    // With neither file present, every byte is zero except for the ones listed. The word at 12 is
    // 0x2580 here but 115200 when ParGen.xml exists without known elements, so an absent file and
    // an empty one give different defaults.
    const QByteArray image = build({}, false);
    QCOMPARE(image.size(), 26624);
    const QMap<int, uint8_t> nonZero{{0, 0x48},    {1, 0xE8},   {2, 0x01},   {12, 0x80},  {13, 0x25},
                                     {16, 0x08},   {52, 0x10},  {53, 0x27},  {54, 0x11},  {55, 0x27},
                                     {56, 0x11},   {57, 0x27},  {60, 0x80},  {61, 0x25},  {64, 0x08},
                                     {131, 0xFF},  {425, 0x88}, {426, 0x06}, {429, 0xB8}, {430, 0x06},
                                     {2044, 0x7D}, {2045, 0x05}};
    for (int i = 0; i < image.size(); ++i)
        QVERIFY2(uint8_t(image[i]) == nonZero.value(i, 0), qPrintable(QStringLiteral("offset %1").arg(i)));
    // The listed bytes below 2044 add up to 1405, for example 0x48 + 0xE8 + 0x01 + 0x80 and so on,
    // which confirms that the checksum is a plain sum of bytes.
    QCOMPARE(u32(image, 2044), 1405u);
}

void TestImage::parGenWithoutKnownElements()
{
    // An existing file with no recognised element fills the general block with its defaults and
    // leaves both tables zero.
    const QByteArray image = build("<Unknown>1</Unknown>");
    QCOMPARE(image.size(), 26624);
    QCOMPARE(image.mid(40, 12), QByteArray::fromHex("c0a80005ffffff00ffffffff"));
    QCOMPARE(image.mid(440, 16), QByteArray("devicename1").leftJustified(16, '\0'));
    QCOMPARE(u32(image, 12), 115200u);
    QCOMPARE(u32(image, 60), 115200u);
    QCOMPARE(u32(image, 24), 1u);
    QCOMPARE(uint8_t(image[97]), uint8_t(0x40));
    QCOMPARE(u32(image, 116), 1024u);
    QCOMPARE(u32(image, 120), 1024u);
    QCOMPARE(u32(image, 432), 0u);
    QCOMPARE(image.mid(2044, 4), QByteArray::fromHex("aa120000"));
    // Everything past the general block is zero, so both SNMP tables are empty when SNMP_Trap.xml
    // is absent.
    QCOMPARE(image.mid(2048), QByteArray(24576, '\0'));
}

void TestImage::communicationFields_data()
{
    addCommunicationRows();
}

void TestImage::communicationFields()
{
    QFETCH(QByteArray, body);
    QFETCH(Checks, checks);
    const QByteArray image = build(body);
    QCOMPARE(image.size(), 26624);
    // Comparing spaced hex strings makes a mismatch print as readable bytes.
    for (const auto &[offset, bytes] : checks)
        QCOMPARE(image.mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

void TestImage::generalBlockChecksumCoversEveryByte()
{
    // Filling the tail with 0xFF and setting a distinctive tail word makes it visible that both
    // are copied and that both count in the checksum.
    ImageParameters p = Reset_Parameters();
    p.Tail.fill(0xFF);
    p.Tail_Word = 0x01020304;
    // Pre-filling with 0x55 lets the test check that no byte past 2047 is touched.
    QByteArray buffer(ImageLayout::BufferSize, '\x55');
    // The return value is the offset just past the block, here 0 + 2048.
    QCOMPARE(Write_General_Block(buffer, 0, ImageLayout::BufferSize - 1, p), 2048);
    // The zero reserve is written, the tail follows it.
    QCOMPARE(buffer.mid(712, 1200), QByteArray(1200, '\0'));
    QCOMPARE(buffer.mid(1912, 128), QByteArray(128, '\xFF'));
    QCOMPARE(u32(buffer, 2040), 0x01020304u);
    uint32_t sum = 0;
    for (int i = 0; i < 2044; ++i)
        sum += uint8_t(buffer[i]);
    QCOMPARE(u32(buffer, 2044), sum);
    QCOMPARE(uint8_t(buffer[2048]), uint8_t(0x55));
    // A block that would not fit below the highest index is not written.
    QCOMPARE(Write_General_Block(buffer, 34000, ImageLayout::BufferSize - 1, p), 34000);
}

void TestImage::malformedParGenBuildsNothing()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    const QString bank = dir.filePath(QStringLiteral("bin/bank.bin"));
    // A bank file left by an earlier build must survive a build that fails.
    QVERIFY(writeFile(bank, "earlier image"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")), "<Par_Gen>\n<PROFINET_IP1>\n</Par_Gen>"));
    ImageBuilder builder;
    const QString error = builder
                              .Build_Image(dir.filePath(QStringLiteral("ParGen.xml")),
                                           dir.filePath(QStringLiteral("SNMP_Trap.xml")))
                              .error;
    // The error starts with the file name, then the parser's message with its line.
    QVERIFY(error.startsWith(QStringLiteral("ParGen.xml: ")));
    QVERIFY2(error.contains(QStringLiteral("line 3")), qPrintable(error));
    QCOMPARE(builder.image().size(), 0);
    // After a failed build there is no image, so writing the bank file must fail and leave the
    // earlier file unchanged.
    QVERIFY(!builder.Write_Bank_File(dir.path()).ok());
    QCOMPARE(readFile(bank), QByteArray("earlier image"));
}

void TestImage::bankFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    const QString bank = dir.filePath(QStringLiteral("bin/bank.bin"));
    // The existing file is larger than an image. The size check below shows that it is replaced,
    // not overwritten in place.
    QVERIFY(writeFile(bank, QByteArray(40000, 'x')));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                      "<Par_Gen><SNMP_Contact>ops</SNMP_Contact></Par_Gen>"));
    QByteArray first;
    // Two independent builders must produce identical files, so the output depends only on the
    // input files.
    for (int run = 0; run < 2; ++run) {
        ImageBuilder builder;
        QVERIFY(builder
                    .Build_Image(dir.filePath(QStringLiteral("ParGen.xml")),
                                 dir.filePath(QStringLiteral("SNMP_Trap.xml")))
                    .ok());
        QVERIFY(builder.Write_Bank_File(dir.path()).ok());
        const QByteArray written = readFile(bank);
        QCOMPARE(written.size(), 26624);
        QCOMPARE(written, builder.image());
        if (run == 0)
            first = written;
        else
            QCOMPARE(written, first);
    }
    // A changed setting changes the general block and its checksum, not the tables block.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                      "<Par_Gen><SNMP_Contact>ops2</SNMP_Contact></Par_Gen>"));
    ImageBuilder builder;
    QVERIFY(builder
                .Build_Image(dir.filePath(QStringLiteral("ParGen.xml")),
                             dir.filePath(QStringLiteral("SNMP_Trap.xml")))
                .ok());
    // A longer contact changes the general block and therefore its checksum, while the tables are
    // identical because SNMP_Trap.xml is absent in both builds.
    QVERIFY(builder.image().left(2048) != first.left(2048));
    QVERIFY(builder.image().mid(2044, 4) != first.mid(2044, 4));
    QCOMPARE(builder.image().mid(2048), first.mid(2048));
}

void TestImage::bankFileUnwritable()
{
    // Building still succeeds without input files, and only writing fails, because Write_Bank_File
    // writes into a bin folder that does not exist here.
    QTemporaryDir dir; // no bin folder
    ImageBuilder builder;
    QVERIFY(builder
                .Build_Image(dir.filePath(QStringLiteral("ParGen.xml")),
                             dir.filePath(QStringLiteral("SNMP_Trap.xml")))
                .ok());
    const WriteResult r = builder.Write_Bank_File(dir.path());
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QStringLiteral("bank.bin")));
}

void TestImage::snmpRecords_data()
{
    addSnmpRecordRows();
}

void TestImage::snmpRecords()
{
    QFETCH(QByteArray, readRow);
    QFETCH(QByteArray, writeRow);
    QFETCH(QByteArray, readRecord);
    QFETCH(QByteArray, writeRecord);
    // Both tables get one enabled row, so each table's count is 1 and the record lands in slot 0.
    const QByteArray image = buildSnmp("<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" " + readRow +
                                       "/></SNMP_Trap_Read><SNMP_Trap_Write><row Enable=\"Y\" " + writeRow +
                                       "/></SNMP_Trap_Write></SNMP_Trap>");
    QCOMPARE(image.size(), 26624);
    QCOMPARE(image.mid(2048, 48).toHex(' '), readRecord.toHex(' '));
    QCOMPARE(image.mid(14336, 48).toHex(' '), writeRecord.toHex(' '));
    // The counts of 1 and 1 are followed by two words 12288 bytes apart, matching the gap between
    // the table offsets 2048 and 14336.
    QCOMPARE(image.mid(416, 16), QByteArray::fromHex("010000000100000000880600 00b80600"));
}

void TestImage::snmpRecordAtBufferEdges_data()
{
    QTest::addColumn<int>("at");      // where the record is written in a 100-byte buffer
    QTest::addColumn<int>("from");    // the first byte of the buffer it reaches
    QTest::addColumn<int>("skipped"); // record bytes that fall before the buffer
    QTest::addColumn<int>("length");  // record bytes inside the buffer
    // clang-format off
    QTest::addRow("inside")           << 10  << 10 << 0 << 48;
    QTest::addRow("over the end")     << 80  << 80 << 0 << 20;
    // At -8, the first 8 record bytes fall before the buffer, and bytes 8 to 47 land at 0 to 39.
    QTest::addRow("before the start") << -8  << 0  << 8 << 40;
    QTest::addRow("past the end")     << 100 << 0  << 0 << 0;
    // A record ending exactly at offset 0, or starting at the buffer's size, writes nothing.
    QTest::addRow("far before")       << -48 << 0  << 0 << 0;
    // clang-format on
}

void TestImage::snmpRecordAtBufferEdges()
{
    QFETCH(int, at);
    QFETCH(int, from);
    QFETCH(int, skipped);
    QFETCH(int, length);
    SNMPRecord r;
    r.Position = 0x0102;
    r.Bit = 0x0304;
    r.NumBits = 0x0506;
    r.Conversion = 7;
    r.Flags = 8;
    r.Time = 0x090A0B0C;
    r.Community = {'c', 'o', 'm', 'm', 'u', 'n', 'i', 't', 'y', '1', '2', '3', '4', '5', '6', '7'};
    r.Description = {'d', 'e', 's', 'c', 'r'};
    r.IP = 0x11223344;
    // The record layout is Position, Bit and NumBits as 16-bit little-endian values, one byte each
    // for Conversion and Flags, Time as 32 bits, then the 16-byte community, which a 16-character
    // value fills with no terminator, the zero-padded description and the 32-bit address.
    const QByteArray record = QByteArray::fromHex("020104030605 0708 0c0b0a09") + "community1234567" +
                              QByteArray("descr").leftJustified(16, '\0') + QByteArray::fromHex("44332211");
    QByteArray buffer(100, '\xAA');
    r.writeTo(buffer, at);
    QByteArray expected(100, '\xAA');
    // replace() with a length of zero leaves the expected buffer unchanged, which covers the rows
    // where nothing is written.
    expected.replace(from, length, record.mid(skipped, length));
    QCOMPARE(buffer.toHex(' '), expected.toHex(' '));
}

void TestImage::snmpPacking()
{
    // Only rows whose Enable is Y or y are packed, into consecutive slots. Rows with N or with no
    // Enable attribute take no slot. The comment after the root element does not stop parsing.
    const QByteArray image = buildSnmp("<SNMP_Trap><SNMP_Trap_Read>"
                                       "<row Enable=\"Y\" Community_Name=\"one\"/>"
                                       "<row Enable=\"N\" Community_Name=\"two\"/>"
                                       "<row Community_Name=\"missing enable\"/>"
                                       "<row Enable=\"y\" Community_Name=\"three\"/>"
                                       "</SNMP_Trap_Read><SNMP_Trap_Write>"
                                       "<row Enable=\"N\" Community_Name=\"w\"/>"
                                       "</SNMP_Trap_Write></SNMP_Trap><!--SW_VERSION = 1.202-->");
    QCOMPARE(u32(image, 416), 2u);
    QCOMPARE(u32(image, 420), 0u);
    QCOMPARE(image.mid(2048 + 12, 3), QByteArray("one"));
    QCOMPARE(image.mid(2048 + 48 + 12, 5), QByteArray("three"));
    // Nothing is written after the two used read slots, and the write table stays zero because its
    // only row is disabled.
    QCOMPARE(image.mid(2048 + 96, 26624 - 2048 - 96), QByteArray(26624 - 2048 - 96, '\0'));
    // An empty table file: addresses set, no slot used.
    const QByteArray empty = buildSnmp("<SNMP_Trap><SNMP_Trap_Read/><SNMP_Trap_Write/></SNMP_Trap>");
    // With empty tables, both counts are zero, while both table words are still written.
    QCOMPARE(empty.mid(416, 16), QByteArray::fromHex("00000000000000000088060000b80600"));
    QCOMPARE(empty.mid(2048), QByteArray(24576, '\0'));
}

void TestImage::snmpSurplusRowsHaveNoSlot()
{
    QByteArray xml = "<SNMP_Trap><SNMP_Trap_Read>";
    for (int i = 0; i < 300; ++i)
        xml += "<row Enable=\"Y\" Community_Name=\"c" + QByteArray::number(i) + "\"/>";
    xml += "</SNMP_Trap_Read></SNMP_Trap>";
    const QByteArray image = buildSnmp(xml);
    QCOMPARE(image.size(), 26624);
    // The count stops at 256, the last slot holds row 255, and rows 256 to 299 are dropped.
    QCOMPARE(u32(image, 416), 256u);
    QCOMPARE(image.mid(2048 + 255 * 48 + 12, 4), QByteArray("c255"));
    // The surplus read rows do not spill into the write table.
    QCOMPARE(image.mid(14336), QByteArray(12288, '\0'));
}

void TestImage::malformedSnmpTrapBuildsNothing()
{
    QTemporaryDir dir;
    // The document is cut off inside SNMP_Trap_Read, so parsing fails before any table is filled.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("SNMP_Trap.xml")), "<SNMP_Trap><SNMP_Trap_Read>"));
    ImageBuilder builder;
    const QString error = builder
                              .Build_Image(dir.filePath(QStringLiteral("ParGen.xml")),
                                           dir.filePath(QStringLiteral("SNMP_Trap.xml")))
                              .error;
    QVERIFY(error.startsWith(QStringLiteral("SNMP_Trap.xml: ")));
    // A failure in the second file still leaves no image, even though ParGen.xml was handled
    // first, from its missing-file defaults.
    QCOMPARE(builder.image().size(), 0);
}

QTEST_APPLESS_MAIN(TestImage)
#include "tst_image.moc"
