// The stream that makes partial socket transfers whole.
//
// Reads and writes move in pieces of at most 256 bytes; each wait for data is bounded by the
// time-out. A transfer that ends short (time-out, closed peer, socket error) marks the stream
// failed, and from then on every read and write returns 0 at once: once a transfer has broken, the
// connection is out of step with the server and nothing more may be sent or trusted on it. Only a
// new connection (a new stream) starts clean.
#pragma once

#include "transport.h"

#include <QDeadlineTimer>

class QDSocketStream
{
public:
    QDSocketStream(QDTransport &transport, int timeoutMs);

    void SetTimeout(int ms) { m_timeout = ms; }
    int Timeout() const { return m_timeout; }

    // Reads count bytes into buffer, waiting up to Timeout for each piece, and never past deadline.
    // Returns the number of bytes obtained; fewer than count marks the stream failed (0 after a
    // socket error).
    qint64 Read(char *buffer, qint64 count, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // Writes count bytes in pieces. moreFollows tells that the caller writes more right after.
    // Returns the number of bytes written; fewer than count marks the stream failed.
    qint64 Write(const char *data, qint64 count, bool moreFollows = false);

    // The longest wait of at most ms that ends by deadline; 0 once deadline has passed.
    static int WaitWithin(int ms, const QDeadlineTimer &deadline);

    // Waits up to ms for data. A failed stream answers Readable at once, so the caller's read
    // returns 0 without waiting.
    QDTransport::Wait WaitReadable(int ms);

    bool Failed() const { return m_failed; }
    void MarkFailed() { m_failed = true; }

private:
    QDTransport &m_transport;
    int m_timeout;
    bool m_failed = false;
};
