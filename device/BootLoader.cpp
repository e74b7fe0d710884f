/*
 * Simulates the device's UDP side: one socket on the application port and one on each boot port,
 * all read by onReadyRead. Datagrams that look like protocol commands go to onCommand, which
 * answers a repeat from a one-entry cache and otherwise carries the command out in execute. Other
 * datagrams on boot ports are TFTP requests for onRequest, which starts a TftpTransfer that reads
 * from or writes to DeviceMemory. m_bootLoader and m_unlocked form the shared state;
 * bootLoaderRunning tells the owner when the mode changes, and m_silence is told of each answer
 * and can drop all input and replies.
 */
#include "BootLoader.h"

#include "TftpTransfer.h"
#include "core/update/DeviceProtocol.h"

#include <QTimer>

namespace tessaro {

namespace P = DeviceProtocol;

BootLoader::BootLoader(DeviceSettings settings, DeviceMemory &memory, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_memory(memory), m_silence(m_settings.silentAfter)
{
}

Result<> BootLoader::start()
{
    // The application port comes first with boot set to false, and each boot port follows with
    // true. A bind failure returns at once, and sockets bound before it stay in m_sockets.
    QList<std::pair<quint16, bool>> ports{{m_settings.applicationPort, false}};
    for (quint16 p : m_settings.bootPorts)
        ports.append({p, true});
    for (const auto &[port, boot] : ports) {
        auto socket = std::make_unique<QUdpSocket>();
        if (!socket->bind(m_settings.address, port))
            return failure(QStringLiteral("cannot listen on %1 port %2: %3")
                               .arg(m_settings.address.toString())
                               .arg(port)
                               .arg(socket->errorString()));
        QUdpSocket *s = socket.get();
        const bool bootPort = boot;
        // The socket and its role are captured by value, so each handler knows whether its socket
        // is a boot port.
        connect(s, &QUdpSocket::readyRead, this, [this, s, bootPort] { onReadyRead(s, bootPort); });
        m_sockets.push_back(std::move(socket));
    }
    // The device starts in application mode, with its lock state taken from the settings.
    recordMode(QStringLiteral("application"));
    m_unlocked = m_settings.unlocked;
    return {};
}

void BootLoader::recordMode(const QString &mode)
{
    if (const WriteResult kept = m_memory.setMode(mode); !kept.ok())
        log(QStringLiteral("cannot record the mode \"%1\": %2").arg(mode, kept.error));
}

// Maps the result of a memory change to Ok or MemoryError, and logs a failure under the command's
// name.
quint8 BootLoader::memoryStatus(const WriteResult &changed, quint8 command)
{
    if (changed.ok())
        return P::Ok;
    log(QStringLiteral("%1 failed: %2").arg(P::commandName(command), changed.error));
    return P::MemoryError;
}

void BootLoader::onReadyRead(QUdpSocket *socket, bool bootPort)
{
    while (socket->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        // The buffer is sized to the pending datagram and cut to the length actually read. While
        // silent, datagrams are still read and dropped, so the queue keeps emptying.
        QByteArray bytes(qsizetype(socket->pendingDatagramSize()), Qt::Uninitialized);
        const qint64 n = socket->readDatagram(bytes.data(), bytes.size(), &from, &port);
        if (n < 0 || m_silence.silent())
            continue;
        bytes.truncate(n);
        // A datagram on the application port that is not a command is dropped without an answer.
        if (P::looksLikeCommand(bytes))
            onCommand(socket, bootPort, bytes, from, port);
        else if (bootPort)
            onRequest(socket, bytes, from, port);
    }
}

void BootLoader::reply(QUdpSocket *socket, const QByteArray &bytes, const QHostAddress &to, quint16 port)
{
    if (m_silence.silent())
        return;
    // With a delay set, a copy of the bytes is sent later on the socket's timer. Silence is tested
    // only when the reply is queued.
    if (m_settings.delayMs > 0) {
        QTimer::singleShot(m_settings.delayMs, socket,
                           [socket, bytes, to, port] { socket->writeDatagram(bytes, to, port); });
        return;
    }
    socket->writeDatagram(bytes, to, port);
}

void BootLoader::onCommand(QUdpSocket *socket, bool bootPort, const QByteArray &bytes,
                           const QHostAddress &from, quint16 port)
{
    const auto request = P::decode(bytes);
    // Datagrams that do not decode, and answers, are ignored.
    if (!request || request->answer)
        return;
    // A repeated request (its answer was lost) gets the same answer without being carried out again.
    if (m_last.valid && m_last.port == port && m_last.peer == from && m_last.sequence == request->sequence &&
        m_last.command == request->command) {
        reply(socket, m_last.answer, from, port);
        return;
    }
    P::Datagram answer;
    answer.answer = true;
    answer.command = request->command;
    answer.sequence = request->sequence;
    answer.status = execute(bootPort, request->command, request->payload, &answer.payload);
    log(QStringLiteral("%1 on port %2 from %3:%4: %5")
            .arg(P::commandName(request->command))
            .arg(socket->localPort())
            .arg(from.toString())
            .arg(port)
            .arg(P::statusText(answer.status)));
    // The encoded answer is cached, so a repeat gets exactly the same bytes even if the state has
    // changed since.
    m_last = {from, port, request->sequence, request->command, P::encode(answer), true};
    reply(socket, m_last.answer, from, port);
    m_silence.took();
}

void BootLoader::enterBootLoader()
{
    // Repeated entry does nothing, so bootLoaderRunning(true) is emitted only on the change.
    if (m_bootLoader)
        return;
    m_bootLoader = true;
    recordMode(QStringLiteral("boot loader"));
    log(QStringLiteral("application stopped, boot loader running"));
    emit bootLoaderRunning(true);
}

quint8 BootLoader::execute(bool bootPort, quint8 command, const QByteArray &payload, QByteArray *answer)
{
    // Hello is answered on every port without changing the mode. The answer holds a mode byte, a
    // byte that is 1 when unlocked and 0 otherwise, then a fixed code string.
    if (command == P::Hello) {
        answer->append(char(m_bootLoader ? P::BootLoader : P::Application));
        answer->append(char(m_unlocked ? 1 : 0));
        answer->append("GX9137");
        return P::Ok;
    }
    if (!bootPort) { // the application answers hello and the request for its boot loader only
        if (command != P::EnterBoot)
            return P::UnknownCommand;
        enterBootLoader();
        return P::Ok;
    }
    // Every other command on a boot port enters the boot loader first, even when the command is
    // then refused.
    enterBootLoader();
    switch (command) {
    case P::EnterBoot:
        return P::Ok;
    case P::GoToApp:
        m_bootLoader = false;
        // Leaving for the application restores the lock state from the settings, so a locked
        // device needs Unlock again before the next erase or write.
        m_unlocked = m_settings.unlocked;
        recordMode(QStringLiteral("application"));
        // The answer leaves first; the application then starts from what bank 2 holds now.
        QTimer::singleShot(0, this, [this] {
            if (!m_bootLoader)
                emit bootLoaderRunning(false);
        });
        return P::Ok;
    case P::Unlock:
        // The 8 bytes are the protection address at offset 0, then the protection code at offset
        // 4, each read by getU32. Both must match the settings.
        if (payload.size() != 8)
            return P::BadRequest;
        if (P::getU32(payload, 0) != m_settings.protectionAddress ||
            P::getU32(payload, 4) != m_settings.protection)
            return P::WrongProtection;
        m_unlocked = true;
        return P::Ok;
    case P::Erase: {
        // The 10 bytes are type, bank, a 32-bit address and a 32-bit length. The size is tested
        // before the lock, so a short erase on a locked device gets BadRequest.
        if (payload.size() != 10)
            return P::BadRequest;
        if (!m_unlocked)
            return P::Locked;
        const int type = quint8(payload[0]), bank = quint8(payload[1]);
        const quint32 address = P::getU32(payload, 2), length = P::getU32(payload, 6);
        if (!m_memory.inRange(type, bank, address, length))
            return P::OutOfRange;
        return memoryStatus(m_memory.erase(bank, address, length), command);
    }
    case P::WriteRegister: {
        // At least 4 address bytes and one value byte are needed. Everything from offset 4 on is
        // the register value.
        if (payload.size() < 5)
            return P::BadRequest;
        if (!m_unlocked)
            return P::Locked;
        const quint32 address = P::getU32(payload, 0);
        if (address == m_settings.protectionAddress)
            return P::OutOfRange; // the protection code is not writable from outside
        return memoryStatus(m_memory.setRegister(address, payload.mid(4)), command);
    }
    }
    return P::UnknownCommand;
}

void BootLoader::onRequest(QUdpSocket *socket, const QByteArray &bytes, const QHostAddress &from,
                           quint16 port)
{
    const quint16 op = Tftp::opcode(bytes);
    // Error datagrams get no answer, so two sides never bounce errors back and forth. Any other
    // opcode gets IllegalOperation.
    if (op != Tftp::Rrq && op != Tftp::Wrq) {
        if (op != Tftp::Error)
            reply(socket, Tftp::error(Tftp::IllegalOperation, QStringLiteral("expected a request")), from,
                  port);
        return;
    }
    // Each refusal is logged, answered with a TFTP error and counted by m_silence as an answer.
    const auto refuse = [&](quint16 code, const QString &why) {
        log(QStringLiteral("TFTP request from %1:%2 refused: %3").arg(from.toString()).arg(port).arg(why));
        reply(socket, Tftp::error(code, why), from, port);
        m_silence.took();
    };
    // A request repeated by its client (its answer was lost or the datagram came twice) belongs to
    // the transfer already running for that port: that transfer sends its answer again in time.
    for (const TftpTransfer *t : std::as_const(m_transfers)) {
        if (t->startedBy(from, port, bytes))
            return;
    }
    const auto request = Tftp::parse(bytes);
    if (!request) {
        refuse(Tftp::IllegalOperation, QStringLiteral("malformed request"));
        return;
    }
    const QString name = request->fileName;
    if (request->mode != "octet") {
        refuse(Tftp::IllegalOperation, QStringLiteral("only octet mode is served"));
        return;
    }
    // Only active transfers count toward the limit. Finished ones stay in the list until they are
    // destroyed.
    const auto running = std::count_if(m_transfers.cbegin(), m_transfers.cend(),
                                       [](const TftpTransfer *t) { return t->active(); });
    if (running >= MaxTransfers) {
        refuse(Tftp::NotDefined,
               QStringLiteral("busy: %1 transfers are running, try again later").arg(MaxTransfers));
        return;
    }
    const TftpTransfer::Options options = TftpTransfer::Options::from(request->options);
    const auto region = P::parseRegion(name);
    if (!region) {
        refuse(Tftp::FileNotFound,
               QStringLiteral("no such region: %1 (expected bank<N>/<address>[/<length>])").arg(name));
        return;
    }
    // A request without a length is tested with length 0, which checks only its start address.
    if (!m_memory.inRange(region->memoryType, region->bank, region->address, region->length.value_or(0))) {
        refuse(Tftp::AccessViolation, QStringLiteral("%1 lies outside the device's memory").arg(name));
        return;
    }
    enterBootLoader();
    // room is the count of bytes from the start address to the end of the bank; it bounds the
    // tsize test and the write. Example: a bank of 0x80000 bytes with a write at 0x68000 leaves
    // 0x18000 (98304) bytes.
    const quint64 room = quint64(m_memory.bankSize()) - region->address;
    TransferHooks hooks;
    hooks.delayMs = m_settings.delayMs;
    hooks.silence = &m_silence;
    TftpTransfer *transfer = nullptr;
    if (op == Tftp::Rrq) {
        if (!region->length) {
            refuse(Tftp::FileNotFound, QStringLiteral("a read names its length: bank<N>/<address>/<length>"));
            return;
        }
        QByteArray data = *m_memory.read(region->bank, region->address, *region->length);
        // corruptRead inverts every bit of the middle byte; for 26624 bytes that is byte 13312.
        // Empty data is left as it is.
        if (m_settings.corruptRead && !data.isEmpty())
            data[data.size() / 2] = char(~quint8(data[data.size() / 2]));
        transfer = TftpTransfer::startRead(m_settings.address, from, port, options, data, hooks, this);
    } else {
        if (!m_unlocked) {
            refuse(Tftp::AccessViolation,
                   QStringLiteral("device locked: unlock with the protection code first"));
            return;
        }
        // A declared tsize larger than room is refused before any block is taken. Without tsize,
        // startWrite still gets room as its limit.
        if (options.hasTsize && quint64(options.tsize) > room) {
            refuse(Tftp::DiskFull, QStringLiteral("%1 bytes do not fit at %2").arg(options.tsize).arg(name));
            return;
        }
        const P::Region target = *region;
        // The region is copied into the hook, which stores the received data at the region's start
        // and reports a failed store as a write failure.
        hooks.store = [this, target](const QByteArray &data) -> WriteResult {
            if (const WriteResult stored = m_memory.write(target.bank, target.address, data); !stored.ok())
                return failure(QStringLiteral("cannot store: %1").arg(stored.error));
            return {};
        };
        transfer =
            TftpTransfer::startWrite(m_settings.address, from, port, options, qint64(room), hooks, this);
    }
    // A null transfer means no port could be opened for it, and the client gets an error instead.
    if (!transfer) {
        refuse(Tftp::NotDefined, QStringLiteral("no free port for the transfer"));
        return;
    }
    log(QStringLiteral("TFTP %1 %2 from %3:%4 (block size %5, window %6)")
            .arg(op == Tftp::Rrq ? QStringLiteral("read") : QStringLiteral("write"), name, from.toString())
            .arg(port)
            .arg(options.blockSize)
            .arg(options.windowSize));
    // The request bytes are kept so startedBy can recognise a repeat of this request.
    transfer->setRequest(bytes);
    m_silence.took(); // the transfer has sent its first answer
    m_transfers.append(transfer);
    // A destroyed transfer is taken out of the list. finished only logs the outcome under the
    // region's name.
    connect(transfer, &QObject::destroyed, this, [this, transfer] { m_transfers.removeOne(transfer); });
    connect(transfer, &TftpTransfer::finished, this, [this, name](bool ok, const QString &what) {
        log(QStringLiteral("TFTP %1: %2%3").arg(name, ok ? QString() : QStringLiteral("failed, "), what));
    });
}

} // namespace tessaro
