/*
 * Runs one TFTP read or write to a device as a blocking loop on its own UDP socket. put and get
 * both go through transfer, which sends the request with the blksize, tsize and windowsize options
 * and learns the server's transfer port from the first answer. Blocks then pass through a
 * TftpSendWindow or a TftpReceiveWindow, and each time-out resends the last window or
 * acknowledgement. The shared RetryTimer sets each try's time-out, takes round-trip samples only
 * from answers to packets sent once, and backs off on a resend. An option answer that is refused
 * or cannot be followed makes transfer call itself again without options.
 */
#include "net/TftpClient.h"

#include "core/update/Tftp.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>
#include <optional>

namespace tessaro {

TftpClient::TftpClient(QHostAddress server, quint16 port, RetryTimer &timer, TftpClientSettings settings)
    : m_server(std::move(server)), m_port(port), m_timer(timer), m_settings(settings)
{
}

TftpOutcome TftpClient::put(const QString &name, const QByteArray &data, const Progress &progress)
{
    return transfer(true, name, data, 0, nullptr, progress, m_settings.options);
}

TftpOutcome TftpClient::get(const QString &name, qint64 length, QByteArray *out, const Progress &progress)
{
    // out is emptied first and is filled only when a read completes, so a failed read leaves
    // nothing in it.
    out->clear();
    return transfer(false, name, {}, length, out, progress, m_settings.options);
}

TftpOutcome TftpClient::transfer(bool write, const QString &name, const QByteArray &data, qint64 length,
                                 QByteArray *out, const Progress &progress, bool options)
{
    QUdpSocket socket;
    // Binds the server's address family on a port the system picks. Each call, including the retry
    // without options, has its own socket and so its own local port.
    if (!socket.bind(QHostAddress(m_server.protocol() == QAbstractSocket::IPv6Protocol
                                      ? QHostAddress::AnyIPv6
                                      : QHostAddress::AnyIPv4),
                     0))
        return {TftpOutcome::Failed,
                QStringLiteral("no local port for the transfer: %1").arg(socket.errorString())};
    QElapsedTimer clock;
    clock.start();
    const auto nowUs = [&clock] { return clock.nsecsElapsed() / 1000; };

    Tftp::Options asked;
    if (options) {
        asked.append({"blksize", QByteArray::number(m_settings.blockSize)});
        // A write announces its size. A read asks with 0, so the server reports the size back.
        asked.append({"tsize", QByteArray::number(write ? data.size() : 0)});
        if (m_settings.windowSize > 1)
            asked.append({"windowsize", QByteArray::number(m_settings.windowSize)});
    }
    const QByteArray request = Tftp::request(write ? Tftp::Wrq : Tftp::Rrq, name, asked);
    const QString requestName = write ? QStringLiteral("write request") : QStringLiteral("read request");

    quint16 tid = 0; // the server's port for this transfer, once it has answered
    std::optional<TftpSendWindow> sender;
    std::optional<TftpReceiveWindow> receiver;
    QString lastAnswer = QStringLiteral("nothing");
    QList<QByteArray> pending{request}; // what goes out again on a time-out
    int tries = 1;
    qint64 sentAt = nowUs();
    // The deadline is kept in microseconds on clock, converted from the timer's milliseconds: 400
    // ms gives sentAt + 400000.
    qint64 deadline = sentAt + qint64(m_timer.timeoutMs()) * 1000;
    qint64 moved = 0;
    qint64 ackAt = -1; // a read: when the last acknowledgement went out, if it went out once

    // Until the server has answered, packets go to the request port; after that they go to its
    // transfer port.
    const auto send = [&](const QList<QByteArray> &packets) {
        for (const QByteArray &p : packets)
            socket.writeDatagram(p, m_server, tid ? tid : m_port);
    };
    // Called whenever the transfer moves on: the try count starts over and a full new time-out
    // begins.
    const auto restartDeadline = [&] {
        tries = 1;
        sentAt = nowUs();
        deadline = sentAt + qint64(m_timer.timeoutMs()) * 1000;
    };
    // An error packet goes out only once the server's port is known; before that the server is
    // told nothing.
    const auto abort = [&](quint16 code, const QString &why) {
        if (tid)
            socket.writeDatagram(Tftp::error(code, why), m_server, tid);
    };
    // Describes where the transfer stands, for messages: the first unacknowledged block of a
    // write, or the next block awaited on a read.
    const auto blocksText = [&] {
        if (sender)
            return QStringLiteral("block %1 of %2")
                .arg(sender->firstUnacknowledged())
                .arg(sender->blockCount());
        const qint64 size = receiver ? qint64(receiver->blocksReceived()) : 0;
        return QStringLiteral("block %1").arg(size + 1);
    };
    const auto noAnswer = [&] {
        QString what;
        if (!tid)
            what = QStringLiteral("the %1 for %2, %3 tries; %4")
                       .arg(requestName, name)
                       .arg(tries)
                       .arg(lastAnswer == u"nothing" ? QStringLiteral("no answer at all")
                                                     : QStringLiteral("last answer: ") + lastAnswer);
        else
            what = QStringLiteral("%1, %2 tries; the device last answered with %3")
                       .arg(blocksText())
                       .arg(tries)
                       .arg(lastAnswer);
        return TftpOutcome{TftpOutcome::NoAnswer, what};
    };
    const auto deviceError = [&](const Tftp::Packet &p) {
        const QString text = p.errorText.isEmpty() ? Tftp::errorName(p.errorCode) : p.errorText;
        const QString where = tid ? QStringLiteral(" at %1").arg(blocksText()) : QString();
        // An error with a specific code, or any error before the server named its port, counts as
        // a refusal. An undefined error in mid-transfer counts as a failure.
        const bool refused = p.errorCode != Tftp::NotDefined || !tid;
        return TftpOutcome{refused ? TftpOutcome::Refused : TftpOutcome::Failed,
                           QStringLiteral("the device answered \"%1\"%2").arg(text, where)};
    };
    // The options the server took: the values it names, within what was asked; nothing when the
    // answer is not one this client can follow.
    int blockSize = Tftp::DefaultBlockSize;
    int windowSize = 1;
    // The option answer is unusable when blksize is below the minimum or above the size asked,
    // windowsize is outside 1 to the size asked, a read's tsize differs from the expected length,
    // or an option was not asked. timeout is accepted and its value ignored.
    const auto takeOptions = [&](const Tftp::Options &given) -> bool {
        for (const auto &[key, value] : given) {
            const QByteArray k = key.toLower();
            const auto v = Tftp::option(given, k.constData());
            if (k == "blksize") {
                if (!v || *v < Tftp::MinBlockSize || *v > m_settings.blockSize)
                    return false;
                blockSize = int(*v);
            } else if (k == "windowsize") {
                if (!v || *v < 1 || *v > m_settings.windowSize)
                    return false;
                windowSize = int(*v);
            } else if (k == "tsize") {
                if (!v || (!write && *v != length))
                    return false;
            } else if (k != "timeout") {
                return false; // an option that was not asked for
            }
        }
        return true;
    };

    // The request goes out once before the loop; after that, resends happen only on time-outs.
    socket.writeDatagram(request, m_server, m_port);
    for (;;) {
        // progress is called on every pass of the loop with the bytes moved so far. A false return
        // cancels the transfer and tells the server.
        if (progress && !progress(moved)) {
            abort(Tftp::NotDefined, QStringLiteral("stopped by the user"));
            return {TftpOutcome::Cancelled, QStringLiteral("stopped by the user")};
        }
        const qint64 left = deadline - nowUs();
        if (left <= 0) {
            // After RetryTimer::Tries tries with no answer, the transfer ends with NoAnswer.
            if (tries >= RetryTimer::Tries)
                return noAnswer();
            m_timer.backOff();
            ++tries;
            // A write resends its whole unacknowledged window and a read its last good
            // acknowledgement. Before any answer, pending still holds the request.
            if (sender)
                pending = sender->window();
            else if (receiver)
                pending = {Tftp::ack(receiver->lastGood())};
            send(pending);
            // After a resent acknowledgement the next round trip is ambiguous, so it gives no
            // sample.
            ackAt = -1;
            sentAt = nowUs();
            deadline = sentAt + qint64(m_timer.timeoutMs()) * 1000;
            continue;
        }
        // Short waits, so that a cancel is noticed quickly.
        if (!socket.hasPendingDatagrams() &&
            !socket.waitForReadyRead(int(qMin<qint64>(left / 1000 + 1, 50)))) {
            if (socket.error() != QAbstractSocket::SocketTimeoutError &&
                socket.error() != QAbstractSocket::UnknownSocketError)
                QThread::msleep(5); // an ICMP error on loopback: wait out the try rather than spin
            continue;
        }
        while (socket.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 fromPort = 0;
            QByteArray bytes(qsizetype(qMax<qint64>(socket.pendingDatagramSize(), 0)), Qt::Uninitialized);
            const qint64 n = socket.readDatagram(bytes.data(), bytes.size(), &from, &fromPort);
            // Datagrams from any other host are dropped silently.
            if (n < 0 || !from.isEqual(m_server, QHostAddress::TolerantConversion))
                continue;
            bytes.truncate(n);
            // A datagram from the server on a port other than the transfer's gets an UnknownTid
            // error and is otherwise ignored.
            if (tid && fromPort != tid) {
                socket.writeDatagram(Tftp::error(Tftp::UnknownTid, QStringLiteral("unknown transfer ID")),
                                     from, fromPort);
                continue;
            }
            const auto p = Tftp::parse(bytes);
            if (!p)
                continue;
            const qint64 now = nowUs();
            if (p->opcode == Tftp::Error) {
                // A server that does not take the options is asked again without them.
                if (!tid && options && p->errorCode == Tftp::OptionRefused)
                    return transfer(write, name, data, length, out, progress, false);
                return deviceError(*p);
            }
            if (!tid) {
                // The first answer to the request names the transfer's port.
                const bool oack = p->opcode == Tftp::Oack;
                // Without options, a write is accepted by ACK 0 and a read by DATA block 1. Any
                // other packet before that is skipped.
                const bool plain = write ? (p->opcode == Tftp::Ack && p->block == 0)
                                         : (p->opcode == Tftp::Data && p->block == 1);
                if (!oack && !plain)
                    continue;
                tid = fromPort;
                // Only an answer to a request that was sent once gives a round-trip sample.
                if (tries == 1)
                    m_timer.sample(now - sentAt);
                // The server's port is already set at this point, so abort can tell the server why
                // before the transfer starts over without options.
                if (oack && !takeOptions(p->options)) {
                    abort(Tftp::OptionRefused, QStringLiteral("unexpected option values"));
                    return transfer(write, name, data, length, out, progress, false);
                }
                lastAnswer = oack ? QStringLiteral("its acceptance of the options")
                                  : QStringLiteral("the first answer to the request");
                if (write) {
                    // The first window goes out as soon as the options are settled, stamped with
                    // the new sentAt.
                    sender.emplace(data, blockSize, windowSize);
                    restartDeadline();
                    send(sender->fresh(sentAt));
                    continue;
                }
                receiver.emplace(blockSize, windowSize, length);
                // After an OACK, a read must acknowledge block 0 before data comes. ackAt marks
                // that acknowledgement so the first block can give a sample.
                if (oack) {
                    restartDeadline();
                    send({Tftp::ack(0)});
                    ackAt = sentAt;
                    continue;
                }
                // No options: the first block is already here.
            }
            if (sender) {
                if (p->opcode != Tftp::Ack)
                    continue;
                const auto a = sender->acknowledge(p->block, now, m_timer);
                lastAnswer = QStringLiteral("the acknowledgement of block %1").arg(p->block);
                // An acknowledgement the window ignores neither moves progress nor restarts the
                // deadline.
                if (a == TftpSendWindow::Ack::Ignored)
                    continue;
                moved = sender->acknowledgedBytes();
                // The last acknowledgement ends the write, and progress hears the final count once
                // more.
                if (a == TftpSendWindow::Ack::Finished) {
                    if (progress)
                        progress(moved);
                    return {};
                }
                restartDeadline();
                send(sender->fresh(sentAt));
                continue;
            }
            if (p->opcode != Tftp::Data)
                continue;
            const auto step = receiver->onData(p->block, p->payload);
            lastAnswer = QStringLiteral("block %1").arg(p->block);
            // More bytes than length stop the read, with a DiskFull error sent to the server.
            if (step.tooLarge) {
                abort(Tftp::DiskFull, QStringLiteral("more data than asked for"));
                return {TftpOutcome::Failed,
                        QStringLiteral("the device sent more than the %1 bytes asked for").arg(length)};
            }
            // Only data that moves the transfer forward restarts the deadline. It gives a sample
            // only when an acknowledgement went out once and was not resent since.
            if (step.moved) {
                if (ackAt >= 0)
                    m_timer.sample(now - ackAt);
                else
                    m_timer.progressed();
                ackAt = -1;
                moved = receiver->data().size();
                restartDeadline();
            }
            // The receive window decides whether this block calls for an acknowledgement and which
            // block that acknowledgement names.
            if (step.acknowledge) {
                socket.writeDatagram(Tftp::ack(step.block), m_server, tid);
                ackAt = nowUs();
            }
            if (step.finished) {
                *out = receiver->takeData();
                if (progress)
                    progress(moved);
                // A read that ends short of length fails even though the transfer completed: 1000
                // bytes when 4096 were asked gives this error.
                if (out->size() != length)
                    return {TftpOutcome::Failed, QStringLiteral("the device sent %1 bytes instead of %2")
                                                     .arg(out->size())
                                                     .arg(length)};
                return {};
            }
        }
    }
}

} // namespace tessaro
