/*
 * Tests the bit maps built from the access table. readArrayMap and writeArrayMap turn enabled rows
 * into spans over the 1024-byte array, count how many spans claim each bit, and list each
 * overlapping pair with the first byte they share. nextFreePosition gives the first byte after one
 * row's object. An Int covers NumBits bits starting at Position*8+Bit, and a String covers NumBits
 * whole bytes. Mapping stops at the first blank community, and disabled rows or rows with an
 * unreadable size get no span.
 */
#include "core/snmp/DataMap.h"

#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestDataMap : public QObject
{
    Q_OBJECT
private slots:
    void overlaps_data();
    void overlaps();
    void claimsAndTableEnd();
    void nextFree_data();
    void nextFree();
};

namespace {

// A read row from "Type Position Bit Size", enabled, with a community.
SNMPReadRow row(const QString &fields)
{
    const QStringList p = fields.split(u' ');
    SNMPReadRow r;
    r.Enable = u"Y"_s;
    r.Community_Name = u"Public"_s;
    r.Type = p.at(0);
    r.Position = p.at(1);
    r.Bit = p.at(2);
    r.NumBits = p.at(3);
    return r;
}

} // namespace

void TestDataMap::overlaps_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("found"); // "rowA-rowB@byte ..."
    // clang-format off
    QTest::addRow("apart")                        << QStringList{u"Int 0 0 16"_s, u"Int 2 0 16"_s}              << u""_s;
    // Eight bits from byte 0, bit 4 cover bits 4 to 11, reaching row 2's bit 8 in byte 1.
    QTest::addRow("int runs into the next byte")  << QStringList{u"Int 0 4 8"_s, u"Int 1 0 1"_s}                << u"1-2@1"_s;
    QTest::addRow("int ends just before")         << QStringList{u"Int 0 4 12"_s, u"Int 2 0 8"_s}               << u""_s;
    // Twelve bits from bit 4 end at bit 15, the last bit of byte 1; thirteen bits reach bit 16,
    // the first bit of byte 2.
    QTest::addRow("int ends on the shared bit")   << QStringList{u"Int 0 4 13"_s, u"Int 2 0 8"_s}               << u"1-2@2"_s;
    QTest::addRow("bits side by side in a byte")  << QStringList{u"Int 5 0 3"_s, u"Int 5 3 5"_s}                << u""_s;
    QTest::addRow("bits sharing one bit")         << QStringList{u"Int 5 0 4"_s, u"Int 5 3 5"_s}                << u"1-2@5"_s;
    // Four bytes from byte 10 cover bytes 10 to 13, which includes the Int at byte 12.
    QTest::addRow("string covers an int")         << QStringList{u"String 10 0 4"_s, u"Int 12 6 2"_s}           << u"1-2@12"_s;
    QTest::addRow("string after a long int")      << QStringList{u"Int 10 0 64"_s, u"String 18 0 2"_s}          << u""_s;
    // Sixty-four bits from byte 10, bit 0 cover bytes 10 to 17; starting at bit 1 spills into byte
    // 18.
    QTest::addRow("string inside a long int")     << QStringList{u"Int 10 1 64"_s, u"String 18 0 2"_s}          << u"1-2@18"_s;
    // Pairs are named in row order, and the byte reported is the first one shared: the String
    // covers bytes 16 to 23 and the Int starts at byte 20.
    QTest::addRow("later row first in the array") << QStringList{u"Int 20 0 8"_s, u"String 16 0 8"_s}          << u"1-2@20"_s;
    // Every overlapping pair is listed, ordered by the first row and then the second.
    QTest::addRow("three on one byte")            << QStringList{u"Int 7 0 8"_s, u"Int 7 2 1"_s, u"Int 6 0 16"_s} << u"1-2@7 1-3@7 2-3@7"_s;
    // Nine bits from bit 0 end at bit 8, just before row 2's bit 9. Read as a String, the same row
    // would cover 9 bytes and overlap.
    QTest::addRow("type in lower case is int")    << QStringList{u"int 0 0 9"_s, u"Int 1 1 1"_s}                << u""_s;
    QTest::addRow("size unreadable: no span")     << QStringList{u"Int 0 0 x"_s, u"Int 0 0 8"_s}                << u""_s;
    // clang-format on
}

void TestDataMap::overlaps()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, found);
    AccessTable t;
    for (int i = 0; i < rows.size(); ++i)
        t.read[std::size_t(i)] = row(rows.at(i));
    QStringList got;
    for (const SpanOverlap &o : readArrayMap(t).overlaps)
        got << u"%1-%2@%3"_s.arg(o.rowA).arg(o.rowB).arg(o.byte);
    QCOMPARE(got.join(u' '), found);
}

void TestDataMap::claimsAndTableEnd()
{
    AccessTable t;
    t.write[0] = {u"Y"_s, u"Private"_s, u"Int"_s, u"0"_s, u"6"_s, u"4"_s, u"a"_s, {}, {}};
    t.write[1] = {u"N"_s, u"Private"_s, u"Int"_s, u"0"_s, u"7"_s, u"4"_s, u"b"_s, {}, {}}; // disabled
    t.write[2] = {u"Y"_s, u"Private"_s, u"Int"_s, u"1"_s, u"1"_s, u"1"_s, u"c"_s, {}, {}};
    t.write[3] = {u"Y"_s, u"Private"_s, u"Int"_s, u"1023"_s, u"0"_s, u"64"_s, u"d"_s, {}, {}};
    // Row 1 covers bits 6 to 9 and row 3 covers bit 9, so they overlap in byte 1. Row 2 is
    // disabled, leaving 3 spans: rows 1, 3 and 4.
    t.write[4] = {u"Y"_s, u" "_s, u"Int"_s, u"0"_s, u"0"_s, u"8"_s, u"e"_s, {}, {}}; // the table ends here
    t.write[5] = {u"Y"_s, u"Private"_s, u"Int"_s, u"0"_s, u"0"_s, u"8"_s, u"f"_s, {}, {}};
    const ArrayMap map = writeArrayMap(t);
    QCOMPARE(map.spans.size(), 3);
    // Row 3 starts at bit 1*8+1 = 9 and is one bit long.
    QCOMPARE(map.spans.at(1), (ObjectSpan{3, 9, 1, u"c"_s}));
    QCOMPARE(map.overlaps, (QList<SpanOverlap>{{1, 3, 1}}));
    QCOMPARE(map.claims[5], uint8_t(0));
    QCOMPARE(map.claims[6], uint8_t(1));
    QCOMPARE(map.claims[9], uint8_t(2));
    QCOMPARE(map.claims[10], uint8_t(0));
    // A span past the array claims what lies inside it.
    QCOMPARE(map.claims[ArrayBits - 1], uint8_t(1));
    // No read row has a community, so the read map is empty.
    QVERIFY(readArrayMap(t).spans.isEmpty());
}

void TestDataMap::nextFree_data()
{
    QTest::addColumn<QString>("above"); // "Type Position Bit Size"
    QTest::addColumn<int>("next");      // -1: none
    // clang-format off
    QTest::addRow("int 16 from byte 4")          << u"Int 4 0 16"_s     << 6;
    QTest::addRow("int 1 bit")                   << u"Int 4 0 1"_s      << 5;
    // Eight bits from bit 1 cover bits 33 to 40 and touch byte 5, giving 6; seven bits end at bit
    // 39, which fills byte 4 and gives 5.
    QTest::addRow("int 8 from bit 1")            << u"Int 4 1 8"_s      << 6;
    QTest::addRow("int 7 from bit 1 fills byte") << u"Int 4 1 7"_s      << 5;
    QTest::addRow("int 64")                      << u"INT 0 0 64"_s     << 8;
    // A String's end is Position plus its size in bytes: 100 + 16 = 116.
    QTest::addRow("string of 16 bytes")          << u"String 100 0 16"_s << 116;
    // The leading blank splits into an empty Type, which is sized as a String: 3 + 2 = 5.
    QTest::addRow("empty type is a string")      << u" 3 0 2"_s         << 5;
    QTest::addRow("no size")                     << u"Int 4 0 x"_s      << -1;
    QTest::addRow("no position")                 << u"Int x 0 8"_s      << -1;
    QTest::addRow("size 0")                      << u"Int 4 0 0"_s      << -1;
    // An object ending at the array's end yields 1024, one past the last byte, not nothing.
    QTest::addRow("last object ends the array")  << u"String 1008 0 16"_s << 1024;
    // clang-format on
}

void TestDataMap::nextFree()
{
    QFETCH(QString, above);
    QFETCH(int, next);
    const QStringList p = above.split(u' ');
    QCOMPARE(nextFreePosition(p.at(0), p.at(1), p.at(2), p.at(3)).value_or(-1), next);
}

QTEST_APPLESS_MAIN(TestDataMap)
#include "tst_datamap.moc"
