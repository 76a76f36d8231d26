// The reference messaging server: accepts connections, owns the database connection of its
// thread, the spool directory, the simulated line and the user-to-user message routing.
// Everything runs in the thread that called start(); sessions are event-driven.
#pragma once

#include "history.h"
#include "linesim.h"
#include "options.h"
#include "serverdb.h"
#include "spool.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <memory>

class QTcpServer;
class QTimer;

namespace qdserver {

class Session;

class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(const Options &options, QObject *parent = nullptr);
    ~Server() override;

    // Opens the database, prepares the spool, listens, fills the demo data when asked and starts
    // the periodic inbound faxes. False with *error on failure.
    bool start(QString *error);
    void stop();

    quint16 port() const;
    QHostAddress address() const;

    const Options &options() const { return m_options; }
    Database &db() { return m_db; }
    History &history() { return m_history; }
    Spool &spool() { return m_spool; }
    LineSimulator &line() { return *m_line; }

    // Logged-in sessions, in connection order.
    QList<Session *> loggedInSessions() const;
    // Queues a user message for the addressed sessions; returns how many were reached.
    int deliverMessage(Session &from, const QString &user, const QString &pid, const QString &text);

private:
    void onNewConnection();
    void onSessionClosed(Session *session);
    void injectPeriodic();

    Options m_options;
    Database m_db;
    History m_history{m_db};
    Spool m_spool;
    std::unique_ptr<LineSimulator> m_line;
    QTcpServer *m_tcp = nullptr;
    QTimer *m_inbound = nullptr;
    QList<Session *> m_sessions;
    int m_nextSessionId = 1;
    int m_inboundTurn = 0;
};

} // namespace qdserver
