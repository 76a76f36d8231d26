/*
 * A blocking client over one QTcpSocket. Commands go out as single blocks. Replies are read block
 * by block through m_buffer, which keeps any bytes read past what the last caller asked for.
 * readReply joins blocks until one has a more flag other than 'N'. store and download build the
 * upload and download handshakes from command, sendRaw and readExactly.
 */
#include "wireclient.h"

#include "framing.h"

#include <QDeadlineTimer>

bool WireClient::connectTo(quint16 port)
{
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return m_socket.waitForConnected(10000);
}

bool WireClient::login(const QString &user, const QString &password)
{
    // The password is sent only when the user command was accepted.
    return command(QStringLiteral(" user ") + user).ok && command(QStringLiteral("pass ") + password).ok;
}

void WireClient::sendBlock(const QString &text)
{
    sendRaw(qdframing::commandBlock(text));
}

void WireClient::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(10000);
}

bool WireClient::readExactly(qint64 n, QByteArray &out, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // One deadline covers the whole read, so the total wait is bounded by timeoutMs rather than
    // per chunk. It waits only when the socket has nothing pending. On failure, the bytes already
    // read stay in m_buffer for the next call.
    while (m_buffer.size() < n) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(int(deadline.remainingTime())))
            if (m_socket.bytesAvailable() == 0)
                return false;
        m_buffer += m_socket.readAll();
        if (deadline.hasExpired() && m_buffer.size() < n)
            return false;
    }
    out = m_buffer.left(n);
    m_buffer.remove(0, n);
    return true;
}

bool WireClient::silentFor(int ms)
{
    // Bytes already buffered count as something having arrived.
    if (!m_buffer.isEmpty())
        return false;
    return !m_socket.waitForReadyRead(ms) && m_socket.bytesAvailable() == 0;
}

WireReply WireClient::readReply(int timeoutMs)
{
    WireReply r;
    for (;;) {
        QByteArray block;
        if (!readExactly(qdframing::BlockSize, block, timeoutMs))
            return r;
        // Only the first block's raw bytes are kept.
        if (r.firstBlock.isEmpty())
            r.firstBlock = block;
        const auto b = qdframing::parseReplyBlock(block);
        // ok is true if any block of the reply said so. continues reflects only the last block's
        // 'T'.
        r.ok = r.ok || b.ok;
        r.continues = b.more == 'T';
        r.lines << qdframing::fromWire(b.line);
        if (b.more != 'N') {
            r.complete = true;
            return r;
        }
    }
}

WireReply WireClient::store(const QByteArray &data)
{
    WireReply first = command(QStringLiteral("store %1").arg(data.size()));
    // A refused first reply comes back unchanged, and no data is sent.
    if (!first.ok)
        return first;
    sendRaw(data);
    return readReply();
}

std::optional<QByteArray> WireClient::download(const QString &commandText, WireReply *first)
{
    const WireReply r = command(commandText);
    if (first)
        *first = r;
    if (!r.ok)
        return std::nullopt;
    const QString line = r.lines.value(0);
    // The size is the text after the first blank of the first line; for example, "... 5120" gives
    // 5120. A non-numeric tail gives 0, which skips the read.
    const int blank = int(line.indexOf(QLatin1Char(' ')));
    if (blank < 0) {
        sendBlock(QStringLiteral("KO"));
        return std::nullopt;
    }
    const qint64 size = line.mid(blank + 1).toLongLong();
    sendBlock(QStringLiteral("OK"));
    QByteArray data;
    const bool got = size == 0 || readExactly(size, data);
    // The closing "OK" is sent even when the read failed.
    sendBlock(QStringLiteral("OK"));
    if (!got)
        return std::nullopt;
    return data;
}
