// The network library as the configurator opens it: where it is looked for, what a missing or foreign
// file gives, and that the opened library's services work across the boundary.
#include "core/common/NetServices.h"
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

class TestNetServices : public QObject
{
    Q_OBJECT
private slots:
    void candidates_data();
    void candidates();
    void refused_data();
    void refused();
    void openedLibraryWorks();
};

void TestNetServices::candidates_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QStringList>("expected");
    const QString file = QFileInfo(netLibraryCandidates(u"/x"_s).value(0)).fileName();
    // Beside the program first (build tree, one-folder install), then a system install's private folder.
    QTest::newRow("system install") << u"/usr/bin"_s
                                    << QStringList{u"/usr/bin/"_s + file, u"/usr/lib/tessaro/"_s + file};
    QTest::newRow("one folder") << u"/home/e/Tessaro"_s
                                << QStringList{u"/home/e/Tessaro/"_s + file, u"/home/e/lib/tessaro/"_s + file};
    QTest::newRow("no program folder") << QString() << QStringList{};
}

void TestNetServices::candidates()
{
    QFETCH(QString, programDir);
    QFETCH(QStringList, expected);
    QCOMPARE(netLibraryCandidates(programDir), expected);
}

void TestNetServices::refused_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << QByteArray() << u"The network library is missing (looked for "_s;
    QTest::newRow("not a library") << QByteArray("text, not code\n") << u"could not be opened"_s;
}

void TestNetServices::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QStringList candidates = netLibraryCandidates(dir.path());
    if (!content.isEmpty()) {
        QFile f(candidates.first());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const Result<NetServices *> r = openNetLibrary(candidates);
    QVERIFY(!r.ok());
    QCOMPARE(r.value, nullptr);
    QVERIFY2(r.error.contains(says), qPrintable(r.error));
    QVERIFY2(r.error.contains(QDir::toNativeSeparators(candidates.first())), qPrintable(r.error));
}

void TestNetServices::openedLibraryWorks()
{
    // The library as built beside the configurator; the second candidate does not exist.
    const QString module = QStringLiteral(TESSARO_NET_MODULE);
    const Result<NetServices *> r = openNetLibrary({u"/nonexistent/"_s + QFileInfo(module).fileName(), module});
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(r.value);

    // An HTTP question asked through it, answered on this thread's event loop.
    test::LocalHttpServer server;
    server.body = "VER. 1.234";
    QString answer, error = u"unset"_s;
    QEventLoop loop;
    TextRequest request;
    request.url = server.url();
    request.userAgent = u"tester"_s;
    request.timeoutMs = 5000;
    r.value->fetchText(request, &loop, [&](const QString &a, const QString &e) {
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
    QVERIFY(r.value->deviceLink());
    QVERIFY(r.value->echoClient());
}

QTEST_GUILESS_MAIN(TestNetServices)
#include "tst_netservices.moc"
