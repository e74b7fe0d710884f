/*
 * Checks the DeviceProtocol datagram codec, its region-name and number parsers, and its CRC-32,
 * using Qt Test data-driven slots. Encoding is compared byte for byte with a fixed hex string, and
 * decoding must then restore every field. Malformed rows only require decode to give an empty
 * result. Region rows list the expected fields plus the canonical name that regionName prints
 * back, and number rows use -1 where parseNumber must refuse. Each slot stands alone and shares no
 * state.
 */
#include "core/update/DeviceProtocol.h"

#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;
namespace P = DeviceProtocol;

class TestDeviceProtocol : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void malformed_data();
    void malformed();
    void regions_data();
    void regions();
    void numbers_data();
    void numbers();
    void crc32();
};

void TestDeviceProtocol::roundTrip()
{
    P::Datagram d;
    d.answer = true;
    d.command = P::WriteRegister;
    d.sequence = 0xABCD;
    d.status = P::Locked;
    // The explicit length 5 keeps the leading and inner zero bytes, which the plain C-string
    // constructor would stop at.
    d.payload = QByteArray("\x00\x07\x81\x00\x01", 5);
    const QByteArray bytes = P::encode(d);
    // The expected bytes form a 12-byte header followed by the payload: four magic bytes, one flag
    // byte (0x80 here, with answer set), the command, the sequence big-endian (0xABCD gives abcd),
    // the status, a zero reserved byte, then the payload length big-endian (5 gives 0005).
    QCOMPARE(bytes.toHex(), QByteArray("54584342") + "800b" + "abcd" + "0400" + "0005" + "0007810001");
    const auto back = P::decode(bytes);
    QVERIFY(back);
    QCOMPARE(back->answer, true);
    QCOMPARE(back->command, quint8(P::WriteRegister));
    QCOMPARE(back->sequence, quint16(0xABCD));
    QCOMPARE(back->status, quint8(P::Locked));
    QCOMPARE(back->payload, d.payload);
}

void TestDeviceProtocol::malformed_data()
{
    QTest::addColumn<QByteArray>("hex");
    // clang-format off
    QTest::addRow("TFTP write request")   << QByteArray("000262616e6b322f300000");
    // Eleven bytes, one short of the 12-byte header.
    QTest::addRow("header cut short")     << QByteArray("5458434200010001000000");
    // The length field says 2 but only one payload byte follows; the next row says 1 with two
    // following, so the length must match the bytes exactly.
    QTest::addRow("payload shorter")      << QByteArray("545843420001000100000002aa");
    QTest::addRow("payload longer")       << QByteArray("545843420001000100000001aabb");
    // The byte after the magic carries the flags, and 0x01 is not the answer bit, so it is
    // refused.
    QTest::addRow("unknown flag bits")    << QByteArray("545843420101000100000000");
    // The byte after the status is reserved and must be zero.
    QTest::addRow("reserved byte set")    << QByteArray("545843420001000100010000");
    // A length of 0x0201 is 513, one over the 512 limit, and it is refused before any payload is
    // looked for.
    QTest::addRow("payload over 512")     << QByteArray("545843420001000100000201");
    // clang-format on
}

void TestDeviceProtocol::malformed()
{
    QFETCH(QByteArray, hex);
    QVERIFY(!P::decode(QByteArray::fromHex(hex)));
}

void TestDeviceProtocol::regions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("memoryType");
    QTest::addColumn<int>("bank");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<qint64>("length"); // -1: none
    QTest::addColumn<QString>("canonical");
    // clang-format off
    QTest::addRow("image write")       << u"bank2/0x68000"_s        << true  << 0 << 2 << 0x68000u << qint64(-1)    << u"bank2/0x68000"_s;
    // Lengths are printed back in hex as well: 26624 becomes 0x6800.
    QTest::addRow("image read")        << u"bank2/0x68000/26624"_s  << true  << 0 << 2 << 0x68000u << qint64(26624) << u"bank2/0x68000/0x6800"_s;
    // Rows with memory type 0 print no mem part, so only a nonzero type gets the prefix in the
    // canonical name.
    QTest::addRow("memory type")       << u"mem1/bank1/0x8000"_s    << true  << 1 << 1 << 0x8000u  << qint64(-1)    << u"mem1/bank1/0x8000"_s;
    // Decimal 32768 is accepted and printed as 0x8000.
    QTest::addRow("decimal address")   << u"bank1/32768"_s          << true  << 0 << 1 << 0x8000u  << qint64(-1)    << u"bank1/0x8000"_s;
    QTest::addRow("leading slash")     << u"/bank1/0"_s             << false << 0 << 0 << 0u       << qint64(-1)    << QString();
    QTest::addRow("path climbing")     << u"bank1/../0"_s           << false << 0 << 0 << 0u       << qint64(-1)    << QString();
    QTest::addRow("no address")        << u"bank1"_s                << false << 0 << 0 << 0u       << qint64(-1)    << QString();
    QTest::addRow("signed number")     << u"bank1/-4"_s             << false << 0 << 0 << 0u       << qint64(-1)    << QString();
    // 0x100000000 is 2^32, one past the 32-bit address range.
    QTest::addRow("over 32 bits")      << u"bank1/0x100000000"_s    << false << 0 << 0 << 0u       << qint64(-1)    << QString();
    // Banks fit one byte, so 256 is refused.
    QTest::addRow("bank over 255")     << u"bank256/0"_s            << false << 0 << 0 << 0u       << qint64(-1)    << QString();
    QTest::addRow("extra part")        << u"bank1/0/1/2"_s          << false << 0 << 0 << 0u       << qint64(-1)    << QString();
    // clang-format on
}

void TestDeviceProtocol::regions()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    const auto r = P::parseRegion(name);
    QCOMPARE(bool(r), valid);
    if (!valid)
        return;
    QFETCH(int, memoryType);
    QFETCH(int, bank);
    QFETCH(quint32, address);
    QFETCH(qint64, length);
    QFETCH(QString, canonical);
    QCOMPARE(r->memoryType, memoryType);
    QCOMPARE(r->bank, bank);
    QCOMPARE(r->address, address);
    // A region without a length maps to -1, so rows with and without a length share one column.
    QCOMPARE(r->length ? qint64(*r->length) : qint64(-1), length);
    QCOMPARE(P::regionName(*r), canonical);
}

void TestDeviceProtocol::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value"); // -1: not a number
    // clang-format off
    QTest::addRow("job hex")        << u"0x7FF00"_s     << qint64(0x7FF00);
    QTest::addRow("upper X")        << u"0X0b"_s        << qint64(11);
    QTest::addRow("decimal")        << u"2008"_s        << qint64(2008);
    // 0xFFFFFFFF is the largest value accepted; the decimal row 4294967296 is one more and must
    // fail.
    QTest::addRow("largest")        << u"0xFFFFFFFF"_s  << qint64(0xFFFFFFFF);
    // A null string is not a number.
    QTest::addRow("empty")          << QString()        << qint64(-1);
    QTest::addRow("bare 0x")        << u"0x"_s          << qint64(-1);
    QTest::addRow("blank inside")   << u"20 08"_s       << qint64(-1);
    QTest::addRow("plus sign")      << u"+5"_s          << qint64(-1);
    QTest::addRow("hex letter")     << u"0x5G"_s        << qint64(-1);
    QTest::addRow("too large")      << u"4294967296"_s  << qint64(-1);
    // clang-format on
}

void TestDeviceProtocol::numbers()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    const auto n = P::parseNumber(text);
    QCOMPARE(n ? qint64(*n) : qint64(-1), value);
}

void TestDeviceProtocol::crc32()
{
    // "123456789" is the standard CRC-32 check input and 0xCBF43926 its standard result; the empty
    // input must give 0.
    QCOMPARE(P::crc32("123456789"), 0xCBF43926u);
    QCOMPARE(P::crc32({}), 0u);
}

QTEST_APPLESS_MAIN(TestDeviceProtocol)
#include "tst_deviceprotocol.moc"
