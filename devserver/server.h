// The reference messaging server: accepts connections, owns the database connections (its
// thread's, for starting up, and the database workers'), the spool directory, the simulated line and the user-to-user message routing.
// Everything runs in the thread that called start(); sessions are event-driven. Work that can
// take time (renderings, conversions, joining documents: runJob; the database: runDb) runs on
// worker threads, so the event loop only ever does short things and every client keeps being
// served.
#pragma once

#include "dbworkers.h"
#include "eventlog.h"
#include "history.h"
#include "linesim.h"
#include "loginguard.h"
#include "options.h"
#include "serverdb.h"
#include "spool.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

class QTimer;

namespace qdserver {

class Listener;
class Session;

// The two kinds of work for the worker threads, each with a pool of its own: the server's own
// renderings and document joins, and conversions of what users sent (which may run until their
// limits), so the second can never starve the first.
enum class JobKind { Render, Convert };

class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(const Options &options, QObject *parent = nullptr);
    ~Server() override;

    // Opens the database, prepares the spool (clearing what a previous run left in its tmp
    // folder), fills the demo data when asked, resumes the simulated line for the faxes a previous
    // run left queued or in transmission, and only then listens; starts the periodic inbound
    // faxes. False with *error on failure.
    bool start(QString *error);
    void stop();

    quint16 port() const;
    QHostAddress address() const;

    const Options &options() const { return m_options; }
    Spool &spool() { return m_spool; }
    LineSimulator &line() { return *m_line; }
    LoginGuard &loginGuard() { return m_loginGuard; }
    // The event log in the spool (log/events.log).
    EventLog &eventLog() { return m_eventLog; }
    const Limits &limits() const { return m_options.limits; }
    // "SQLite" or "PostgreSQL": the kind of database the server keeps its data in.
    QString databaseKind() const;

    // Runs work on a worker thread. The session reads no further command until done has run,
    // back on the server's thread, with the session (nullptr when the connection went
    // meanwhile: done then only cleans up).
    void runJob(Session *session, JobKind kind, std::function<void()> work, std::function<void(Session *)> done);
    // The same for database work, on a thread with a connection of its own (the event loop has
    // none for the commands). done may hand the session to the next job.
    void runDb(Session *session, std::function<void(Database &)> work, std::function<void(Session *)> done);

    // The restart of the services an administrator asks for ("reboot"): the server stops taking
    // connections at once (before the asker is answered, so nobody connects to the services that
    // are about to go); then every connection ends (the asker's once its reply is out), nobody can
    // connect for rebootPauseMs, and the server listens again on the same address and port. The
    // database and the spool stay as they are.
    void stopListening();
    void restartServices(Session *asker);

    // Logged-in sessions, in connection order.
    QList<Session *> loggedInSessions() const;
    // Queues a user message for the addressed sessions; returns how many were reached. *queueFull
    // is set when an addressed session's queue had no room for it.
    int deliverMessage(Session &from, const QString &user, const QString &pid, const QString &text,
                       bool *queueFull = nullptr);

private:
    void onNewConnection(int descriptor);
    void onSessionClosed(Session *session);
    void injectPeriodic();
    // Binds and listens again after a restart of the services; retries a few times.
    void listenAgain(const QHostAddress &address, quint16 port, int attempts);
    void recover();
    // Runs done on the server's thread once a job's work is over (see runJob).
    void handBack(QPointer<Session> session, std::function<void(Session *)> done);

    Options m_options;
    QHostAddress m_listenAddress;   // where to listen again after a restart of the services
    quint16 m_listenPort = 0;
    Database m_db;                  // the event loop's own, for the start-up and the recovery only
    DatabaseWorkers m_dbWorkers;
    History m_history{m_db};
    Spool m_spool;
    EventLog m_eventLog;
    std::unique_ptr<LineSimulator> m_line;
    LoginGuard m_loginGuard{m_options.limits.loginDelayMs, m_options.limits.maxLoginDelayMs};
    QThreadPool m_renderPool;
    QThreadPool m_convertPool;
    Listener *m_listener = nullptr;
    QTimer *m_inbound = nullptr;
    QList<Session *> m_sessions;
    int m_nextSessionId = 1;
    int m_inboundTurn = 0;
    bool m_inboundBusy = false;
    bool m_stopped = false;         // what work hands back after stop() is dropped
    bool m_running = false;         // listening since start(), until stop()
};

} // namespace qdserver
