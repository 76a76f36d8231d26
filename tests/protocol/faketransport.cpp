/*
 * FakeTransport implements QDTransport by working through a queue of scripted steps from the
 * front. Writes are matched byte by byte against Expect steps, reads drain Play steps, and waits
 * look at Pause and Stall steps to decide between readable and timed out. A step is removed only
 * once it is fully used, and its pos records partial progress, so one block can be read or written
 * over several calls. Mismatches are collected in m_errors instead of stopping the test, and
 * verify() reports them. FakeConnection hands a FakeTransport to TQDMXConn, and login() scripts a
 * two-command exchange before calling Connect().
 */
#include "faketransport.h"

#include "framing.h"
#include "qdmxconn.h"

#include <QThread>

#include <algorithm>
#include <cstring>

void FakeTransport::expect(const QByteArray &bytes)
{
    m_steps.append({Kind::Expect, bytes});
}

void FakeTransport::expectCommand(const QByteArray &text)
{
    expect(qdframing::commandBlock(text));
}

void FakeTransport::expectCommand(const QString &text)
{
    expect(qdframing::commandBlock(text));
}

void FakeTransport::play(const QByteArray &bytes)
{
    m_steps.append({Kind::Play, bytes});
}

void FakeTransport::reply(bool ok, const QStringList &lines, bool continues)
{
    play(replyBytes(ok, lines, continues));
}

void FakeTransport::stall(int waits)
{
    Step s{Kind::Stall, {}};
    s.count = waits;
    m_steps.append(s);
}

void FakeTransport::pause(int ms)
{
    Step s{Kind::Pause, {}};
    s.count = ms;
    m_steps.append(s);
}

void FakeTransport::peerClose()
{
    m_steps.append({Kind::PeerClose, {}});
}

void FakeTransport::failWrite()
{
    m_steps.append({Kind::FailWrite, {}});
}

void FakeTransport::refuseOpen(const QString &why)
{
    m_refuse = why;
}

void FakeTransport::error(const QString &text)
{
    m_errors << text;
}

QString FakeTransport::verify() const
{
    QStringList problems = m_errors;
    for (const Step &s : m_steps) {
        // Only unused Expect or Play bytes count as problems. Leftover Stall, Pause, FailWrite or
        // PeerClose steps are ignored, and an Expect is shown from pos, at most 40 bytes.
        if (s.kind == Kind::Expect)
            problems << QStringLiteral("the client did not write: %1")
                            .arg(QString::fromLatin1(s.bytes.mid(s.pos, 40).toPercentEncoding(" \"")));
        else if (s.kind == Kind::Play)
            problems << QStringLiteral("the client did not read %1 bytes").arg(s.bytes.size() - s.pos);
    }
    return problems.join(QLatin1Char('\n'));
}

bool FakeTransport::open(const QString &, int, int, QString *why)
{
    ++m_opens;
    // The refusal covers a single open only: it is cleared so that the next attempt succeeds.
    if (!m_refuse.isEmpty()) {
        if (why)
            *why = m_refuse;
        m_refuse.clear();
        return false;
    }
    // A closed peer belongs to the previous connection.
    while (!m_steps.isEmpty() && m_steps.first().kind == Kind::PeerClose)
        m_steps.removeFirst();
    m_open = true;
    return true;
}

QDTransport::Wait FakeTransport::waitReadable(int ms)
{
    if (!m_open) {
        error(QStringLiteral("wait on a closed transport"));
        return Wait::Failed;
    }
    if (!m_steps.isEmpty()) {
        Step &s = m_steps.first();
        // A pause that fits inside the wait is slept, dropped, and the remaining time is waited
        // for. For example, a 30 ms pause inside a 100 ms wait sleeps 30, then waits 70 and finds
        // the following Play step readable.
        if (s.kind == Kind::Pause && s.count <= ms) {
            const int pause = s.count;
            QThread::msleep(ulong(pause));
            m_steps.removeFirst();
            return waitReadable(ms - pause);
        }
        // A longer pause is shortened by ms and the wait times out. For example, a 250 ms pause
        // seen by 100 ms waits times out twice, leaving 50, which fits on the third wait.
        if (s.kind == Kind::Pause) {
            s.count -= ms;
        } else {
            // Bytes or the end of the stream are available at once. An Expect or FailWrite at the
            // front makes the wait time out.
            if (s.kind == Kind::Play || s.kind == Kind::PeerClose)
                return Wait::Readable;
            // Each timed-out wait uses up one count of a Stall, and the step is dropped when the
            // count reaches zero.
            if (s.kind == Kind::Stall && --s.count <= 0)
                m_steps.removeFirst();
        }
    }
    ++m_timedOutWaits;
    // A silent peer costs the client the time it waits, as on a real socket.
    QThread::msleep(ulong(std::max(ms, 0)));
    return Wait::TimedOut;
}

qint64 FakeTransport::read(char *buffer, qint64 max)
{
    m_largestRead = std::max(m_largestRead, max);
    if (!m_open || m_steps.isEmpty()) {
        error(QStringLiteral("read with nothing to play"));
        return -1;
    }
    Step &s = m_steps.first();
    // PeerClose is never removed here, so every later read returns 0 until open() discards it.
    if (s.kind == Kind::PeerClose)
        return 0;
    if (s.kind != Kind::Play) {
        error(QStringLiteral("read with nothing to play"));
        return -1;
    }
    // A block may be read in pieces. For example, 128 bytes read with max 100 return 100 and then
    // 28, and the step is removed after the second read.
    const qint64 n = std::min<qint64>(max, s.bytes.size() - s.pos);
    std::memcpy(buffer, s.bytes.constData() + s.pos, size_t(n));
    s.pos += n;
    if (s.pos == s.bytes.size())
        m_steps.removeFirst();
    return n;
}

qint64 FakeTransport::write(const char *data, qint64 size, bool)
{
    m_largestWrite = std::max(m_largestWrite, size);
    if (!m_open) {
        error(QStringLiteral("write on a closed transport"));
        return -1;
    }
    qint64 done = 0;
    while (done < size) {
        if (m_steps.isEmpty() || m_steps.first().kind != Kind::Expect) {
            // FailWrite takes effect only at the front of the script, and it is consumed so that
            // the next write is matched normally.
            if (!m_steps.isEmpty() && m_steps.first().kind == Kind::FailWrite) {
                m_steps.removeFirst();
                return -1;
            }
            error(QStringLiteral("unexpected write: %1")
                      .arg(QString::fromLatin1(QByteArray(data + done, size - done).left(40)
                                                   .toPercentEncoding(" \""))));
            return -1;
        }
        Step &s = m_steps.first();
        // One write may span several Expect steps, each compared over its own remaining length. On
        // a mismatch, bytes that already matched stay consumed.
        const qint64 n = std::min<qint64>(size - done, s.bytes.size() - s.pos);
        if (std::memcmp(data + done, s.bytes.constData() + s.pos, size_t(n)) != 0) {
            error(QStringLiteral("wrote %1\nexpected %2")
                      .arg(QString::fromLatin1(QByteArray(data + done, n).left(60).toPercentEncoding(" \"")),
                           QString::fromLatin1(s.bytes.mid(s.pos, n).left(60).toPercentEncoding(" \""))));
            return -1;
        }
        s.pos += n;
        done += n;
        if (s.pos == s.bytes.size())
            m_steps.removeFirst();
    }
    return done;
}

FakeConnection::FakeConnection()
    : fake(new FakeTransport), conn(std::make_unique<TQDMXConn>(std::unique_ptr<QDTransport>(fake)))
{
    // login() scripts only the user and password. The server and port just have to be accepted by
    // the fake open().
    conn->SetServer(QStringLiteral("fax.example"));
    conn->SetPort(6000);
    conn->SetUser(QStringLiteral("mario"));
    conn->SetPassword(QStringLiteral("segreta"));
}

FakeConnection::~FakeConnection() = default;

bool FakeConnection::login()
{
    fake->expectCommand(QByteArray(" user mario"));
    fake->reply(true, {QStringLiteral("OK")});
    fake->expectCommand(QByteArray("pass segreta"));
    fake->reply(true, {QStringLiteral("OK")});
    // Any command written differently from the script is recorded for verify().
    return conn->Connect();
}

QByteArray replyBytes(bool ok, const QStringList &lines, bool continues)
{
    return qdframing::replyBlocks(ok, lines, continues);
}
