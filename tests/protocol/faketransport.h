// A scripted server peer for protocol tests.
//
// The script is a queue of steps in the order the exchange must happen: bytes the client must write
// next, bytes the server plays, waits in which the server stays silent, pauses before the server's
// next bytes, the server closing the connection, a write that fails. Any write that the script does not expect at that moment is
// recorded as an error; verify() reports it, and anything of the script left unused.
#pragma once

#include "transport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TQDMXConn;

class FakeTransport final : public QDTransport
{
public:
    // The script.
    void expect(const QByteArray &bytes);                 // raw bytes the client writes next
    void expectCommand(const QByteArray &text);           // one command block with this text
    void expectCommand(const QString &text);
    void play(const QByteArray &bytes);                   // raw bytes the server sends
    void reply(bool ok, const QStringList &lines, bool continues = false);
    void stall(int waits);                                // the next waits time out, taking their time
    void pause(int ms);                                   // the peer sends its next bytes after ms
    void peerClose();                                     // every read from here on sees the end
    void failWrite();                                     // the next write fails
    void refuseOpen(const QString &why);                  // the next open fails

    // Empty when the client wrote exactly what the script expected and the script is used up
    // (a final peerClose may stay).
    QString verify() const;

    int timedOutWaits() const { return m_timedOutWaits; }
    qint64 largestRead() const { return m_largestRead; }
    qint64 largestWrite() const { return m_largestWrite; }
    int opens() const { return m_opens; }

    bool open(const QString &host, int port, int timeoutMs, QString *error) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    Wait waitReadable(int ms) override;
    qint64 read(char *buffer, qint64 max) override;
    qint64 write(const char *data, qint64 size, bool more) override;

private:
    enum class Kind { Expect, Play, Stall, Pause, PeerClose, FailWrite };
    struct Step {
        Kind kind;
        QByteArray bytes;
        qsizetype pos = 0;
        int count = 0;
    };
    void error(const QString &text);

    QList<Step> m_steps;
    QString m_refuse;
    QStringList m_errors;
    bool m_open = false;
    int m_opens = 0;
    int m_timedOutWaits = 0;
    qint64 m_largestRead = 0;
    qint64 m_largestWrite = 0;
};

// A connection over a fake peer, with the login already scripted and done.
struct FakeConnection
{
    FakeConnection();
    ~FakeConnection();
    // Scripts the login of user "mario" with password "segreta" and connects; true on success.
    bool login();

    FakeTransport *fake;                 // owned by conn
    std::unique_ptr<TQDMXConn> conn;
};

// The 128-byte reply block(s) of a reply, as the server frames them.
QByteArray replyBytes(bool ok, const QStringList &lines, bool continues = false);
