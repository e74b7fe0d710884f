// Configuration archives: a round trip keeps every byte, and each hostile archive is refused with its
// reason before anything is written.
#include "core/shell/ConfigArchive.h"
#include "core/shell/ShellTexts.h"
#include "core/text/TextTable.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::ShellText;
using namespace Qt::StringLiterals;

namespace {

// One entry of a hand-made archive: its name, its bytes, its Unix mode (0: none recorded) and
// whether it is packed.
struct Entry
{
    QByteArray name;
    QByteArray data;
    quint32 mode = 0100644;
    bool deflate = true;
};

// An archive made with libzip as any zip tool would make it, so that the entries can be anything.
QByteArray makeZip(const QList<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const Entry &e : entries) {
        zip_int64_t index = -1;
        if (e.name.endsWith('/')) {
            index = zip_dir_add(z, e.name.chopped(1).constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *src = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
            index = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(z, zip_uint64_t(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
        }
        if (e.mode)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, e.mode << 16);
    }
    zip_close(z);
    zip_stat_t st;
    zip_source_stat(buffer, &st);
    zip_source_open(buffer);
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

const QByteArray kParGen = "<Par_Gen><IP_ADDRESS1>192</IP_ADDRESS1></Par_Gen><!--SW_VERSION = 1.000-->";
const QByteArray kSnmpTrap = "<SNMP_Trap><SNMP_Trap_Read></SNMP_Trap_Read><SNMP_Trap_Write></SNMP_Trap_Write>"
                             "</SNMP_Trap><!--SW_VERSION = 1.202-->";

// Every file and folder below `dir`, with the files' bytes.
QMap<QString, QByteArray> tree(const QString &dir)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = QDir(dir).relativeFilePath(info.filePath());
        found.insert(rel, info.isDir() ? QByteArray("<folder>") : readFile(info.filePath()));
    }
    return found;
}

} // namespace

class TestConfigArchive : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTripKeepsEveryByte();
    void hostileArchiveRefused_data();
    void hostileArchiveRefused();
    void importUnderAnotherName();
    void clashingNameRefused();
    void refusalMessages();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_projects;
};

void TestConfigArchive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_projects = m_dir->filePath(QStringLiteral("PROJECTS"));
    QVERIFY(QDir().mkpath(m_projects + QStringLiteral("/Plant A/bin")));
    QVERIFY(QDir().mkpath(m_projects + QStringLiteral("/Plant A/notes/empty")));
    QVERIFY(writeFile(m_projects + QStringLiteral("/Plant A/ParGen.xml"), kParGen));
    QVERIFY(writeFile(m_projects + QStringLiteral("/Plant A/SNMP_Trap.xml"), kSnmpTrap));
    QVERIFY(writeFile(m_projects + QStringLiteral("/Plant A/bin/bank.bin"), randomBytes(26624)));
    QVERIFY(writeFile(m_projects + QStringLiteral("/Plant A/notes/wiring ü.txt"), "terminal 3 is B-\n"));
    QVERIFY(writeFile(m_projects + QStringLiteral("/Plant A/.hidden"), "kept too"));
}

void TestConfigArchive::roundTripKeepsEveryByte()
{
    const QString archive = m_dir->filePath(QStringLiteral("plant.cx9137"));
    QVERIFY(exportConfiguration(m_projects, QStringLiteral("Plant A"), archive).ok());
    // The same folder gives the same archive, so that archives can be compared.
    const QByteArray again =
        configurationArchive(m_projects + QStringLiteral("/Plant A"), QStringLiteral("Plant A")).value;
    QCOMPARE(again, readFile(archive));

    // Imported into another workspace under its own name: the same tree, byte for byte.
    const QString other = m_dir->filePath(QStringLiteral("other/PROJECTS"));
    QVERIFY(QDir().mkpath(other));
    const Outcome imported = importConfiguration(other, archive);
    QVERIFY2(!imported, qPrintable(imported ? imported->message(TextTable()) : QString()));
    QCOMPARE(tree(other + QStringLiteral("/Plant A")), tree(m_projects + QStringLiteral("/Plant A")));
    QCOMPARE(QDir(other).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Plant A")}); // no staging folder left
}

void TestConfigArchive::hostileArchiveRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<ArchiveLimits>("limits");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QStringList>("args");

    const ArchiveLimits normal;
    ArchiveLimits small;
    small.maxEntryBytes = 1000;
    small.maxTotalBytes = 1500;
    small.maxEntries = 4;
    const Entry top{"cfg/", {}, 0040755};
    const Entry parGen{"cfg/ParGen.xml", kParGen};
    QByteArray corrupt = makeZip({top, {"cfg/bin/bank.bin", QByteArray(4000, 'x'), 0100644, false}});
    corrupt[corrupt.indexOf(QByteArray(100, 'x')) + 50] =
        'y'; // the stored data no longer matches its checksum

    // clang-format off
    QTest::addRow("a .. entry")              << makeZip({top, {"cfg/../evil.txt", "x"}})          << normal << int(EntryOutside)    << QStringList{u"cfg/../evil.txt"_s};
    QTest::addRow("an absolute path")        << makeZip({{"/etc/evil", "x"}})                     << normal << int(EntryOutside)    << QStringList{u"/etc/evil"_s};
    QTest::addRow("a Windows drive")         << makeZip({{"C:/evil", "x"}})                       << normal << int(EntryOutside)    << QStringList{u"C:/evil"_s};
    QTest::addRow("a backslash path")        << makeZip({top, {"cfg\\..\\evil", "x"}})            << normal << int(EntryOutside)    << QStringList{u"cfg\\..\\evil"_s};
    QTest::addRow("a link")                  << makeZip({top, {"cfg/ParGen.xml", "/etc/passwd", 0120777}}) << normal << int(EntryNotPlain) << QStringList{u"cfg/ParGen.xml"_s};
    QTest::addRow("a device file")           << makeZip({top, {"cfg/dev", "", 0020644}})          << normal << int(EntryNotPlain)   << QStringList{u"cfg/dev"_s};
    QTest::addRow("a second top folder")     << makeZip({top, parGen, {"other/x.txt", "x"}})      << normal << int(NotOneFolder)    << QStringList{};
    QTest::addRow("a file at the top")       << makeZip({{"ParGen.xml", kParGen}})                << normal << int(NotOneFolder)    << QStringList{};
    QTest::addRow("an empty archive")        << makeZip({})                                       << normal << int(NotOneFolder)    << QStringList{};
    QTest::addRow("an oversized entry")      << makeZip({top, {"cfg/bin/bank.bin", randomBytes(1001)}}) << small << int(EntryTooLarge) << QStringList{u"cfg/bin/bank.bin"_s, u"1000"_s};
    QTest::addRow("too much in all")         << makeZip({top, {"cfg/a", randomBytes(800)}, {"cfg/b", randomBytes(800)}}) << small << int(ArchiveTooLarge) << QStringList{u"1500"_s};
    QTest::addRow("too many entries")        << makeZip({top, {"cfg/a", "1"}, {"cfg/b", "2"}, {"cfg/c", "3"}, {"cfg/d", "4"}}) << small << int(TooManyEntries) << QStringList{u"4"_s};
    QTest::addRow("a bomb of zeros")         << makeZip({top, {"cfg/bin/bank.bin", QByteArray(10 << 20, '\0')}}) << normal << int(EntryBomb) << QStringList{u"cfg/bin/bank.bin"_s};
    QTest::addRow("a broken ParGen.xml")     << makeZip({top, {"cfg/ParGen.xml", "<Par_Gen><IP></Par_Gen>"}}) << normal << int(EntryNotXml) << QStringList{u"cfg/ParGen.xml"_s};
    QTest::addRow("a broken SNMP_Trap.xml")  << makeZip({top, parGen, {"cfg/SNMP_Trap.xml", "not xml"}}) << normal << int(EntryNotXml) << QStringList{u"cfg/SNMP_Trap.xml"_s};
    QTest::addRow("data that fails its CRC") << corrupt                                           << normal << int(EntryUnreadable) << QStringList{u"cfg/bin/bank.bin"_s};
    QTest::addRow("not a zip at all")        << QByteArray("<Par_Gen></Par_Gen>")                 << normal << int(NotAnArchive)    << QStringList{};
    // clang-format on
}

void TestConfigArchive::hostileArchiveRefused()
{
    QFETCH(QByteArray, archive);
    QFETCH(ArchiveLimits, limits);
    QFETCH(int, reason);
    QFETCH(QStringList, args);

    const ArchiveRead read = readConfigurationArchive(archive, limits);
    QVERIFY(read.refusal);
    QCOMPARE(read.refusal->textNo, reason);
    // The XML refusal adds the parser's message; the archive's own name is filled in by the caller.
    if (reason != NotAnArchive)
        QCOMPARE(read.refusal->args.mid(0, args.size()), args);

    // Through the file: nothing at all is written in the workspace.
    const QMap<QString, QByteArray> before = tree(m_projects);
    const QString path = m_dir->filePath(QStringLiteral("hostile.cx9137"));
    QVERIFY(writeFile(path, archive));
    const Outcome imported = importConfiguration(m_projects, path, QStringLiteral("Imported"), limits);
    QVERIFY(imported);
    QCOMPARE(imported->textNo, reason);
    QCOMPARE(tree(m_projects), before);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("evil.txt"))));
}

void TestConfigArchive::importUnderAnotherName()
{
    const QString archive = m_dir->filePath(QStringLiteral("plant.cx9137"));
    QVERIFY(exportConfiguration(m_projects, QStringLiteral("Plant A"), archive).ok());
    QVERIFY(!importConfiguration(m_projects, archive, QStringLiteral("Plant B")));
    QCOMPARE(tree(m_projects + QStringLiteral("/Plant B")), tree(m_projects + QStringLiteral("/Plant A")));
}

void TestConfigArchive::clashingNameRefused()
{
    const QString archive = m_dir->filePath(QStringLiteral("plant.cx9137"));
    QVERIFY(exportConfiguration(m_projects, QStringLiteral("Plant A"), archive).ok());
    const QMap<QString, QByteArray> before = tree(m_projects);
    // clang-format off
    const QList<QPair<QString, int>> cases = {
        {QString(),              NameExists}, // the archive's own name, taken
        {QStringLiteral("plant a"), NameExists}, // differs only in case
        {QStringLiteral("a/b"),     NameInvalid},
        {QStringLiteral("   "),     NameEmpty},
    };
    // clang-format on
    for (const auto &[name, text] : cases) {
        const Outcome imported = importConfiguration(m_projects, archive, name);
        QVERIFY2(imported && imported->textNo == text, qPrintable(name));
        QCOMPARE(tree(m_projects), before);
    }
}

void TestConfigArchive::refusalMessages()
{
    TextTable texts;
    texts.Load_Default_Lang();
    const Refusal r{EntryTooLarge, {u"cfg/%2.bin"_s, u"1000"_s}, {}};
    // A name holding "%2" stays as it is.
    QCOMPARE(r.message(texts), texts[EntryTooLarge].arg(u"cfg/%2.bin"_s, u"1000"_s));
    QVERIFY(r.message(texts).contains(u"cfg/%2.bin"));
    const Refusal withDetail{ExportFailed, {}, u"No space left on device"_s};
    QCOMPARE(withDetail.message(texts), texts[ExportFailed] + u"\nNo space left on device"_s);
}

Q_DECLARE_METATYPE(tessaro::ArchiveLimits)

QTEST_APPLESS_MAIN(TestConfigArchive)
#include "tst_configarchive.moc"
