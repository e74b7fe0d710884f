#pragma once

#include "core/update/EchoClient.h"

#include <QString>
#include <functional>

namespace tessaro {

// Answers each echo request at once as its script says: 'R' a reply with data, 'E' an empty reply,
// '-' no answer, '!' an error; the script's last letter repeats. `during` runs inside every request,
// while the caller waits for it.
class FakeEchoClient : public EchoClient
{
public:
    QString script = QStringLiteral("R");
    std::function<void()> during;
    int requests = 0;
    int depth = 0;
    int deepest = 0; // more than 1 when a request was sent while another one waited
    QString lastAddress;

    EchoReply echo(const QString &address, int, int payloadSize) override
    {
        lastAddress = address;
        ++depth;
        deepest = qMax(deepest, depth);
        if (during)
            during();
        --depth;
        const QChar c = script.at(qMin<qsizetype>(requests++, script.size() - 1));
        EchoReply r;
        if (c == u'R') {
            r.status = EchoReply::Reply;
            r.bytes = payloadSize;
        } else if (c == u'E') {
            r.status = EchoReply::Reply;
        } else if (c == u'!') {
            r.status = EchoReply::Error;
            r.error = QStringLiteral("no route");
        }
        return r;
    }
};

} // namespace tessaro
