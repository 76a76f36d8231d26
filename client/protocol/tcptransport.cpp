/*
 * Implements the transport over one POSIX TCP socket. open resolves the host and tries each
 * address with a non-blocking connect bounded by poll, then makes the socket blocking with
 * TCP_NODELAY and a send time-out. Writes collect in m_outbox until flush sends it in one loop.
 * Waits and reads share fill, which first sends any pending output and then receives up to 64 KiB
 * into m_inbox under SO_RCVTIMEO. m_atEnd and m_broken remember a closed peer or a socket error;
 * close resets all of this state, and open calls close first.
 */
#include "tcptransport.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Size of one drain of the kernel's receive buffer, and of the outbox before it is sent anyway.
constexpr qsizetype InboxSize = 64 * 1024;
constexpr qsizetype OutboxSize = 64 * 1024;

using Clock = std::chrono::steady_clock;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Splits milliseconds into seconds and microseconds for the socket time-out options; for example,
// 2500 gives {2, 500000}.
timeval toTimeval(int ms)
{
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

// Connects one resolved address within timeoutMs and returns the socket in blocking mode, or -1
// with errno set.
int connectOne(const addrinfo *ai, int timeoutMs)
{
    // The socket starts non-blocking so that connect can be bounded by poll rather than by the
    // kernel's own connect time-out.
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            ai->ai_protocol);
    if (fd < 0)
        return -1;
    int err = 0;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        err = errno;
        // EINPROGRESS is the normal answer to a non-blocking connect; any other errno fails this
        // address at once.
        if (err == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int rc;
            do {
                // On EINTR, poll is retried with the whole timeoutMs again.
                rc = ::poll(&p, 1, timeoutMs);
            } while (rc < 0 && errno == EINTR);
            if (rc == 0) {
                err = ETIMEDOUT;
            } else if (rc < 0) {
                err = errno;
            } else {
                socklen_t len = sizeof(err);
                // Writability only means the attempt has finished; SO_ERROR tells whether it
                // succeeded (0) or why it failed.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0)
                    err = errno;
            }
        }
    }
    // Back to blocking mode: later sends and receives are bounded by SO_SNDTIMEO and SO_RCVTIMEO
    // instead.
    if (err == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) < 0)
        err = errno;
    if (err != 0) {
        ::close(fd);
        // close may overwrite errno, so the saved error is restored for the caller.
        errno = err;
        return -1;
    }
    return fd;
}

} // namespace

QDTcpTransport::~QDTcpTransport()
{
    close();
}

bool QDTcpTransport::open(const QString &host, int port, int timeoutMs, QString *error)
{
    // Any earlier connection and its buffered data are dropped before the new attempt.
    close();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (port < 1 || port > 65535)
        return fail(QStringLiteral("porta %1 non valida").arg(port));
    if (host.trimmed().isEmpty())
        return fail(QStringLiteral("server non indicato"));

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int gai = ::getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(port).constData(),
                                  &hints, &found);
    if (gai != 0)
        return fail(QString::fromLocal8Bit(::gai_strerror(gai)));

    // At least 1 ms, because a zero timeval would disable the send time-out set below.
    m_timeoutMs = std::max(timeoutMs, 1);
    int lastError = ECONNREFUSED;
    // Tries the resolved addresses in order (any family, because of AF_UNSPEC) until one connects;
    // the errno of the last failure is the one reported.
    for (const addrinfo *ai = found; ai && m_fd < 0; ai = ai->ai_next) {
        m_fd = connectOne(ai, m_timeoutMs);
        if (m_fd < 0)
            lastError = errno;
    }
    ::freeaddrinfo(found);
    if (m_fd < 0)
        return fail(systemError(lastError));

    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Only sends get a fixed time-out here; the receive time-out is set for each wait in fill.
    const timeval send = toTimeval(m_timeoutMs);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof(send));
    return true;
}

void QDTcpTransport::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // -1 matches no real time-out, so the first fill on the next connection sets SO_RCVTIMEO.
    m_receiveTimeoutMs = -1;
    m_atEnd = false;
    m_broken = false;
    m_inbox.clear();
    m_inboxPos = 0;
    m_outbox.clear();
}

bool QDTcpTransport::setReceiveTimeout(int ms)
{
    // Skips the system call when that time-out is already in force, as it is for repeated waits of
    // the same length.
    if (ms == m_receiveTimeoutMs)
        return true;
    const timeval tv = toTimeval(ms);
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0)
        return false;
    m_receiveTimeoutMs = ms;
    return true;
}

bool QDTcpTransport::flush()
{
    qsizetype done = 0;
    while (done < m_outbox.size()) {
        // MSG_NOSIGNAL makes a closed peer return EPIPE instead of raising SIGPIPE.
        const ssize_t n = ::send(m_fd, m_outbox.constData() + done, size_t(m_outbox.size() - done),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // An error, or the peer took nothing within the time-out (EAGAIN after SO_SNDTIMEO).
        m_broken = true;
        // The unsent rest is dropped, and m_broken makes every later write return -1.
        m_outbox.resize(0);
        return false;
    }
    m_outbox.resize(0);   // keeps the capacity: no allocation per packet
    return true;
}

bool QDTcpTransport::fill(int ms)
{
    m_inbox.resize(0);   // keeps the capacity for the next drain
    m_inboxPos = 0;
    // Pending output goes out before waiting, because the awaited reply may depend on it. A failed
    // flush has set m_broken, which counts as something to read.
    if (!m_outbox.isEmpty() && !flush())
        return true;
    m_inbox.resize(InboxSize);
    // The absolute deadline lets a retry after EINTR wait only for the time still left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    int left = ms;
    for (;;) {
        int flags = 0;
        if (left <= 0)
            flags = MSG_DONTWAIT;   // a zero receive time-out would mean "wait for ever"
        else if (!setReceiveTimeout(left))
            flags = MSG_DONTWAIT;
        const ssize_t n = ::recv(m_fd, m_inbox.data(), size_t(InboxSize), flags);
        if (n > 0) {
            // The inbox shrinks to what arrived; read then hands it out from m_inboxPos.
            m_inbox.resize(n);
            return true;
        }
        m_inbox.resize(0);
        if (n == 0) {
            m_atEnd = true;
            return true;
        }
        // EAGAIN means the receive time-out expired, or that nothing was ready under MSG_DONTWAIT.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR) {
            m_broken = true;
            return true;
        }
        left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0)
            return false;
    }
}

QDTransport::Wait QDTcpTransport::waitReadable(int ms)
{
    if (m_fd < 0)
        return Wait::Failed;
    // Buffered bytes, a closed peer or an error answer at once without a system call, so the next
    // read can report them.
    if (m_inboxPos < m_inbox.size() || m_atEnd || m_broken)
        return Wait::Readable;
    return fill(ms) ? Wait::Readable : Wait::TimedOut;
}

qint64 QDTcpTransport::read(char *buffer, qint64 max)
{
    if (m_fd < 0)
        return -1;
    if (max <= 0)
        return 0;
    if (m_inboxPos >= m_inbox.size()) {
        if (m_broken)
            return -1;
        if (m_atEnd)
            return 0;
        // This fill waits the full time-out given to open().
        if (!fill(m_timeoutMs))
            return -1;   // nothing arrived in time
        // An empty inbox after a successful fill means the peer closed or a socket error occurred.
        if (m_inbox.isEmpty())
            return m_broken ? -1 : 0;
    }
    const qint64 n = std::min<qint64>(max, m_inbox.size() - m_inboxPos);
    std::memcpy(buffer, m_inbox.constData() + m_inboxPos, size_t(n));
    m_inboxPos += n;
    return n;
}

qint64 QDTcpTransport::write(const char *data, qint64 size, bool more)
{
    if (m_fd < 0 || m_broken)
        return -1;
    // Reserving 64 KiB once lets later appends grow the outbox without reallocating.
    if (m_outbox.capacity() < OutboxSize)
        m_outbox.reserve(OutboxSize);
    m_outbox.append(data, size);
    // Data is sent only when the caller ends a run or the outbox reaches 64 KiB. Otherwise it
    // stays buffered, and the full size is still reported as written.
    if ((!more || m_outbox.size() >= OutboxSize) && !flush())
        return -1;
    return size;
}
