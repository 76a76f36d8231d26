#include "session.h"

#include "commands.h"
#include "framing.h"
#include "server.h"

#include <QFile>
#include <QTcpSocket>

namespace qdserver {

Session::Session(QTcpSocket *socket, Server &server, int id)
    : QObject(nullptr), m_socket(socket), m_server(server), m_id(id)
{
    m_socket->setParent(this);
    m_address = m_socket->peerAddress().toString();
    if (m_address.startsWith(QLatin1String("::ffff:")))
        m_address = m_address.mid(7);
    connect(m_socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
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
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(qdframing::replyBlocks(ok, lines));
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
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    m_outData = opened ? f.readAll() : QByteArray();
    const bool good = opened && f.error() == QFileDevice::NoError;
    f.close();
    if (removeAfter)
        QFile::remove(path);
    if (!good) {
        m_outData.clear();
        ko(QStringLiteral("file non disponibile"));
        return;
    }
    ok(QStringLiteral("OK %1").arg(m_outData.size()));
    m_state = State::DownloadAck;
}

void Session::onReadyRead()
{
    m_in += m_socket->readAll();
    while (!m_closing) {
        if (m_state == State::Upload) {
            if (m_in.isEmpty())
                return;
            const qint64 n = std::min<qint64>(m_uploadLeft, m_in.size());
            // After a write error keep reading the announced bytes, so the connection stays in
            // step, and report the failure at the end.
            if (!m_uploadFailed && m_upload->write(m_in.constData(), n) != n)
                m_uploadFailed = true;
            m_in.remove(0, n);
            m_uploadLeft -= n;
            if (m_uploadLeft == 0)
                finishUpload();
            continue;
        }
        if (m_in.size() < qdframing::BlockSize)
            return;
        const QByteArray block = m_in.left(qdframing::BlockSize);
        m_in.remove(0, qdframing::BlockSize);
        handleBlock(block);
    }
}

void Session::handleBlock(const QByteArray &block)
{
    const QString text = qdframing::commandText(block);
    switch (m_state) {
    case State::DownloadAck:
        if (text == QLatin1String("OK")) {
            m_socket->write(m_outData);
            m_outData.clear();
            m_state = State::DownloadDone;
            return;
        }
        // "KO" (the client gives up) or anything else: the download is over; anything else is a
        // new command.
        m_outData.clear();
        m_state = State::Command;
        if (text == QLatin1String("KO"))
            return;
        break;
    case State::DownloadDone:
        // The client's closing "OK" of a download: not a command, never answered.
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
