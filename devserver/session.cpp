#include "session.h"

#include "commands.h"
#include "framing.h"
#include "server.h"

#include <QFile>
#include <QTcpSocket>

namespace qdserver {

namespace {

// File transfers move in chunks of this size; the socket is kept fed with at most a few of them.
constexpr qint64 TransferChunk = 64 * 1024;
constexpr qint64 SendAhead = 4 * TransferChunk;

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
    m_chunk.resize(TransferChunk);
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
}

void Session::reply(bool ok, const QStringList &lines)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(qdframing::replyBlocks(ok, lines));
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

QStringList Session::takeMessages()
{
    QStringList out;
    out.swap(m_messages);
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
    if (size == 0)
        finishUpload();
    else
        m_state = State::Upload;
}

void Session::finishUpload()
{
    const bool good = !m_uploadFailed && m_upload->flush() && m_upload->error() == QFileDevice::NoError;
    m_uploadFailed = false;
    m_upload->close();
    delete m_upload;
    m_upload = nullptr;
    m_state = State::Command;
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
}

void Session::pumpDownload()
{
    if (m_state != State::DownloadDone || !m_outFile)
        return;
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
    delete m_outFile;
    m_outFile = nullptr;
    m_outLeft = 0;
}

void Session::onReadyRead()
{
    while (!m_closing) {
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
    const QString word = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    m_lastCommand = word.left(20);
    dispatchCommand(*this, text);
}

} // namespace qdserver
