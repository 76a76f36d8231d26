/*
 * A relay in its own thread. run() listens on a free loopback port and, for each incoming
 * connection, opens a socket to the server. It copies bytes both ways and passes each chunk to
 * clientBytes or serverBytes. Those cut the streams into blocks under m_mutex, so the test thread
 * can read commands() and replies() at any time. The constructor waits on a promise until the
 * listener is up or has failed.
 */
#include "wiretap.h"

#include "framing.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

WireTap::WireTap(quint16 serverPort) : m_serverPort(serverPort)
{
    std::future<void> ready = m_ready.get_future();
    start();
    ready.wait();
}

WireTap::~WireTap()
{
    quit();
    wait();
}

QStringList WireTap::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

QList<QStringList> WireTap::replies() const
{
    QMutexLocker lock(&m_mutex);
    return m_replies;
}

void WireTap::clientBytes(const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    m_fromClient += bytes;
    // A tail shorter than a block stays in m_fromClient until the rest arrives; with 128-byte
    // blocks, 300 bytes give two commands and keep 44.
    while (m_fromClient.size() >= qdframing::BlockSize) {
        m_commands << qdframing::commandText(m_fromClient.left(qdframing::BlockSize));
        m_fromClient.remove(0, qdframing::BlockSize);
    }
}

void WireTap::serverBytes(const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    m_fromServer += bytes;
    while (m_fromServer.size() >= qdframing::BlockSize) {
        const qdframing::ReplyBlock block = qdframing::parseReplyBlock(m_fromServer.left(qdframing::BlockSize));
        m_fromServer.remove(0, qdframing::BlockSize);
        // A block flagged NextBlock keeps the reply open, so the next block's line joins the same
        // list. Any other flag closes it, and the following block starts a new reply.
        if (!m_replyOpen)
            m_replies.append(QStringList());
        m_replies.last() << qdframing::fromWire(block.line);
        m_replyOpen = block.more == char(qdframing::More::NextBlock);
    }
}

void WireTap::run()
{
    QTcpServer listener;
    if (listener.listen(QHostAddress::LocalHost, 0))
        m_port = listener.serverPort();
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this, &listener] {
        while (QTcpSocket *client = listener.nextPendingConnection()) {
            // The upstream socket is a child of the client socket, so deleting the client on
            // disconnect deletes it too.
            auto *server = new QTcpSocket(client);
            server->connectToHost(QHostAddress::LocalHost, m_serverPort);
            // An incoming connection is dropped when the server cannot be reached within 5
            // seconds.
            if (!server->waitForConnected(5000)) {
                client->deleteLater();
                continue;
            }
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, server] {
                const QByteArray bytes = client->readAll();
                clientBytes(bytes);
                server->write(bytes);
            });
            // The client is the context object, so this copy stops once the client is deleted.
            QObject::connect(server, &QTcpSocket::readyRead, client, [this, client, server] {
                const QByteArray bytes = server->readAll();
                serverBytes(bytes);
                client->write(bytes);
            });
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            // When the server side closes, the client is disconnected, and its disconnected signal
            // then deletes both sockets.
            QObject::connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            // What the client sent while the relay was connecting.
            if (client->bytesAvailable() > 0)
                emit client->readyRead();
        }
    });
    // Set even when listen failed; port() then stays 0 and no event loop runs.
    m_ready.set_value();
    if (m_port != 0)
        exec();
}
