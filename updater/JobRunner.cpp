/*
 * Carries out an updater job one operation at a time and reports through three signals: log lines,
 * per-row states and byte progress. run() reads every file first, sums the bytes to move, then
 * calls runOperation for each operation. runOperation talks to the device with command datagrams
 * through command() and moves the data with TftpClient. m_done and m_total span the whole job, so
 * progress climbs from 0 to the job total across operations. m_cancelled is checked after blocking
 * steps and inside the progress callback, and the first Result that is not a success ends the run
 * and sets its exit code.
 */
#include "JobRunner.h"

#include "core/update/DeviceProtocol.h"
#include "net/CommandClient.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace P = DeviceProtocol;

namespace {

JobRunner::Result failed(int code, const QString &message)
{
    return {code, message};
}

// Rows and log lines show only the file name, without its folders.
QString shownFile(const JobOperation &op)
{
    return QFileInfo(QDir::fromNativeSeparators(op.fileName)).fileName();
}

// The job names the command of its two register writes; one other than WriteRegister is said, so that
// a refusal names the command the device did not take.
QString withCommand(quint8 command)
{
    // Formats the command as two upper-case hex digits: command 10 gives " with command 0x0A".
    if (command == P::WriteRegister)
        return {};
    return QStringLiteral(" with command 0x%1")
        .arg(QString::number(command, 16).toUpper().rightJustified(2, u'0'));
}

} // namespace

JobRunner::JobRunner(UpdateJob job, RunTiming timing) : m_job(std::move(job)), m_timing(timing) {}

QString JobRunner::destination(const JobOperation &op)
{
    QString d = QStringLiteral("bank %1 at %2").arg(op.bankType).arg(P::hex(op.startAddress));
    // Memory type 0 is left out, giving "bank 2 at 0x68000" rather than "bank 2 at 0x68000, memory
    // type 1".
    if (op.memoryType != 0)
        d += QStringLiteral(", memory type %1").arg(op.memoryType);
    return d;
}

JobRunner::Result JobRunner::run()
{
    emit logLine(QStringLiteral("Device: %1").arg(m_job.deviceAddress));
    // Every file is read before anything is sent, so a missing one stops the job untouched.
    const JobFiles files = readJobFiles(m_job);
    if (!files.ok()) {
        // Every row is marked not started, since no operation began.
        for (int i = 0; i < m_job.operations.size(); ++i)
            emit operationState(i, QStringLiteral("not started"));
        return failed(ExitFile, files.error + QStringLiteral(". Nothing was sent to the device."));
    }
    // Checked only after the files read cleanly, so an empty job succeeds without contacting the
    // device.
    if (m_job.operations.isEmpty())
        return {ExitSuccess, QStringLiteral("The job lists no operation: nothing was sent to the device.")};
    m_total = 0;
    // Operations with read-back count their bytes twice, once sent and once read. Files of 1000
    // bytes with read-back and 500 bytes without give a total of 2500.
    for (int i = 0; i < m_job.operations.size(); ++i)
        m_total += files.value[i].size() * (m_job.operations[i].readBack ? 2 : 1);
    emit progress(0, m_total);
    for (int i = 0; i < m_job.operations.size(); ++i) {
        const Result r = runOperation(i, files.value[i]);
        // The failing operation reads stopped for a cancel and failed otherwise, the rest read not
        // started, and the first failure's Result becomes the run's.
        if (r.exitCode != ExitSuccess) {
            emit operationState(i, r.exitCode == ExitCancelled ? QStringLiteral("stopped")
                                                               : QStringLiteral("failed"));
            for (int j = i + 1; j < m_job.operations.size(); ++j)
                emit operationState(j, QStringLiteral("not started"));
            return r;
        }
    }
    int verified = 0;
    for (const JobOperation &op : std::as_const(m_job.operations))
        verified += op.readBack ? 1 : 0;
    const int n = int(m_job.operations.size());
    // With three operations of which one reads back, the message is "All 3 operations are done; 1
    // of them verified by read-back."
    QString message = n == 1 ? QStringLiteral("The operation is done")
                             : QStringLiteral("All %1 operations are done").arg(n);
    if (verified == n)
        message += QStringLiteral(" and verified by read-back.");
    else if (verified > 0)
        message += QStringLiteral("; %1 of them verified by read-back.").arg(verified);
    else
        message += QStringLiteral(" (no read-back was asked for).");
    return {ExitSuccess, message};
}

JobRunner::Result JobRunner::command(CommandClient &client, quint16 port, quint8 command,
                                     const QByteArray &payload, const QString &what)
{
    const CommandOutcome a = client.send(port, command, payload);
    // Cancel is checked before the answer, so a send cut short by the user is reported as stopped
    // rather than as no answer.
    if (m_cancelled)
        return failed(ExitCancelled, QStringLiteral("Stopped by the user during: %1.").arg(what));
    if (!a.answered)
        return failed(ExitNoAnswer, QStringLiteral("The device does not answer (%1, port %2): %3 (%4 tries).")
                                        .arg(m_job.deviceAddress)
                                        .arg(port)
                                        .arg(what)
                                        .arg(a.tries));
    if (a.status != P::Ok) {
        // A wrong protection code or a locked device gives exit code 5; any other refusal gives 6.
        const bool refused = a.status == P::WrongProtection || a.status == P::Locked;
        return failed(refused ? ExitRefused : ExitDeviceError,
                      QStringLiteral("The device refused to %1: %2.").arg(what, P::statusText(a.status)));
    }
    emit logLine(QStringLiteral("  %1: done").arg(what));
    return {};
}

JobRunner::Result JobRunner::runOperation(int index, const QByteArray &data)
{
    const JobOperation &op = m_job.operations[index];
    const QString name = shownFile(op);
    emit operationState(index, QStringLiteral("running"));
    emit logLine(QStringLiteral("Operation %1: %2 (%3 bytes) to %4 of %5")
                     .arg(index + 1)
                     .arg(name)
                     .arg(data.size())
                     .arg(destination(op), op.ipAddress));
    const QHostAddress device(op.ipAddress);
    CommandClient client(device, m_retry, m_cancelled);
    Result r;
    if (op.goToBootBefore) {
        // When the job asks for it, the application is first told to enter its boot loader,
        // through the job's application port.
        r = command(client, m_job.applicationPort, P::EnterBoot, {},
                    QStringLiteral("enter the boot loader through the application port"));
        if (r.exitCode != ExitSuccess)
            return r;
    }
    // The boot loader answers on the operation's port, or else on its second port.
    quint16 port = 0;
    // Hello is tried on op.port first, then on portSec. The first port that answers carries every
    // later command and both transfers, and port stays 0 if neither answers.
    for (const quint16 candidate : {op.port, op.portSec}) {
        if (client.send(candidate, P::Hello).answered) {
            port = candidate;
            break;
        }
        if (m_cancelled)
            return failed(ExitCancelled, QStringLiteral("Stopped by the user."));
        emit logLine(QStringLiteral("  no answer on port %1").arg(candidate));
    }
    if (port == 0)
        return failed(ExitNoAnswer,
                      QStringLiteral("The device at %1 does not answer on port %2 nor on port %3.")
                          .arg(op.ipAddress)
                          .arg(op.port)
                          .arg(op.portSec));
    emit logLine(QStringLiteral("  the boot loader answers on port %1").arg(port));
    if (op.goToAppBefore) {
        r = command(client, port, P::GoToApp, {}, QStringLiteral("restart the application"));
        if (r.exitCode != ExitSuccess)
            return r;
    }
    if (op.protectionEnabled) {
        QByteArray unlock;
        // The unlock payload is the protection address followed by the code, each as a 32-bit
        // value.
        P::putU32(unlock, m_job.addressProtection);
        P::putU32(unlock, m_job.protection);
        r = command(client, port, P::Unlock, unlock,
                    QStringLiteral("unlock with the protection code %1 at %2")
                        .arg(P::hex(m_job.protection), P::hex(m_job.addressProtection)));
        if (r.exitCode != ExitSuccess)
            return r;
    }
    if (op.eraseMemory) {
        QByteArray erase;
        // The erase payload is the memory type and the bank as one byte each, then the start
        // address and the file's length as 32-bit values.
        erase.append(char(op.memoryType)).append(char(op.bankType));
        P::putU32(erase, op.startAddress);
        P::putU32(erase, quint32(data.size()));
        r = command(client, port, P::Erase, erase,
                    QStringLiteral("erase %1 bytes of %2").arg(data.size()).arg(destination(op)));
        if (r.exitCode != ExitSuccess)
            return r;
    }

    TftpClient tftp(device, port, m_retry, m_timing.transfers);
    P::Region region{op.memoryType, op.bankType, op.startAddress, std::nullopt};
    // before is the job-wide byte count when this operation starts, so its progress continues from
    // where earlier operations left off.
    const qint64 before = m_done;
    // progressFrom gives a transfer a callback that takes the bytes moved so far. It adds them to
    // base, emits progress only when the count changes, and returns false once the user has
    // cancelled.
    const auto progressFrom = [this](qint64 base) {
        return [this, base](qint64 moved) {
            if (m_cancelled)
                return false;
            if (base + moved != m_done) {
                m_done = base + moved;
                emit progress(m_done, m_total);
            }
            return true;
        };
    };
    // Maps a failed transfer to an exit code: cancelled gives 8, no answer gives 4, and refused or
    // anything else gives 6.
    const auto transferFailed = [&](const TftpOutcome &t, const QString &what) {
        switch (t.kind) {
        case TftpOutcome::Cancelled:
            return failed(ExitCancelled, QStringLiteral("Stopped by the user while %1.").arg(what));
        case TftpOutcome::NoAnswer:
            return failed(ExitNoAnswer,
                          QStringLiteral("The device stopped answering while %1: %2.").arg(what, t.error));
        case TftpOutcome::Refused:
        case TftpOutcome::Failed:
        default:
            return failed(ExitDeviceError, QStringLiteral("Failed while %1: %2.").arg(what, t.error));
        }
    };
    emit operationState(index, QStringLiteral("sending"));
    const QString sending = QStringLiteral("sending %1 to %2").arg(name, destination(op));
    TftpOutcome t = tftp.put(P::regionName(region), data, progressFrom(before));
    if (!t.ok())
        return transferFailed(t, sending);
    // Sets the count exactly once the put succeeds, whatever the last callback reported: with
    // before at 1000 and a 500-byte file it becomes 1500.
    m_done = before + data.size();
    emit progress(m_done, m_total);
    emit logLine(QStringLiteral("  sent %1 bytes as %2").arg(data.size()).arg(P::regionName(region)));

    if (op.readBack) {
        emit operationState(index, QStringLiteral("reading back"));
        region.length = quint32(data.size());
        QByteArray back;
        // Read-back progress starts where sending ended and finishes at before + 2 × size, which
        // is 2000 in the same example.
        t = tftp.get(P::regionName(region), data.size(), &back, progressFrom(m_done));
        if (!t.ok())
            return transferFailed(t, QStringLiteral("reading back %1").arg(name));
        // at stops at the first byte that differs. For at = 4 and a start of 0x68000, the message
        // names address 0x68004 and byte 4.
        qsizetype at = 0;
        while (at < data.size() && data[at] == back[at])
            ++at;
        if (at < data.size())
            return failed(ExitReadBack,
                          QStringLiteral("Read-back of %1 differs from the file at address %2 of bank "
                                         "%3 (byte %4 of %5: sent 0x%6, read 0x%7).")
                              .arg(name, P::hex(op.startAddress + quint32(at)))
                              .arg(op.bankType)
                              .arg(at)
                              .arg(data.size())
                              .arg(quint8(data[at]), 2, 16, QLatin1Char('0'))
                              .arg(quint8(back[at]), 2, 16, QLatin1Char('0')));
        m_done = before + 2 * data.size();
        emit progress(m_done, m_total);
        emit logLine(QStringLiteral("  read back %1 bytes: identical").arg(back.size()));
    }
    if (op.writeCss) {
        // The check sum register holds where the image starts, its length and its CRC-32.
        QByteArray css;
        // The payload leads with the register's own address, followed by the three values.
        P::putU32(css, op.addressCss);
        P::putU32(css, op.startAddress);
        P::putU32(css, quint32(data.size()));
        P::putU32(css, P::crc32(data));
        // op.commandCss is the command the job chose, and withCommand names it in the message only
        // when it is not WriteRegister.
        r = command(client, port, op.commandCss, css,
                    QStringLiteral("write the check sum %1 at %2%3")
                        .arg(P::hex(P::crc32(data)), P::hex(op.addressCss), withCommand(op.commandCss)));
        if (r.exitCode != ExitSuccess)
            return r;
    }
    if (op.writeInternalData) {
        QByteArray wid;
        P::putU32(wid, op.widAddress);
        // The internal data follows its 32-bit address unchanged.
        wid.append(op.widData);
        r = command(client, port, op.widCommand, wid,
                    QStringLiteral("write %1 bytes of internal data at %2%3")
                        .arg(op.widData.size())
                        .arg(P::hex(op.widAddress), withCommand(op.widCommand)));
        if (r.exitCode != ExitSuccess)
            return r;
    }
    // Starting the application comes after the transfers and both register writes.
    if (op.goToAppAfter) {
        r = command(client, port, P::GoToApp, {}, QStringLiteral("start the application"));
        if (r.exitCode != ExitSuccess)
            return r;
    }
    // The final state says verified only for operations with read-back.
    emit operationState(index, op.readBack ? QStringLiteral("done, verified") : QStringLiteral("done"));
    return {};
}

} // namespace tessaro
