/*
 * A blocking TCP client for a server on loopback, plus a wrapper that starts the server as a
 * process and reads its port from its output. The client frames each command with the shared
 * framing code, then reads fixed-size reply blocks until a block's flag ends the reply. Socket
 * time-outs set at connect bound every read and write, so a silent server makes a call fail
 * instead of hang. connectTo must succeed before command, writeAll or reply are used.
 */
#include "rawclient.h"

#include "framing.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qdbench {

bool RawClient::connectTo(quint16 port, int replyTimeoutSeconds)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // The same time-out for receiving and sending; when it runs out, recv or send fails, and
    // readAll and writeAll report the reply as lost.
    timeval tv{replyTimeoutSeconds, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        // close sets m_fd back to -1, so the destructor's close does nothing further.
        close();
        return false;
    }
    return true;
}

void RawClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool RawClient::command(const QString &text, bool *ok, QStringList *lines)
{
    const QByteArray block = qdframing::commandBlock(text);
    return writeAll(block.constData(), block.size()) && reply(ok, lines);
}

bool RawClient::reply(bool *ok, QStringList *lines)
{
    *ok = false;
    // Reads whole BlockSize blocks. ok becomes true if any block says ok, every block's line is
    // collected, and reading goes on while the flag is 'N'.
    for (;;) {
        char buf[qdframing::BlockSize];
        // A short read from a time-out or a close returns false, with ok and lines as gathered so
        // far.
        if (!readAll(buf, sizeof buf))
            return false;
        const auto b = qdframing::parseReplyBlock(QByteArray::fromRawData(buf, sizeof buf));
        *ok = *ok || b.ok;
        if (lines)
            *lines << QString::fromLatin1(b.line);
        if (b.more != 'N')
            return true;
    }
}

bool RawClient::login(const QString &user)
{
    bool ok1 = false, ok2 = false;
    // "pass" is sent only when "user" got an ok reply.
    return command(QStringLiteral(" user ") + user, &ok1) && ok1 && command(QStringLiteral("pass ") + user, &ok2)
           && ok2;
}

bool RawClient::writeAll(const char *p, qsizetype n)
{
    while (n > 0) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE.
        const ssize_t w = ::send(m_fd, p, size_t(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    return true;
}

bool RawClient::readAll(char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t r = ::recv(m_fd, p, size_t(n), 0);
        // 0 means the peer closed; a negative value is an error or the receive time-out.
        if (r <= 0)
            return false;
        p += r;
        n -= r;
    }
    return true;
}

bool ServerProcess::start(const QString &program, const QString &db, const QString &spool, const QStringList &extra)
{
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("--db"), db, QStringLiteral("--spool"), spool,
                                     QStringLiteral("--init-schema"), QStringLiteral("--demo-data"),
                                     QStringLiteral("--line-delay"), QStringLiteral("500")}
                         + extra);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    QElapsedTimer t;
    t.start();
    QByteArray out;
    // Output is polled in waits of up to 200 ms for at most 60 s, or until the process exits.
    while (t.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(200);
        out += process.readAllStandardOutput();
        const int at = int(out.indexOf("listening on "));
        const int end = int(out.indexOf('\n', at));
        if (at >= 0 && end > at) {
            port = quint16(out.mid(at, end - at).split(':').last().toUInt());
            // A line that parses to 0 counts as a failed start.
            return port != 0;
        }
    }
    return false;
}

ServerProcess::~ServerProcess()
{
    if (process.state() != QProcess::NotRunning) {
        // Asks the process to end first, and kills it only if it has not finished within 10 s.
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace qdbench
