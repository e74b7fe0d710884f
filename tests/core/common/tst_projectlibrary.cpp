// The libraries the configurator opens on first use: where they are looked for, what a missing or
// foreign file gives, and that each opened library's services work across the boundary.
#include "core/common/NetServices.h"
#include "core/common/ProjectLibrary.h"
#include "core/shell/ArchiveServices.h"
#include "core/update/DeviceLink.h"
#include "core/update/EchoClient.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/LocalHttpServer.h"

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestProjectLibrary : public QObject
{
    Q_OBJECT
private slots:
    void candidates_data();
    void candidates();
    void refused_data();
    void refused();
    void servicesStandInOrAreGiven();
    void networkLibraryWorks();
    void archiveLibraryWorks();
};

namespace {

const QString kNetModule = QStringLiteral(TESSARO_NET_MODULE);
const QString kArchiveModule = QStringLiteral(TESSARO_ARCHIVE_MODULE);

template <typename T> T *open(const QString &module, const char *entry, int version)
{
    // The library as built beside the configurator, after a candidate that does not exist.
    const Result<void *> r = openProjectLibrary({u"/nonexistent/"_s + QFileInfo(module).fileName(), module},
                                                entry, version, u"library"_s);
    if (!r.ok())
        qWarning("%s", qPrintable(r.error));
    return static_cast<T *>(r.value);
}

} // namespace

void TestProjectLibrary::candidates_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QStringList>("expected");
    const QString file = QFileInfo(kNetModule).fileName();
    // Beside the program first (build tree, one-folder install), then a system install's private folder.
    QTest::newRow("system install") << u"/usr/bin"_s
                                    << QStringList{u"/usr/bin/"_s + file,
                                                   u"/usr/lib/tessaro/modules/"_s + file};
    QTest::newRow("one folder") << u"/home/e/Tessaro"_s
                                << QStringList{u"/home/e/Tessaro/"_s + file,
                                               u"/home/e/lib/tessaro/modules/"_s + file};
    QTest::newRow("no program folder") << QString() << QStringList{};
}

void TestProjectLibrary::candidates()
{
    QFETCH(QString, programDir);
    QFETCH(QStringList, expected);
    QCOMPARE(projectLibraryCandidates(programDir, QString::fromLatin1(kNetLibraryName)), expected);
}

void TestProjectLibrary::refused_data()
{
    QTest::addColumn<QString>("file"); // what the first candidate is, if anything
    QTest::addColumn<int>("version");  // the interface version asked for
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << QString() << kNetServicesInterface
                             << u"The network library is missing (looked for "_s;
    QTest::newRow("not a library") << u"text"_s << kNetServicesInterface << u"could not be opened"_s;
    QTest::newRow("another library") << kArchiveModule << kNetServicesInterface << u"could not be opened"_s;
    QTest::newRow("another version") << kNetModule << kNetServicesInterface + 1
                                     << u"belongs to another version of the program"_s;
}

void TestProjectLibrary::refused()
{
    QFETCH(QString, file);
    QFETCH(int, version);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QStringList candidates = projectLibraryCandidates(dir.path(), QString::fromLatin1(kNetLibraryName));
    if (file == u"text") {
        QFile f(candidates.first());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("text, not code\n");
    } else if (!file.isEmpty()) {
        QVERIFY(QFile::copy(file, candidates.first()));
    }
    const Result<void *> r =
        openProjectLibrary(candidates, kNetServicesEntryName, version, u"network library"_s);
    QVERIFY(!r.ok());
    QCOMPARE(r.value, nullptr);
    QVERIFY2(r.error.contains(says), qPrintable(r.error));
    QVERIFY2(r.error.contains(QDir::toNativeSeparators(candidates.first())), qPrintable(r.error));
}

namespace {
struct Probe
{
    virtual ~Probe() = default;
    virtual QString why() const = 0;
};
constexpr ProjectLibrary kNoSuchLibrary{"tessaro_no_such_library", "entry", 1, "probe library"};
struct MissingProbe : Probe
{
    explicit MissingProbe(QString w) : m_why(std::move(w)) {}
    QString why() const override { return m_why; }
    QString m_why;
};
} // namespace

// Without the library (none is built under this name) its stand-in answers, saying why; services
// given by the program are used instead, and asking at all is recorded.
void TestProjectLibrary::servicesStandInOrAreGiven()
{
    ServicesSlot<Probe> slot;
    QVERIFY(!slot.inUse);
    Probe &missing = servicesOf<Probe, MissingProbe>(slot, kNoSuchLibrary);
    QVERIFY(slot.inUse);
    QVERIFY2(missing.why().startsWith(u"The probe library is missing (looked for "_s),
             qPrintable(missing.why()));
    MissingProbe given(u"given"_s);
    slot.given = &given;
    QCOMPARE(&(servicesOf<Probe, MissingProbe>(slot, kNoSuchLibrary)), static_cast<Probe *>(&given));
}

void TestProjectLibrary::networkLibraryWorks()
{
    auto *net = open<NetServices>(kNetModule, kNetServicesEntryName, kNetServicesInterface);
    QVERIFY(net);

    // An HTTP question asked through it, answered on this thread's event loop.
    test::LocalHttpServer server;
    server.body = "VER. 1.234";
    QString answer, error = u"unset"_s;
    QEventLoop loop;
    TextRequest request;
    request.url = server.url();
    request.userAgent = u"tester"_s;
    request.timeoutMs = 5000;
    net->fetchText(request, &loop, [&](const QString &a, const QString &e) {
        answer = a;
        error = e;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(error, QString());
    QCOMPARE(answer, u"VER. 1.234"_s);
    QVERIFY(server.lastRequest.contains("User-Agent: tester"));
    // It makes the ping's and the device's clients.
    QVERIFY(net->deviceLink());
    QVERIFY(net->echoClient());
}

void TestProjectLibrary::archiveLibraryWorks()
{
    auto *archives =
        open<ArchiveServices>(kArchiveModule, kArchiveServicesEntryName, kArchiveServicesInterface);
    QVERIFY(archives);
    // A configuration exported through it and read back.
    QTemporaryDir dir;
    const QString projects = dir.filePath(u"PROJECTS"_s);
    QVERIFY(QDir().mkpath(projects + u"/Plant"_s));
    QFile file(projects + u"/Plant/ParGen.xml"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<ParGen><SNMP_Contact>ops</SNMP_Contact></ParGen>");
    file.close();
    const QString archive = dir.filePath(u"Plant.cx9137"_s);
    const WriteResult written = archives->exportConfiguration(projects, u"Plant"_s, archive);
    QVERIFY2(written.ok(), qPrintable(written.error));
    const ArchiveRead read = archives->loadConfigurationArchive(archive);
    QVERIFY(!read.refusal);
    QCOMPARE(read.content.name, u"Plant"_s);
}

QTEST_GUILESS_MAIN(TestProjectLibrary)
#include "tst_projectlibrary.moc"
