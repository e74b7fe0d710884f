/*
 * Keeps a simulated device's banks and registers in a folder. A bank is loaded on first use into
 * m_cache and filled with 0xFF where its file is missing or short; each write changes the cached
 * bank and then rewrites the whole bank file. Registers and the mode are loaded from
 * registers.json, and then the lines of registers.log are replayed over them. Each later change is
 * added to the log, and m_logLines counts those lines. When the log reaches its limit,
 * saveRegisters writes the JSON whole and empties the log.
 */
#include "DeviceMemory.h"

#include "core/common/SaveFile.h"
#include "core/update/DeviceProtocol.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessaro {

DeviceMemory::DeviceMemory(QString folder, int banks, quint32 bankSize)
    : m_folder(std::move(folder)), m_banks(banks), m_bankSize(bankSize)
{
    // If registers.json is missing or not valid JSON, the registers stay empty and the mode stays
    // "application". Keys that parseNumber rejects are skipped.
    QFile f(QDir(m_folder).filePath(QStringLiteral("registers.json")));
    if (f.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        const QJsonObject regs = o.value(QStringLiteral("registers")).toObject();
        for (auto it = regs.begin(); it != regs.end(); ++it) {
            if (const auto a = DeviceProtocol::parseNumber(it.key()))
                m_registers.insert(*a, QByteArray::fromHex(it.value().toString().toLatin1()));
        }
        m_mode = o.value(QStringLiteral("mode")).toString(m_mode);
    }
    // What was written since registers.json: "<address> <hex bytes>" or "mode <mode>" a line; a line cut
    // short by a crash has no newline and is left out.
    QFile log(QDir(m_folder).filePath(QStringLiteral("registers.log")));
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray all = log.readAll();
        // Only text up to the last newline is replayed. For "10 ab\n20 c", left(6) keeps "10
        // ab\n", and the split gives "10 ab" and an empty line, which is skipped. With no newline
        // at all, lastIndexOf gives -1 and nothing is replayed.
        for (const QByteArray &line : all.left(all.lastIndexOf('\n') + 1).split('\n')) {
            if (!line.isEmpty()) {
                apply(line);
                // Replayed lines count toward the limit, so the log keeps growing from where it
                // stopped.
                ++m_logLines;
            }
        }
    }
}

void DeviceMemory::apply(const QByteArray &line)
{
    // The key ends at the first space, and a line without one is ignored. A later line replaces an
    // earlier value for the same key, including one from registers.json.
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return;
    const QByteArray key = line.left(space), value = line.mid(space + 1);
    if (key == "mode")
        m_mode = QString::fromUtf8(value);
    else if (const auto a = DeviceProtocol::parseNumber(QString::fromLatin1(key)))
        m_registers.insert(*a, QByteArray::fromHex(value));
}

WriteResult DeviceMemory::appendToLog(const QByteArray &line)
{
    // The limit is the larger of 64 and the register count: with 10 registers the JSON is
    // rewritten at 64 log lines, and with 200 at 200. The line is not appended then, so callers
    // must change m_registers or m_mode first for saveRegisters to include the change.
    if (m_logLines >= qMax<qsizetype>(64, m_registers.size()))
        return saveRegisters(); // the log is as long as the registers: write them whole
    QFile log(QDir(m_folder).filePath(QStringLiteral("registers.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(line + '\n') != line.size() + 1)
        return failure(QStringLiteral("cannot append to %1: %2").arg(log.fileName(), log.errorString()));
    ++m_logLines;
    return {};
}

bool DeviceMemory::inRange(int memoryType, int bank, quint32 address, quint64 length) const
{
    // The sum is taken in 64 bits so that it cannot wrap. Banks are numbered from 1. With bankSize
    // 0x10000, address 0xFFF0 and length 0x10 fit, but length 0x11 does not.
    return memoryType == 0 && bank >= 1 && bank <= m_banks && quint64(address) + length <= m_bankSize;
}

QString DeviceMemory::bankPath(int bank) const
{
    return QDir(m_folder).filePath(QStringLiteral("bank%1.bin").arg(bank));
}

QByteArray *DeviceMemory::bank(int n)
{
    auto it = m_cache.find(n);
    if (it == m_cache.end()) {
        // A file longer than the bank is cut to m_bankSize. A bank is read from disk only once;
        // later reads come from m_cache.
        QByteArray bytes(qsizetype(m_bankSize), char(0xFF));
        QFile f(bankPath(n));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray stored = f.read(m_bankSize);
            bytes.replace(0, stored.size(), stored);
        }
        it = m_cache.insert(n, bytes);
    }
    // The pointer refers to a value inside m_cache, so callers use it at once, before another bank
    // is inserted.
    return &it.value();
}

std::optional<QByteArray> DeviceMemory::read(int n, quint32 address, quint32 length)
{
    if (!inRange(0, n, address, length))
        return std::nullopt;
    return bank(n)->mid(address, length);
}

WriteResult DeviceMemory::write(int n, quint32 address, const QByteArray &bytes)
{
    if (!inRange(0, n, address, quint64(bytes.size())))
        return failure(QStringLiteral("outside bank %1").arg(n));
    bank(n)->replace(address, bytes.size(), bytes);
    return saveBank(n);
}

WriteResult DeviceMemory::erase(int n, quint32 address, quint32 length)
{
    // Erasing writes 0xFF bytes, so it also rewrites the bank file.
    return write(n, address, QByteArray(qsizetype(length), char(0xFF)));
}

WriteResult DeviceMemory::saveBank(int n)
{
    return saveFileWhole(bankPath(n), *bank(n));
}

WriteResult DeviceMemory::setRegister(quint32 address, const QByteArray &bytes)
{
    m_registers.insert(address, bytes);
    // The line uses the same form that apply parses: the address as DeviceProtocol::hex, a space,
    // then the bytes in hex.
    return appendToLog(DeviceProtocol::hex(address).toLatin1() + ' ' + bytes.toHex());
}

WriteResult DeviceMemory::setMode(const QString &mode)
{
    // If registers.json does not exist yet, it is written whole rather than logged, so the file
    // exists. An unchanged mode adds no log line.
    if (!QFile::exists(QDir(m_folder).filePath(QStringLiteral("registers.json")))) {
        m_mode = mode;
        return saveRegisters();
    }
    if (mode == m_mode)
        return {};
    m_mode = mode;
    return appendToLog("mode " + mode.toUtf8());
}

WriteResult DeviceMemory::saveRegisters()
{
    QJsonObject regs;
    for (auto it = m_registers.begin(); it != m_registers.end(); ++it)
        regs.insert(DeviceProtocol::hex(it.key()), QString::fromLatin1(it.value().toHex()));
    QJsonObject o;
    o.insert(QStringLiteral("mode"), m_mode);
    o.insert(QStringLiteral("registers"), regs);
    const WriteResult r =
        saveFileWhole(QDir(m_folder).filePath(QStringLiteral("registers.json")), QJsonDocument(o).toJson());
    if (!r.ok())
        return r;
    // Everything in the log is now in registers.json.
    QFile log(QDir(m_folder).filePath(QStringLiteral("registers.log")));
    // The log is emptied only after the JSON is saved. A crash in between leaves lines that replay
    // to the same values.
    if (log.exists() && !log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failure(QStringLiteral("cannot empty %1: %2").arg(log.fileName(), log.errorString()));
    m_logLines = 0;
    return {};
}

} // namespace tessaro
