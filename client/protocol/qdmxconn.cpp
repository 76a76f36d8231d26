// The connection itself: login, command blocks and replies.
#include "qdmxconn.h"

#include "framing.h"
#include "socketstream.h"
#include "tcptransport.h"
#include "tempfiles.h"

#include <QDate>
#include <QTime>

#include <algorithm>

// Every failure line starts with "KO", like a refusal from the server. ReadFileLine ends with a
// blank so the path can be appended.
const QString TQDMXConn::NotConnectedLine = QStringLiteral("KO Non connesso al server");
const QString TQDMXConn::NoReplyLine = QStringLiteral("KO Nessuna risposta dal server");
const QString TQDMXConn::ReplyTooLongLine = QStringLiteral("KO Risposta del server troppo lunga");
const QString TQDMXConn::BadSizeLine = QStringLiteral("KO Dimensione del file non valida");
const QString TQDMXConn::TransferBrokenLine = QStringLiteral("KO Trasferimento del file interrotto");
const QString TQDMXConn::TempFileLine = QStringLiteral("KO Impossibile scrivere il file temporaneo");
const QString TQDMXConn::ReadFileLine = QStringLiteral("KO Impossibile leggere il file ");

// Delegates to the transport constructor with a new TCP transport.
TQDMXConn::TQDMXConn(QObject *parent)
    : TQDMXConn(std::make_unique<QDTcpTransport>(), parent)
{
}

TQDMXConn::TQDMXConn(std::unique_ptr<QDTransport> transport, QObject *parent)
    : QObject(parent), m_transport(std::move(transport))
{
}

TQDMXConn::~TQDMXConn()
{
    closeConnection();
}

void TQDMXConn::SetTimeout(int ms)
{
    m_timeout = ms;
    if (m_stream)
        m_stream->SetTimeout(ms);
}

void TQDMXConn::SetMaxDownloadSize(qint64 bytes)
{
    // Negative values become 0, and values above the default are capped at the default.
    m_maxDownloadSize = std::clamp<qint64>(bytes, 0, DefaultMaxDownloadSize);
}

void TQDMXConn::closeConnection()
{
    m_isConnected = false;
    // The stream was built over the transport, so it is dropped before the transport closes.
    m_stream.reset();
    if (m_transport)
        m_transport->close();
}

bool TQDMXConn::Connect(QString *error)
{
    // Any earlier connection is closed first, so a second Connect starts a fresh login.
    closeConnection();
    QString why;
    if (!m_transport->open(m_server, m_port, m_timeout, &why)) {
        if (error)
            *error = why;
        return false;
    }
    m_stream = std::make_unique<QDSocketStream>(*m_transport, m_timeout);
    // The login as a whole gets one reply's time: a server that answers " user " and then stays
    // silent cannot double it.
    const QDeadlineTimer login(std::max(m_replyWaitLimit, 1));
    // The result of SendBlock is not checked, and the reply read decides each step. Both steps
    // count against the same login deadline.
    const auto step = [&](const QString &text) {
        SendBlock(text);
        return readReply(login);
    };
    // Short-circuit evaluation: the password is never sent when the user step is refused.
    if (step(QStringLiteral(" user ") + m_user) && step(QStringLiteral("pass ") + m_password)) {
        m_isConnected = true;
        return true;
    }
    if (error) {
        // A whole refusal from the server is quoted. A NoReplyLine means the deadline passed. Any
        // other outcome, such as a block cut short, is reported as the server closing the
        // connection.
        if (m_replyFromServer)
            *error = QStringLiteral("accesso rifiutato dal server: ") + m_replyLines.join(QLatin1Char(' '));
        else if (m_replyLines == QStringList{NoReplyLine})
            *error = QStringLiteral("nessuna risposta dal server entro %1 ms").arg(m_replyWaitLimit);
        else
            *error = QStringLiteral("connessione chiusa dal server");
    }
    closeConnection();
    return false;
}

bool TQDMXConn::Disconnect()
{
    if (!m_isConnected)
        return false;
    closeConnection();
    return true;
}

bool TQDMXConn::SendBlock(const QString &text)
{
    if (!m_stream)
        return false;
    const QByteArray block = qdframing::commandBlock(text);
    return m_stream->Write(block.constData(), block.size()) == block.size();
}

void TQDMXConn::failReply(const QString &line)
{
    // Replaces the whole reply with one local line and marks it as not from the server.
    m_replyLines = QStringList{line};
    m_replyOk = false;
    m_replyContinues = false;
    m_replyFromServer = false;
}

void TQDMXConn::ClearReply()
{
    m_replyLines.clear();
    m_replyOk = false;
    m_replyContinues = false;
    m_replyFromServer = false;
}

// Waits for the first byte of the next block, one Timeout period at a time, letting the window run
// between periods. False when the deadline passed first.
bool TQDMXConn::waitForBlock(const QDeadlineTimer &deadline)
{
    // A Timeout of zero or less still waits in 1 ms periods.
    const int period = std::max(m_timeout, 1);
    for (;;) {
        const int slice = QDSocketStream::WaitWithin(period, deadline);
        if (slice == 0)
            return false;
        // Data, an error or a closed peer all count as ready, and the Read that follows reports
        // which it was.
        if (m_stream->WaitReadable(slice) != QDTransport::Wait::TimedOut)
            return true;
        if (m_idle && !deadline.hasExpired())
            m_idle();
    }
}

bool TQDMXConn::ReadReply()
{
    // Each reply gets a new deadline, and a limit of zero or less still allows 1 ms.
    return readReply(QDeadlineTimer(std::max(m_replyWaitLimit, 1)));
}

bool TQDMXConn::readReply(const QDeadlineTimer &deadline)
{
    // Cleared first so lines from the previous reply never mix with this one.
    ClearReply();
    if (!m_stream) {
        failReply(NotConnectedLine);
        return false;
    }
    for (int blocks = 0;; ++blocks) {
        if (blocks == MaxReplyBlocks) {
            // The rest of the reply is still unread, so the stream is marked failed before the
            // failure line replaces the reply.
            m_stream->MarkFailed();
            failReply(ReplyTooLongLine);
            return false;
        }
        if (!waitForBlock(deadline)) {
            m_stream->MarkFailed();
            failReply(NoReplyLine);
            return false;
        }
        QByteArray block(qdframing::BlockSize, '\0');
        // Read is bounded by the same deadline. A short read after expiry counts as no reply. A
        // short read before expiry keeps the lines gathered so far, appends an empty line and
        // leaves ReplyFromServer false.
        if (m_stream->Read(block.data(), block.size(), deadline) < block.size()) {
            if (deadline.hasExpired()) {
                failReply(NoReplyLine);
                return false;
            }
            // A block cut short proves nothing about the reply: it ends here, as a failure.
            m_replyLines.append(QString());
            m_replyOk = false;
            m_replyContinues = false;
            return false;
        }
        const qdframing::ReplyBlock reply = qdframing::parseReplyBlock(block);
        // Success is latched: one 'O' block makes the whole reply succeed, even if a later block
        // carries 'K'.
        if (reply.ok)
            m_replyOk = true;
        // Only the final block's continuation byte matters, since each block overwrites this flag.
        m_replyContinues = reply.more == char(qdframing::More::NextReply);
        m_replyLines.append(qdframing::fromWire(reply.line));
        // Anything other than 'N' ends the reply, including 'T', a zero byte or any unexpected
        // letter.
        if (reply.more != char(qdframing::More::NextBlock)) {
            m_replyFromServer = true;
            return m_replyOk;
        }
    }
}

bool TQDMXConn::SendCommand(const QString &text)
{
    if (!m_stream) {
        failReply(NotConnectedLine);
        return false;
    }
    // The write result is ignored, and ReadReply alone decides the outcome.
    SendBlock(text);
    // Emitted before the reply is read, so observers see the command even when it then times out.
    emit CommandSent(text);
    return ReadReply();
}

void TQDMXConn::DeleteTempFiles()
{
    qdutil::DeleteTempFiles();
}

QString TQDMXConn::WireDate(const QDate &date)
{
    // Zero-padded year, month and day, separated by colons rather than dashes.
    return date.toString(QStringLiteral("yyyy:MM:dd"));
}

QString TQDMXConn::WireTime(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}
