#include "session.h"

#include "commands.h"
#include "framing.h"
#include "loopwatch.h"
#include "server.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>

namespace qdserver {

namespace {

// File transfers move in chunks of this size; the socket is kept fed with at most a few of them.
constexpr qint64 TransferChunk = 64 * 1024;
constexpr qint64 SendAhead = 4 * TransferChunk;
// What Qt reads ahead from a client; a busy session leaves the rest in the kernel, so a client
// that keeps sending waits.
constexpr qint64 ReadAhead = 4 * TransferChunk;
// A connection being closed after its last reply gets this long to take it.
constexpr int DrainMs = 5000;

} // namespace

Session::Session(QTcpSocket *socket, Server &server, int id)
    : QObject(nullptr), m_socket(socket), m_server(server), m_id(id)
{
    m_socket->setParent(this);
    m_address = m_socket->peerAddress().toString();
    if (m_address.startsWith(QLatin1String("::ffff:")))
        m_address = m_address.mid(7);
    // Request and reply: every reply goes out at once rather than waiting for the last one's ACK.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setReadBufferSize(ReadAhead);
    m_chunk.resize(TransferChunk);
    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &Session::onWatchdog);
    m_watchdog->start(m_server.limits().loginTimeoutMs);
    connect(m_socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &Session::pumpDownload);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { close(); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            close();
    });
}

Session::~Session()
{
    m_socket->disconnect(this);
    dropStored();
    delete m_upload;
    delete m_outFile;
    if (!m_uploadPath.isEmpty())
        QFile::remove(m_uploadPath);
    clearGroup();
    m_submission.clear();
}

void Session::setUser(const UserInfo &u)
{
    m_user = u;
    m_loginTime = QDateTime::currentDateTime();
    m_watchdog->stop();
}

void Session::armWatchdog()
{
    m_watchdog->start(m_server.limits().transferTimeoutMs);
}

void Session::onWatchdog()
{
    if (m_closing)
        return;
    if (!loggedIn()) {
        closeWith(refusal::loginTimeout(m_server.limits().loginTimeoutMs));
        return;
    }
    if (m_state == State::Command)
        return;
    qWarning("connection %d (%s): transfer stalled, closed", m_id, qPrintable(m_address));
    // In the middle of a download a reply block would be taken for file data: the connection
    // just ends.
    if (m_state == State::Upload)
        closeWith(refusal::transferStalled(m_server.limits().transferTimeoutMs));
    else
        close();
}

void Session::closeWith(const QString &line)
{
    ko(line);
    closeAfterReply();
}

void Session::closeAfterReply()
{
    if (m_closing)
        return;
    m_closing = true;
    m_watchdog->stop();
    // The reply goes out before the connection ends; a peer that does not take it is cut off.
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        emit closed(this);
        return;
    }
    QTimer::singleShot(DrainMs, this, [this] {
        m_socket->abort();
        emit closed(this);
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { emit closed(this); });
}

bool Session::queueMessage(const QString &line)
{
    const Limits &l = m_server.limits();
    if (m_messages.size() >= l.maxQueuedMessages || m_messageBytes + line.size() > l.maxQueuedMessageBytes)
        return false;
    m_messages << line;
    m_messageBytes += line.size();
    return true;
}

qint64 Session::spoolBytes() const
{
    qint64 total = 0;
    QStringList files = m_group;
    files << m_submission.faxFile << m_submission.voiceFile;
    for (const QString &f : std::as_const(files))
        if (!f.isEmpty())
            total += QFileInfo(f).size();
    return total;
}

void Session::setBusy(bool busy)
{
    m_busy = busy;
    // Whatever the client sent meanwhile is read now.
    if (!busy)
        QMetaObject::invokeMethod(this, &Session::onReadyRead, Qt::QueuedConnection);
}

void Session::pause(int ms, std::function<void()> then)
{
    setBusy(true);
    QTimer::singleShot(ms, this, [this, then = std::move(then)] {
        then();
        setBusy(false);
    });
}

void Session::reply(bool ok, const QStringList &lines, bool continues)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(qdframing::replyBlocks(ok, lines, continues));
        // Out now, not at the next turn of the event loop: the client is waiting for it.
        m_socket->flush();
    }
}

void Session::close()
{
    if (m_closing)
        return;
    m_closing = true;
    m_socket->abort();
    emit closed(this);
}

void Session::clearGroup()
{
    for (const QString &f : std::as_const(m_group))
        QFile::remove(f);
    m_group.clear();
}

QStringList Session::takeMessages(int max)
{
    const QStringList out = m_messages.mid(0, max);
    m_messages.remove(0, out.size());
    for (const QString &line : out)
        m_messageBytes -= line.size();
    return out;
}

QString Session::takeStored()
{
    QString s;
    s.swap(m_stored);
    return s;
}

void Session::dropStored()
{
    if (!m_stored.isEmpty())
        QFile::remove(m_stored);
    m_stored.clear();
}

void Session::expectUpload(qint64 size)
{
    const qint64 max = m_server.options().maxUploadBytes;
    if (size < 0 || size > max) {
        ko(QStringLiteral("dimensione non accettata: massimo %1 byte").arg(max));
        return;
    }
    const qint64 spoolMax = m_server.limits().maxSessionSpoolBytes;
    if (spoolBytes() + size > spoolMax) {
        ko(refusal::sessionSpoolFull(spoolMax));
        return;
    }
    QString path;
    QFile *file = m_server.spool().createTemp(QStringLiteral("up"), &path);
    if (!file) {
        ko(QStringLiteral("impossibile creare il file di ricezione"));
        return;
    }
    dropStored();
    m_upload = file;
    m_uploadPath = path;
    m_uploadLeft = size;
    ok();
    if (size == 0) {
        finishUpload();
    } else {
        m_state = State::Upload;
        armWatchdog();
    }
}

void Session::finishUpload()
{
    const bool good = !m_uploadFailed && m_upload->flush() && m_upload->error() == QFileDevice::NoError;
    m_uploadFailed = false;
    m_upload->close();
    delete m_upload;
    m_upload = nullptr;
    m_state = State::Command;
    m_watchdog->stop();
    if (!good) {
        QFile::remove(m_uploadPath);
        m_uploadPath.clear();
        ko(QStringLiteral("errore di scrittura del file ricevuto"));
        return;
    }
    m_stored = m_uploadPath;
    m_uploadPath.clear();
    ok();
}

void Session::startDownload(const QString &path, bool removeAfter)
{
    auto *file = new QFile(path);
    const bool opened = file->open(QIODevice::ReadOnly);
    // An open file stays readable after its name is gone.
    if (removeAfter)
        QFile::remove(path);
    if (!opened) {
        delete file;
        ko(QStringLiteral("file non disponibile"));
        return;
    }
    delete m_outFile;
    m_outFile = file;
    m_outLeft = file->size();
    ok(QStringLiteral("OK %1").arg(m_outLeft));
    m_state = State::DownloadAck;
    armWatchdog();
}

void Session::pumpDownload()
{
    if (m_state != State::DownloadDone || !m_outFile)
        return;
    // The client is taking the data: the transfer moves.
    armWatchdog();
    while (m_outLeft > 0 && m_socket->bytesToWrite() < SendAhead) {
        const qint64 n = m_outFile->read(m_chunk.data(), std::min(m_outLeft, TransferChunk));
        if (n <= 0) {
            // The file shrank or broke under us: the client cannot be given the announced bytes.
            close();
            return;
        }
        m_socket->write(m_chunk.constData(), n);
        m_outLeft -= n;
    }
    if (m_outLeft == 0)
        endDownload();
}

void Session::endDownload()
{
    m_watchdog->stop();
    delete m_outFile;
    m_outFile = nullptr;
    m_outLeft = 0;
}

void Session::onReadyRead()
{
    while (!m_closing && !m_busy) {
        if (m_state == State::Upload) {
            if (!consumeUpload())
                return;
            continue;
        }
        // Take only what completes the current block: bytes after it may be raw upload data.
        m_in += m_socket->read(qdframing::BlockSize - m_in.size());
        if (m_in.size() < qdframing::BlockSize)
            return;
        QByteArray block;
        block.swap(m_in);
        handleBlock(block);
    }
}

bool Session::consumeUpload()
{
    const qint64 n = m_socket->read(m_chunk.data(), std::min(m_uploadLeft, TransferChunk));
    if (n <= 0)
        return false;
    armWatchdog();
    // After a write error keep reading the announced bytes, so the connection stays in step, and
    // report the failure at the end.
    if (!m_uploadFailed && m_upload->write(m_chunk.constData(), n) != n)
        m_uploadFailed = true;
    m_uploadLeft -= n;
    if (m_uploadLeft == 0)
        finishUpload();
    return true;
}

void Session::handleBlock(const QByteArray &block)
{
    const QString text = qdframing::commandText(block);
    switch (m_state) {
    case State::DownloadAck:
        if (text == QLatin1String("OK")) {
            m_state = State::DownloadDone;
            pumpDownload();
            return;
        }
        // "KO" (the client gives up) or anything else: the download is over; anything else is a
        // new command.
        endDownload();
        m_state = State::Command;
        if (text == QLatin1String("KO"))
            return;
        break;
    case State::DownloadDone:
        // The client's closing "OK" of a download: not a command, never answered.
        endDownload();
        m_state = State::Command;
        return;
    case State::Upload:
    case State::Command:
        break;
    }
    // Shown to other users in "qdlistusr": only a word of the protocol, never what a client made up.
    const QString word = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    m_lastCommand = knownCommand(word) ? word : QStringLiteral("?");
    const QByteArray what = "command " + m_lastCommand.toLatin1();
    LoopWatch watch(what.constData());
    dispatchCommand(*this, text);
}

} // namespace qdserver
