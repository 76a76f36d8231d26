// A relay between the client under test and the reference server, on 127.0.0.1, that keeps what
// passes: the text of every command block the client sends and the lines of every reply the
// server gives. A test points its connection at the relay to see the exact commands a window
// sends over real TCP. It cuts both streams into 128-byte blocks, so it suits exchanges without
// file transfers. It runs its own event loop in a thread of its own, as the client blocks.
#pragma once

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <future>

class WireTap : public QThread
{
    Q_OBJECT

public:
    // Listens on a free port and relays every connection to the server's port. Returns once it
    // listens.
    explicit WireTap(quint16 serverPort);
    ~WireTap() override;

    quint16 port() const { return m_port; }
    // Command texts, in the order they were sent.
    QStringList commands() const;
    // The lines of each reply, in order.
    QList<QStringList> replies() const;

protected:
    void run() override;

private:
    void clientBytes(const QByteArray &bytes);
    void serverBytes(const QByteArray &bytes);

    quint16 m_serverPort;
    quint16 m_port = 0;
    std::promise<void> m_ready;
    mutable QMutex m_mutex;
    QByteArray m_fromClient;
    QByteArray m_fromServer;
    QStringList m_commands;
    QList<QStringList> m_replies;
    bool m_replyOpen = false;
};
