/*
 * Serves canned HTTP answers on a loopback port the system picks. Each connection's bytes are
 * added to lastRequest, which gathers every connection's bytes and is never cleared. Once that
 * text holds a blank line ending a header block, the request is counted a single time. It is then
 * answered at once, held until release(), or left unanswered, according to the flags read at that
 * moment. A test therefore sets status, body, silent and hold before its client sends.
 */
#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace tessaro::test {

// A one-answer-per-connection HTTP server on 127.0.0.1 for the update check.
class LocalHttpServer : public QTcpServer
{
public:
    QByteArray status = "200 OK";
    QByteArray body;
    bool silent = false; // accept and never answer
    bool hold = false;   // answer only at `release()`
    QByteArray lastRequest;
    int requests = 0;

    LocalHttpServer()
    {
        // Port 0 lets the system choose a free port; url() reads back the one it got.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    lastRequest += s->readAll();
                    // The "counted" property stays on the socket, so bytes that arrive after the
                    // header block neither count nor answer a request twice.
                    if (!lastRequest.contains("\r\n\r\n") || s->property("counted").toBool())
                        return;
                    s->setProperty("counted", true);
                    ++requests;
                    if (silent)
                        return;
                    if (hold)
                        m_held.append(s);
                    else
                        answer(s);
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }

    // Answers every request held so far.
    void release()
    {
        hold = false;
        for (QTcpSocket *s : std::as_const(m_held))
            answer(s);
        m_held.clear();
    }

private:
    void answer(QTcpSocket *s)
    {
        // Content-Length is the body's byte count, and the disconnect closes the connection once
        // the written bytes are sent.
        s->write("HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QList<QTcpSocket *> m_held;
};

} // namespace tessaro::test
