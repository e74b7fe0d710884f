// The data map after one edit of a full table (256 read and 256 write rows): the edit through the
// editor, the map handed the new rows, the spans, overlaps and claims worked out and the view painted
// (offscreen). Goal: within one frame, 16 ms.
#include "Fixture.h"
#include "core/snmp/AccessEditor.h"
#include "core/text/TextTable.h"
#include "ui/snmp/DataMapView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>

using namespace tessaro;

class BenchDataMap : public QObject
{
    Q_OBJECT
private slots:
    void editThenRedraw();
    void mapsOnly();
};

void BenchDataMap::editThenRedraw()
{
    TextTable texts;
    texts.Load_Default_Lang();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SNMP_Trap.xml"));
    QVERIFY(saveAccessTable(bench::fullTable(), path).ok());
    AccessEditor editor(texts);
    QVERIFY(editor.load(path).ok());
    DataMapView view(texts, nullptr);
    view.resize(view.sizeHint());
    QPixmap canvas(view.size());
    int i = 0;
    QBENCHMARK
    {
        // One keystroke's worth: a Position typed, the map handed the rows and drawn.
        ++i;
        editor.setCell(AccessPage::Read, 8, 1 + i % 256, QString::number(i % 1000));
        view.setTable(editor.table());
        view.render(&canvas);
    }
}

void BenchDataMap::mapsOnly()
{
    const AccessTable table = bench::fullTable();
    QBENCHMARK
    {
        const ArrayMap read = readArrayMap(table), write = writeArrayMap(table);
        QVERIFY(read.spans.size() + write.spans.size() > 0);
    }
}

QTEST_MAIN(BenchDataMap)
#include "bench_datamap.moc"
