#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <optional>

namespace tessaro {

// The simulated device's memory, kept in a folder: bank<N>.bin holds bank N, the byte at offset A
// being the bank's address A (erased flash reads 0xFF); registers.json holds the registers the
// commands write and the device's mode, apart from the banks. A register write or a change of mode is
// appended to registers.log; registers.json is written whole only when the log has grown as long as the
// registers themselves, so a write costs the same however many registers there are.
class DeviceMemory
{
public:
    DeviceMemory(QString folder, int banks, quint32 bankSize);

    int banks() const { return m_banks; }
    quint32 bankSize() const { return m_bankSize; }

    // Whether [address, address + length) lies inside bank `bank` of memory type 0.
    bool inRange(int memoryType, int bank, quint32 address, quint64 length) const;

    std::optional<QByteArray> read(int bank, quint32 address, quint32 length);
    // Stores the bytes and writes the bank file whole, or fails with why it could not.
    WriteResult write(int bank, quint32 address, const QByteArray &bytes);
    WriteResult erase(int bank, quint32 address, quint32 length);

    WriteResult setRegister(quint32 address, const QByteArray &bytes);
    WriteResult setMode(const QString &mode);

    QString bankPath(int bank) const;

private:
    QByteArray *bank(int bank);
    WriteResult saveBank(int bank);
    WriteResult saveRegisters();
    WriteResult appendToLog(const QByteArray &line);
    void apply(const QByteArray &line);

    QString m_folder;
    int m_banks;
    quint32 m_bankSize;
    QHash<int, QByteArray> m_cache;
    QMap<quint32, QByteArray> m_registers;
    QString m_mode = QStringLiteral("application");
    int m_logLines = 0;
};

} // namespace tessaro
