/*
 * Checks the helpers behind the language picker. They split a list of language files into pages of
 * six slots, turn those pages, list the .lng files a folder offers in case-blind order, derive a
 * language name from a file name, and choose the flag picture to show. The list and flag cases
 * build their files in a temporary folder with writeFile from the shared test helpers.
 */
#include "core/text/LanguagePages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

class TestLanguagePages : public QObject
{
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void turning_data();
    void turning();
    void languageList_data();
    void languageList();
    void caseBlindOrder();
    void flag_data();
    void flag();
};

void TestLanguagePages::pages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    // clang-format off
    //                                       count page pages first slots prev   next
    QTest::addRow("13 files, page 1")     << 13 << 1 << 3 << 0  << 6 << false << true;
    QTest::addRow("13 files, page 2")     << 13 << 2 << 3 << 6  << 6 << true  << true;
    QTest::addRow("13 files, page 3")     << 13 << 3 << 3 << 12 << 1 << true  << false;
    QTest::addRow("exactly six")          << 6  << 1 << 1 << 0  << 6 << false << false;
    QTest::addRow("seven, second page")   << 7  << 2 << 2 << 6  << 1 << true  << false;
    QTest::addRow("twelve, second page")  << 12 << 2 << 2 << 6  << 6 << true  << false;
    QTest::addRow("one file")             << 1  << 1 << 1 << 0  << 1 << false << false;
    // No file: page 1 of 0, the previous button hidden, the next one shown (and doing nothing).
    QTest::addRow("no file")              << 0  << 1 << 0 << 0  << 0 << false << true;
    // clang-format on
}

void TestLanguagePages::pages()
{
    QFETCH(int, count);
    QFETCH(int, page);
    QFETCH(int, pageCount);
    QFETCH(int, first);
    QFETCH(int, slotCount);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    // The whole LanguagePage is compared, so every field must match.
    QCOMPARE(languagePage(count, page), (LanguagePage{page, pageCount, first, slotCount, prev, next}));
}

void TestLanguagePages::turning_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("to");
    // clang-format off
    QTest::addRow("next")               << 1 << 3 << true  << 2;
    QTest::addRow("next on last page")  << 3 << 3 << true  << 3;
    QTest::addRow("next without files") << 1 << 0 << true  << 1;
    QTest::addRow("previous")           << 3 << 3 << false << 2;
    QTest::addRow("previous on first")  << 1 << 3 << false << 1;
    // clang-format on
}

void TestLanguagePages::turning()
{
    QFETCH(int, page);
    QFETCH(int, pageCount);
    QFETCH(bool, forward);
    QFETCH(int, to);
    QCOMPARE(turnPage(page, pageCount, forward), to);
}

void TestLanguagePages::languageList_data()
{
    // Entries: "name" a plain file, "ro:name" a read-only file, "dir:name" a folder,
    // "link:name" a symbolic link to a plain file.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("offered");
    // clang-format off
    QTest::addRow("sorted without regard to case")
        << QStringList{u"italiano.lng"_s, u"English.lng"_s, u"Deutsch.lng"_s, u"español.lng"_s}
        << QStringList{u"Deutsch.lng"_s, u"English.lng"_s, u"español.lng"_s, u"italiano.lng"_s};
    QTest::addRow("read-only left out")
        << QStringList{u"English.lng"_s, u"ro:Locked.lng"_s}
        << QStringList{u"English.lng"_s};
    QTest::addRow("folders and links left out")
        << QStringList{u"English.lng"_s, u"dir:Folder.lng"_s, u"link:Linked.lng"_s}
        << QStringList{u"English.lng"_s};
    // Only the exact suffix .lng on a non-empty base name counts. .bmp, .txt and .lng.bak files
    // are left out, and so is a file named just .lng, while .Hidden.lng is offered.
    QTest::addRow("other files left out")
        << QStringList{u"English.lng"_s, u"English.bmp"_s, u"notes.txt"_s, u"English.lng.bak"_s, u".lng"_s}
        << QStringList{u"English.lng"_s};
    QTest::addRow("hidden file offered")
        << QStringList{u".Hidden.lng"_s}
        << QStringList{u".Hidden.lng"_s};
    QTest::addRow("no file")
        << QStringList{}
        << QStringList{};
#ifndef Q_OS_WIN
    // The loader opens "<name>.lng" exactly: another spelling of the suffix could not be loaded.
    QTest::addRow("suffix in capitals left out")
        << QStringList{u"English.lng"_s, u"Shout.LNG"_s}
        << QStringList{u"English.lng"_s};
#endif
    // clang-format on
}

void TestLanguagePages::languageList()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, offered);
    QTemporaryDir dir;
    const QDir d(dir.path());
    for (const QString &entry : entries) {
        // The text before the last colon is the kind, which is empty for a plain file; the text
        // after it is the entry's name.
        const QString kind = entry.section(u':', 0, -2);
        const QString path = d.filePath(entry.section(u':', -1));
        if (kind == u"dir") {
            QVERIFY(d.mkdir(entry.section(u':', -1)));
            continue;
        }
        if (kind == u"link") {
            // The link points at target.dat, a plain file that is not offered itself because its
            // suffix is not .lng.
            QVERIFY(writeFile(d.filePath(u"target.dat"_s), "STR0 = x\n"));
            QVERIFY(QFile::link(d.filePath(u"target.dat"_s), path));
            continue;
        }
        QVERIFY(writeFile(path, "STR0 = x\n"));
        // The permissions are set to owner and group read only, so the owner loses write
        // permission and the file is left out.
        if (kind == u"ro")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    QCOMPARE(tessaro::languageList(dir.path()), offered);
}

void TestLanguagePages::caseBlindOrder()
{
    QStringList names{u"b.lng"_s, u"B.lng"_s, u"a.lng"_s, u"Français.lng"_s, u"Español.lng"_s, u"A.lng"_s};
    // Names that differ only in case come out with the upper-case one first, whatever the input
    // order: b.lng came before B.lng, yet B.lng is first.
    sortLanguagesCaseBlind(names);
    QCOMPARE(names, (QStringList{u"A.lng"_s, u"a.lng"_s, u"B.lng"_s, u"b.lng"_s, u"Español.lng"_s,
                                 u"Français.lng"_s}));
    // languageName drops the .lng suffix and keeps non-ASCII letters.
    QCOMPARE(languageName(u"Français.lng"_s), u"Français"_s);
}

void TestLanguagePages::flag_data()
{
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::addRow("own flag")                << QStringList{u"Italiano.bmp"_s, u"DefaultFlag.bmp"_s} << u"Italiano.bmp"_s;
    QTest::addRow("default flag")            << QStringList{u"DefaultFlag.bmp"_s}                   << u"DefaultFlag.bmp"_s;
    QTest::addRow("no flag")                 << QStringList{}                                       << QString();
    QTest::addRow("another language's flag") << QStringList{u"Deutsch.bmp"_s}                       << QString();
    // clang-format on
}

void TestLanguagePages::flag()
{
    QFETCH(QStringList, pictures);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    for (const QString &p : pictures)
        QVERIFY(writeFile(QDir(dir.path()).filePath(p), "BM"));
    const QString path = flagPicture(dir.path(), u"Italiano"_s);
    QCOMPARE(QFileInfo(path).fileName(), shown);
}

QTEST_GUILESS_MAIN(TestLanguagePages)
#include "tst_languagepages.moc"
