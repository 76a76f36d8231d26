/*
 * Turns the transport's partial reads and writes into whole transfers. Read alternates a bounded
 * wait with a read of at most one piece until count bytes have arrived, and Write hands the
 * transport pieces until all are taken. Either one sets m_failed when it ends short, and after
 * that both return 0 without touching the transport. WaitWithin clips each per-piece wait to the
 * caller's deadline.
 */
#include "socketstream.h"

#include "framing.h"

#include <algorithm>

QDSocketStream::QDSocketStream(QDTransport &transport, int timeoutMs)
    : m_transport(transport), m_timeout(timeoutMs)
{
}

qint64 QDSocketStream::Read(char *buffer, qint64 count, QDeadlineTimer deadline)
{
    if (m_failed)
        return 0;
    qint64 got = 0;
    while (got < count) {
        // std::max keeps a zero or negative time-out from giving up at once. For example, a 5000
        // ms time-out with 1200 ms left before the deadline waits 1200 ms; with no time left, wait
        // is 0 and the loop ends.
        const int wait = WaitWithin(std::max(m_timeout, 1), deadline);
        if (wait == 0 || m_transport.waitReadable(wait) != QDTransport::Wait::Readable)
            break;
        const qint64 n = m_transport.read(buffer + got, std::min<qint64>(qdframing::PieceSize, count - got));
        if (n < 0) {
            // A socket error discards the partial count, so the caller sees 0 rather than the
            // bytes gathered so far.
            got = 0;
            break;
        }
        if (n == 0)
            break;   // the peer has closed the connection
        got += n;
    }
    if (got < count)
        m_failed = true;
    return got;
}

qint64 QDSocketStream::Write(const char *data, qint64 count, bool moreFollows)
{
    if (m_failed)
        return 0;
    qint64 done = 0;
    while (done < count) {
        const qint64 piece = std::min<qint64>(qdframing::PieceSize, count - done);
        // Every piece except the last of this call is flagged as more, so the transport can batch
        // them; the last piece carries the caller's moreFollows.
        const bool more = moreFollows || done + piece < count;
        const qint64 n = m_transport.write(data + done, piece, more);
        if (n <= 0)
            break;
        done += n;
    }
    if (done < count)
        m_failed = true;
    return done;
}

int QDSocketStream::WaitWithin(int ms, const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTime();   // rounded up; -1 for no deadline
    return left < 0 ? ms : int(std::min<qint64>(ms, left));
}

QDTransport::Wait QDSocketStream::WaitReadable(int ms)
{
    if (m_failed)
        return QDTransport::Wait::Readable;
    return m_transport.waitReadable(ms);
}
