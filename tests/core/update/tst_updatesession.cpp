/*
 * Checks the update flow's decision logic without a GUI or a device. `pingVerdict` turns a ping
 * run's outcome, plus whether the converter answered after the echo, into a text number and two
 * flags. `addressPrefill` splits a stored address into four edit parts or gives nothing. The
 * `course` test drives one `UpdateSession` through a scripted string of steps, logging each answer
 * from a step that can be refused. It then checks the final page, whether the ping counts as a
 * success, and which controls are usable.
 */
#include "core/update/UpdateSession.h"

#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

// Registers `PingOutcome` with Qt's metatype system, which `QTest::addColumn<PingOutcome>` and
// `QFETCH` need in order to store it as a data column.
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
    QTest::addColumn<bool>("converter"); // the converter answered Hello after the echo
    QTest::addColumn<int>("textNo");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("nextAllowed");
    // clang-format off
    QTest::addRow("converter answers")   << PingOutcome::Found    << true  << 82   << true  << true;
    // A ping that reaches only the echo, with no answer from the converter, is not counted as
    // found, yet it still lets the user go on to the next page.
    QTest::addRow("only the echo")       << PingOutcome::Found    << false << 2200 << false << true;
    // A not-found outcome and an error behave alike for both flags; they differ only in their text
    // numbers, 83 and 84.
    QTest::addRow("not found")           << PingOutcome::NotFound << false << 83   << false << false;
    QTest::addRow("error")               << PingOutcome::Error    << false << 84   << false << false;
    // clang-format on
}

void TestUpdateSession::verdict()
{
    QFETCH(PingOutcome, outcome);
    QFETCH(bool, converter);
    QFETCH(int, textNo);
    QFETCH(bool, found);
    QFETCH(bool, nextAllowed);
    const PingVerdict v = pingVerdict(outcome, converter);
    QCOMPARE(v.textNo, textNo);
    QCOMPARE(v.found, found);
    QCOMPARE(v.nextAllowed, nextAllowed);
}

void TestUpdateSession::prefill_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("parts"); // empty: the edits keep what they hold
    // clang-format off
    QTest::addRow("plain")          << u"192.168.2.205"_s << u"192|168|2|205"_s;
    // Blanks around the address are trimmed before it is split, so this row still yields four
    // parts.
    QTest::addRow("blanks around")  << u" 10.0.0.7  "_s   << u"10|0|0|7"_s;
    QTest::addRow("empty")          << QString()          << QString();
    // Each malformed row below expects no prefill at all: anything other than exactly four numbers
    // from 0 to 255 is rejected as a whole, never cut to four parts.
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
    // A present result is joined with '|' and an absent one becomes an empty `QString`, so one
    // comparison covers both cases; the "empty" row expects nothing as well.
    QCOMPARE(p ? QStringList(p->begin(), p->end()).join(u'|') : QString(), parts);
}

void TestUpdateSession::course_data()
{
    // Steps: show, ping (start), found / lost / error (the run's outcome), edit, next, update (start),
    // done (the updater wait ended). The log holds what each refusable step answered.
    QTest::addColumn<QString>("steps");
    // Answers are space-separated: "ping:ok/no", "update:ok/no", and for next either
    // "next:options", "next:-", or "next:<text>" with "/<field>" appended when the refusal points
    // at one address part.
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("usable"); // E edits, P ping, N next, C cancel, O options, U update, X close
    // clang-format off
    QTest::addRow("shown")                  << u"show"_s                                << u""_s                   << u"address"_s << false << u"EPNCX"_s;
    // Without a ping run, next is refused with 2202 and no field, the same answer as after an edit
    // in the "found, edited, next" row.
    QTest::addRow("next before a ping")     << u"show next"_s                           << u"next:2202"_s          << u"address"_s << false << u"EPNCX"_s;
    // The address is checked before anything else: a fourth part of 256 is refused as 2201/4 even
    // though the ping succeeded, so the field number counts from 1.
    QTest::addRow("next, octet above 255")  << u"show ping found bad next"_s            << u"ping:ok next:2201/4"_s << u"address"_s << true << u"EPNCX"_s;
    QTest::addRow("next, letters")          << u"show letters next"_s                   << u"next:2201/2"_s        << u"address"_s << false << u"EPNCX"_s;
    // "host" ends the ping as found but without the converter's answer, and that is still enough
    // for next to move to the options page.
    QTest::addRow("only the echo, next")    << u"show ping host next"_s                 << u"ping:ok next:options"_s << u"options"_s << true << u"OUX"_s;
    // While a ping runs, no control is usable at all, not even close.
    QTest::addRow("while pinging")          << u"show ping"_s                           << u"ping:ok"_s            << u"address"_s << false << u""_s;
    // A second ping started while the first still runs is refused, and next during the run gives
    // neither options nor a refusal text.
    QTest::addRow("no second ping run")     << u"show ping ping next"_s                 << u"ping:ok ping:no next:-"_s << u"address"_s << false << u""_s;
    QTest::addRow("found")                  << u"show ping found"_s                     << u"ping:ok"_s            << u"address"_s << true  << u"EPNCX"_s;
    QTest::addRow("not found, next")        << u"show ping lost next"_s                 << u"ping:ok next:85"_s    << u"address"_s << false << u"EPNCX"_s;
    QTest::addRow("error, next")            << u"show ping error next"_s                << u"ping:ok next:85"_s    << u"address"_s << false << u"EPNCX"_s;
    QTest::addRow("found, next")            << u"show ping found next"_s                << u"ping:ok next:options"_s << u"options"_s << true << u"OUX"_s;
    // An edit after a good ping clears the success, so next falls back to 2202 as if no ping had
    // run.
    QTest::addRow("found, edited, next")    << u"show ping found edit next"_s           << u"ping:ok next:2202"_s    << u"address"_s << false << u"EPNCX"_s;
    // Only the latest run counts: a lost ping after a found one gives 85 and clears found.
    QTest::addRow("found, then lost")       << u"show ping found ping lost next"_s      << u"ping:ok ping:ok next:85"_s << u"address"_s << false << u"EPNCX"_s;
    // Update is refused while still on the address page, even after a successful ping.
    QTest::addRow("update before next")     << u"show ping found update"_s              << u"ping:ok update:no"_s  << u"address"_s << true  << u"EPNCX"_s;
    // A second update is refused while the first is still running, and nothing is usable during
    // that time.
    QTest::addRow("while updating")         << u"show ping found next update update"_s  << u"ping:ok next:options update:ok update:no"_s << u"options"_s << true << u""_s;
    // Once `endUpdate` has run, a new update is accepted on the same options page.
    QTest::addRow("updated, again")         << u"show ping found next update done update"_s << u"ping:ok next:options update:ok update:ok"_s << u"options"_s << true << u""_s;
    // `begin` resets the whole session: back to the address page, with the earlier ping's success
    // cleared.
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
    // The address that each `next` checks; "bad" and "letters" change it in place, so the change
    // lasts for the rest of the row.
    std::array<QString, 4> address{u"192"_s, u"168"_s, u"2"_s, u"205"_s};
    for (const QString &step : steps.split(u' ')) {
        if (step == u"show")
            s.begin();
        else if (step == u"bad")
            address[3] = u"256"_s;
        else if (step == u"letters")
            address[1] = u"x"_s;
        else if (step == u"host")
            s.endPing(PingOutcome::Found, false);
        else if (step == u"ping")
            answers << (s.startPing() ? u"ping:ok"_s : u"ping:no"_s);
        else if (step == u"found")
            s.endPing(PingOutcome::Found, true);
        else if (step == u"lost")
            s.endPing(PingOutcome::NotFound, false);
        else if (step == u"error")
            s.endPing(PingOutcome::Error, false);
        else if (step == u"edit")
            s.addressEdited();
        else if (step == u"next") {
            // `toOptions` takes priority; otherwise a nonzero `refusalTextNo` means refused, with
            // `field` 0 when no single part is at fault, and both empty gives "next:-".
            const UpdateSession::NextStep n = s.next(address);
            answers << (n.toOptions       ? u"next:options"_s
                        : n.refusalTextNo ? u"next:"_s + QString::number(n.refusalTextNo) +
                                                (n.field ? u"/"_s + QString::number(n.field) : QString())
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
    QCOMPARE(s.pingSucceeded(), found);
    QString now;
    // The letters are listed in the same order as the "usable" column (E, P, N, C, O, U, X), so
    // the built string can be compared directly.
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
