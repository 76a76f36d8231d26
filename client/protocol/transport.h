// The byte pipe under the server connection.
//
// TQDMXConn never touches a socket itself: it talks to a QDTransport, so the real TCP connection can
// be swapped for a scripted peer in tests. A transport is blocking and bounded: every call returns
// within the time it is given.
#pragma once

#include <QString>
#include <QtGlobal>

class QDTransport
{
public:
    enum class Wait { Readable, TimedOut, Failed };

    virtual ~QDTransport() = default;

    // Opens a connection to host:port. timeoutMs bounds the connection attempt and, afterwards, each
    // write. On failure returns false and puts a readable reason into *error.
    virtual bool open(const QString &host, int port, int timeoutMs, QString *error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Waits up to ms milliseconds until a read would not block. A closed peer counts as readable
    // (the read then reports the end of the stream).
    virtual Wait waitReadable(int ms) = 0;

    // Reads at most max bytes. Returns the number read, 0 when the peer has closed the connection,
    // -1 on an error.
    virtual qint64 read(char *buffer, qint64 max) = 0;

    // Writes up to size bytes and returns how many were written, -1 on an error. more tells that
    // further bytes follow at once, so the transport may hold this piece back to fill a packet.
    virtual qint64 write(const char *data, qint64 size, bool more) = 0;
};
