// The application's arrays: registers over byte pairs, object bits, and what a set may write.
#include "app/DataArrays.h"

#include <QTest>

using namespace tessaro;
using namespace tessaro::device;

// Lets SetError be a column type in sets_data.
Q_DECLARE_METATYPE(tessaro::device::SetError)

class TestDeviceValues : public QObject
{
    Q_OBJECT
private slots:
    void registers_data();
    void registers();
    void intObjects_data();
    void intObjects();
    void sets_data();
    void sets();
    void setLeavesOtherBits();
};

namespace {

// Builds an SNMPRecord for an object: Position is the index of its first byte in the array, Bit
// the first bit within that byte, and NumBits its width. The record is an Int with the flag,
// otherwise a String.
SNMPRecord record(int position, int bit, int numBits, bool isInt)
{
    SNMPRecord r;
    r.Position = uint16_t(position);
    r.Bit = uint16_t(bit);
    r.NumBits = uint16_t(numBits);
    r.Flags = isInt ? RecordFlag::Int : 0;
    return r;
}

// Answers a zeroed DataArray with `bytes` copied in from index `at`.
DataArray withBytes(int at, const QByteArray &bytes)
{
    DataArray a{};
    for (int k = 0; k < bytes.size(); ++k)
        a[std::size_t(at + k)] = uint8_t(bytes[k]);
    return a;
}

} // namespace

void TestDeviceValues::registers_data()
{
    QTest::addColumn<bool>("swap");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("bytes"); // bytes 2n and 2n+1
    QTest::addColumn<int>("value");
    // clang-format off
    QTest::addRow("byte 2n in the low half")    << false << 2   << QByteArray::fromHex("3412") << 0x1234;
    QTest::addRow("swapped: 2n in the high half") << true << 2   << QByteArray::fromHex("1234") << 0x1234;
    // Register 511 uses bytes 1022 and 1023, the last two bytes of the array.
    QTest::addRow("last register")              << false << 511 << QByteArray::fromHex("ff01") << 0x01FF;
    // clang-format on
}

void TestDeviceValues::registers()
{
    QFETCH(bool, swap);
    QFETCH(int, n);
    QFETCH(QByteArray, bytes);
    QFETCH(int, value);
    const DataArray a = withBytes(2 * n, bytes);
    // Tests the round trip both ways: reading the bytes must give the value, and setting the value
    // into a zeroed array must reproduce exactly those bytes, touching no other byte.
    QCOMPARE(int(registerValue(a, n, swap)), value);
    DataArray b{};
    setRegister(b, n, uint16_t(value), swap);
    QCOMPARE(b, a);
}

void TestDeviceValues::intObjects_data()
{
    QTest::addColumn<QByteArray>("bytes"); // from byte 10
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("numBits");
    QTest::addColumn<int>("value");
    // clang-format off
    QTest::addRow("16 bits, first byte least significant") << QByteArray::fromHex("3412")     << 0 << 16 << 0x1234;
    QTest::addRow("one bit")                               << QByteArray::fromHex("08")       << 3 << 1  << 1;
    // Bytes a5 3c at byte 10 form 0x3CA5 with the first byte least significant. Dropping the low 4
    // bits leaves 0x3CA, which is 12 bits.
    QTest::addRow("12 bits from bit 4: across a byte")     << QByteArray::fromHex("a53c")     << 4 << 12 << 0x3CA;
    QTest::addRow("31 bits: still positive")               << QByteArray::fromHex("ffffffff") << 0 << 31 << 0x7FFFFFFF;
    // Bytes fe ff ff ff form 0xFFFFFFFE, which as a 32-bit signed value is -2.
    QTest::addRow("32 bits: two's complement")             << QByteArray::fromHex("feffffff") << 0 << 32 << -2;
    // Only the low 32 of the 40 bits count: bytes 01 00 00 00 give 1, and the fifth byte 0x77 is
    // dropped.
    QTest::addRow("40 bits: the low 32")                   << QByteArray::fromHex("0100000077") << 0 << 40 << 1;
    // clang-format on
}

void TestDeviceValues::intObjects()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, bit);
    QFETCH(int, numBits);
    QFETCH(int, value);
    const DataArray a = withBytes(10, bytes);
    const ObjectValue v = readObject(a, record(10, bit, numBits, true));
    QVERIFY(v.isInt);
    QCOMPARE(v.integer, value);
}

void TestDeviceValues::sets_data()
{
    QTest::addColumn<int>("numBits");
    QTest::addColumn<bool>("isInt");
    QTest::addColumn<bool>("valueIsInt");
    QTest::addColumn<int>("integer");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SetError>("error");
    // clang-format off
    QTest::addRow("largest 8-bit value")         << 8  << true  << true  << 255 << QByteArray()     << SetError::None;
    // An 8-bit Int takes 0 to 255 and refuses negative values. At 32 bits, any int is taken, -1
    // included.
    QTest::addRow("one more: does not fit")      << 8  << true  << true  << 256 << QByteArray()     << SetError::WrongValue;
    QTest::addRow("negative")                    << 8  << true  << true  << -1  << QByteArray()     << SetError::WrongValue;
    QTest::addRow("32 bits take any INTEGER")    << 32 << true  << true  << -1  << QByteArray()     << SetError::None;
    QTest::addRow("string for an Int")           << 8  << true  << false << 0   << QByteArray("a")  << SetError::WrongType;
    QTest::addRow("integer for a String")        << 16 << false << true  << 1   << QByteArray()     << SetError::WrongType;
    // A String's length is compared with NumBits / 8 bytes: 16 bits allow "ab" but not "abc".
    QTest::addRow("string as long as the object") << 16 << false << false << 0   << QByteArray("ab") << SetError::None;
    QTest::addRow("string longer")               << 16 << false << false << 0   << QByteArray("abc") << SetError::WrongValue;
    // clang-format on
}

void TestDeviceValues::sets()
{
    QFETCH(int, numBits);
    QFETCH(bool, isInt);
    QFETCH(bool, valueIsInt);
    QFETCH(int, integer);
    QFETCH(QByteArray, bytes);
    QFETCH(SetError, error);
    ObjectValue v;
    v.isInt = valueIsInt;
    v.integer = integer;
    v.bytes = bytes;
    // Only the record's type and width and the value's kind, number and bytes decide the outcome;
    // no array is involved.
    QCOMPARE(checkSet(record(0, 0, numBits, isInt), v), error);
}

void TestDeviceValues::setLeavesOtherBits()
{
    // Bytes 1021 to 1023 all start as 0xFF.
    DataArray a = withBytes(1021, QByteArray::fromHex("ffffff"));
    ObjectValue v;
    v.isInt = true;
    v.integer = 0;
    // Bits 4 to 11 from byte 1021: the low nibble of 1021 and the high nibble of 1022 stay set.
    writeObject(a, record(1021, 4, 8, true), v);
    QCOMPARE(a[1021], uint8_t(0x0F));
    QCOMPARE(a[1022], uint8_t(0xF0));
    // An object reaching past the array: the bits outside read 0 and are never written.
    v.integer = -1;
    // 32 bits from byte 1022 would cover bytes 1022 to 1025, but only 1022 and 1023 exist. Writing
    // -1 sets those two to 0xFF, and reading the object back gives 0xFFFF because the missing high
    // bytes read 0.
    writeObject(a, record(1022, 0, 32, true), v);
    QCOMPARE(a[1023], uint8_t(0xFF));
    QCOMPARE(readObject(a, record(1022, 0, 32, true)).integer, 0xFFFF);
    // A String shorter than its object is followed by zero bytes.
    ObjectValue s;
    s.bytes = "A";
    // 24 bits is three bytes, so "A" is stored followed by two zero bytes.
    writeObject(a, record(1021, 0, 24, false), s);
    QCOMPARE(readObject(a, record(1021, 0, 24, false)).bytes, QByteArray("A\0\0", 3));
}

QTEST_APPLESS_MAIN(TestDeviceValues)
#include "tst_device_values.moc"
