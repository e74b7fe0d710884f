#pragma once

#include "DataArrays.h"

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <sys/select.h>
#include <vector>

namespace tessaro::device {

class Application;

// The SNMP agent (net-snmp's agent library): every object of the MIB the configurator writes, as a
// scalar, behind the communities of the image's table (v1/v2c) and its user (v3); and the traps.
class SnmpAgent
{
public:
    explicit SnmpAgent(Application &app);
    ~SnmpAgent();
    SnmpAgent(const SnmpAgent &) = delete;
    SnmpAgent &operator=(const SnmpAgent &) = delete;

    Result<> start();
    // Adds the agent's sockets and its next time-out to a select() round.
    void addFds(int &numFds, fd_set &fds, timeval &timeout, int &block) const;
    void process(fd_set &fds, int selected);

    // Sends the notification of read object slot+1 with `value` to the row's address.
    void sendTrap(int slot, const ObjectValue &value, const QString &cause);

    // The engine ID: 0x80, the enterprise number, format 1 (IPv4) and the device's address.
    QByteArray engineId() const;

    enum class Kind { Hello, CountIn, CountOut, InBlock, OutBlock, ReadObject, WriteObject };
    struct Object
    {
        SnmpAgent *agent = nullptr;
        Kind kind = Kind::Hello;
        int index = 0; // block 1-8, or slot
    };
    Application &app() { return m_app; }

private:
    QByteArray configuration(QStringList *notes) const;
    void registerObjects();
    void *trapSession(const QString &ip, const QByteArray &community);

    Application &m_app;
    std::vector<std::unique_ptr<Object>> m_objects;
    std::map<QByteArray, void *> m_sessions;
    unsigned long m_badCommunities = 0, m_parseErrors = 0;
    std::chrono::steady_clock::time_point m_loggedBadCommunity, m_loggedParseError;
};

} // namespace tessaro::device
