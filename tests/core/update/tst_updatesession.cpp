#include "core/update/UpdateSession.h"

#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PingOutcome)

class TestUpdateSession : public QObject
{
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
    void prefill_data();
    void prefill();
    void course_data();
    void course();
};

void TestUpdateSession::verdict_data()
{
    QTest::addColumn<PingOutcome>("outcome");
    QTest::addColumn<int>("textNo");
    QTest::addColumn<bool>("found");
    QTest::addRow("found") << PingOutcome::Found << 82 << true;
    QTest::addRow("not found") << PingOutcome::NotFound << 83 << false;
    QTest::addRow("error") << PingOutcome::Error << 84 << false;
}

void TestUpdateSession::verdict()
{
    QFETCH(PingOutcome, outcome);
    QFETCH(int, textNo);
    QFETCH(bool, found);
    const PingVerdict v = pingVerdict(outcome);
    QCOMPARE(v.textNo, textNo);
    QCOMPARE(v.found, found);
}

void TestUpdateSession::prefill_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("parts"); // empty: the edits keep what they hold
    // clang-format off
    QTest::addRow("plain")          << u"192.168.2.205"_s << u"192|168|2|205"_s;
    QTest::addRow("blanks around")  << u" 10.0.0.7  "_s   << u"10|0|0|7"_s;
    QTest::addRow("empty")          << QString()          << QString();
    QTest::addRow("three numbers")  << u"10.0.7"_s        << QString();
    QTest::addRow("above 255")      << u"10.0.0.256"_s    << QString();
    QTest::addRow("negative")       << u"10.0.0.-1"_s     << QString();
    QTest::addRow("five numbers")   << u"1.2.3.4.5"_s     << QString();
    // clang-format on
}

void TestUpdateSession::prefill()
{
    QFETCH(QString, stored);
    QFETCH(QString, parts);
    const auto p = addressPrefill(stored);
    QCOMPARE(p ? QStringList(p->begin(), p->end()).join(u'|') : QString(), parts);
}

void TestUpdateSession::course_data()
{
    // Steps: show, ping (start), found / lost / error (the run's outcome), edit, next, update (start),
    // done (the updater wait ended). The log holds what each refusable step answered.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("usable"); // E edits, P ping, N next, C cancel, O options, U update, X close
    // clang-format off
    QTest::addRow("shown")                  << u"show"_s                                << u""_s                   << u"address"_s << false << u"EPNCX"_s;
    QTest::addRow("next before a ping")     << u"show next"_s                           << u"next:85"_s            << u"address"_s << false << u"EPNCX"_s;
    QTest::addRow("while pinging")          << u"show ping"_s                           << u"ping:ok"_s            << u"address"_s << false << u""_s;
    QTest::addRow("no second ping run")     << u"show ping ping next"_s                 << u"ping:ok ping:no next:-"_s << u"address"_s << false << u""_s;
    QTest::addRow("found")                  << u"show ping found"_s                     << u"ping:ok"_s            << u"address"_s << true  << u"EPNCX"_s;
    QTest::addRow("not found, next")        << u"show ping lost next"_s                 << u"ping:ok next:85"_s    << u"address"_s << false << u"EPNCX"_s;
    QTest::addRow("error, next")            << u"show ping error next"_s                << u"ping:ok next:85"_s    << u"address"_s << false << u"EPNCX"_s;
    QTest::addRow("found, next")            << u"show ping found next"_s                << u"ping:ok next:options"_s << u"options"_s << true << u"OUX"_s;
    QTest::addRow("found, edited, next")    << u"show ping found edit next"_s           << u"ping:ok next:85"_s    << u"address"_s << false << u"EPNCX"_s;
    QTest::addRow("found, then lost")       << u"show ping found ping lost next"_s      << u"ping:ok ping:ok next:85"_s << u"address"_s << false << u"EPNCX"_s;
    QTest::addRow("update before next")     << u"show ping found update"_s              << u"ping:ok update:no"_s  << u"address"_s << true  << u"EPNCX"_s;
    QTest::addRow("while updating")         << u"show ping found next update update"_s  << u"ping:ok next:options update:ok update:no"_s << u"options"_s << true << u""_s;
    QTest::addRow("updated, again")         << u"show ping found next update done update"_s << u"ping:ok next:options update:ok update:ok"_s << u"options"_s << true << u""_s;
    QTest::addRow("shown again")            << u"show ping found next show"_s           << u"ping:ok next:options"_s << u"address"_s << false << u"EPNCX"_s;
    // clang-format on
}

void TestUpdateSession::course()
{
    QFETCH(QString, steps);
    QFETCH(QString, log);
    QFETCH(QString, page);
    QFETCH(bool, found);
    QFETCH(QString, usable);
    UpdateSession s;
    QStringList answers;
    for (const QString &step : steps.split(u' ')) {
        if (step == u"show")
            s.begin();
        else if (step == u"ping")
            answers << (s.startPing() ? u"ping:ok"_s : u"ping:no"_s);
        else if (step == u"found")
            s.endPing(PingOutcome::Found);
        else if (step == u"lost")
            s.endPing(PingOutcome::NotFound);
        else if (step == u"error")
            s.endPing(PingOutcome::Error);
        else if (step == u"edit")
            s.addressEdited();
        else if (step == u"next") {
            const UpdateSession::NextStep n = s.next();
            answers << (n.toOptions       ? u"next:options"_s
                        : n.refusalTextNo ? u"next:"_s + QString::number(n.refusalTextNo)
                                          : u"next:-"_s);
        } else if (step == u"update")
            answers << (s.startUpdate() ? u"update:ok"_s : u"update:no"_s);
        else if (step == u"done")
            s.endUpdate();
        else
            QFAIL(qPrintable(step));
    }
    QCOMPARE(answers.join(u' '), log);
    QCOMPARE(s.page() == UpdateSession::Page::Options ? u"options"_s : u"address"_s, page);
    QCOMPARE(s.Esegui_Ping(), found);
    QString now;
    const std::pair<QChar, bool> flags[] = {
        {u'E', s.canEditAddress()},   {u'P', s.canPing()},   {u'N', s.canNext()}, {u'C', s.canCancel()},
        {u'O', s.canChooseOptions()}, {u'U', s.canUpdate()}, {u'X', s.canClose()}};
    for (const auto &[letter, on] : flags)
        if (on)
            now += letter;
    QCOMPARE(now, usable);
}

QTEST_APPLESS_MAIN(TestUpdateSession)
#include "tst_updatesession.moc"
