#include "server.h"

#include "demodata.h"
#include "inbound.h"
#include "session.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>

namespace qdserver {

Server::Server(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_spool(options.spool)
{
}

Server::~Server()
{
    stop();
}

bool Server::start(QString *error)
{
    qdschema::Target target;
    if (m_options.target)
        target = *m_options.target;
    else if (!qdschema::Target::parse(m_options.db, target)) {
        // Not echoed: the text may hold a password.
        *error = QStringLiteral("bad --db (expected sqlite:/path/file.db or postgres://user@host:port/dbname)");
        return false;
    }
    if (!m_spool.prepare(error) || !m_db.open(target, m_options.initSchema, error))
        return false;
    m_line = std::make_unique<LineSimulator>(m_history, m_options.lineDelayMs);

    m_tcp = new QTcpServer(this);
    m_tcp->setMaxPendingConnections(100);
    connect(m_tcp, &QTcpServer::newConnection, this, &Server::onNewConnection);
    if (!m_tcp->listen(m_options.listen, m_options.port)) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(m_options.listen.toString()).arg(m_options.port).arg(m_tcp->errorString());
        return false;
    }
    if (m_options.demoData && !m_db.hasUsers()) {
        if (!fillDemoData(m_db, m_spool, port(), error)) {
            *error = QStringLiteral("demo data: ") + *error;
            return false;
        }
    }
    if (m_options.inboundEverySeconds > 0) {
        m_inbound = new QTimer(this);
        connect(m_inbound, &QTimer::timeout, this, &Server::injectPeriodic);
        m_inbound->start(m_options.inboundEverySeconds * 1000);
    }
    return true;
}

void Server::stop()
{
    if (m_inbound)
        m_inbound->stop();
    if (m_tcp)
        m_tcp->close();
    const QList<Session *> sessions = m_sessions;
    m_sessions.clear();
    qDeleteAll(sessions);
    m_line.reset();
    m_db.close();
}

quint16 Server::port() const
{
    return m_tcp ? m_tcp->serverPort() : 0;
}

QHostAddress Server::address() const
{
    return m_tcp ? m_tcp->serverAddress() : QHostAddress();
}

void Server::onNewConnection()
{
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        auto *session = new Session(socket, *this, m_nextSessionId++);
        connect(session, &Session::closed, this, &Server::onSessionClosed, Qt::QueuedConnection);
        m_sessions << session;
    }
}

void Server::onSessionClosed(Session *session)
{
    if (m_sessions.removeOne(session))
        session->deleteLater();
}

QList<Session *> Server::loggedInSessions() const
{
    QList<Session *> out;
    for (Session *s : m_sessions)
        if (s->loggedIn())
            out << s;
    return out;
}

int Server::deliverMessage(Session &from, const QString &user, const QString &pid, const QString &text)
{
    // "M " + sender + "," + sender's connection id + "," + the time it was sent + "," + text
    const QString line = QStringLiteral("M %1,%2,%3,%4")
                             .arg(from.user().user).arg(from.id())
                             .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), text);
    int reached = 0;
    for (Session *s : loggedInSessions()) {
        bool match = false;
        if (pid == QLatin1String("BROADCAST"))
            match = user.isEmpty() || s->user().user == user;
        else if (pid == QLatin1String("ALL"))
            match = s->user().user == user;
        else
            match = QString::number(s->id()) == pid && (user.isEmpty() || s->user().user == user);
        if (match) {
            s->queueMessage(line);
            ++reached;
        }
    }
    return reached;
}

void Server::injectPeriodic()
{
    QString owner = m_options.inboundUser;
    if (owner.isEmpty()) {
        const QStringList users = m_db.userNames();
        if (users.isEmpty())
            return;
        owner = users.at(m_inboundTurn++ % users.size());
    }
    QString error;
    if (!injectInbound(m_db, m_spool, owner, nullptr, &error))
        qWarning("inbound fax for %s: %s", qPrintable(owner), qPrintable(error));
}

} // namespace qdserver
