#include "server.h"

#include "commands.h"
#include "demodata.h"
#include "framing.h"
#include "inbound.h"
#include "listener.h"
#include "loopwatch.h"
#include "session.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qdserver {

Server::Server(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_spool(options.spool)
{
    const int workers = m_options.limits.workerThreads > 0 ? m_options.limits.workerThreads
                                                           : std::max(2, QThread::idealThreadCount());
    m_renderPool.setMaxThreadCount(workers);
    m_convertPool.setMaxThreadCount(workers);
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
    m_spool.clearTemporaryFiles();
    m_line = std::make_unique<LineSimulator>(m_history, m_options.lineDelayMs);

    // The port is taken now (the demo data records it) but nobody connects before the database
    // is ready: listening starts at the end.
    m_listener = new Listener(this);
    m_listener->setRefusal(qdframing::replyBlocks(false, {refusal::outOfDescriptors()}));
    // Each connection is a descriptor: the limit of connections stays below the process's limit of
    // descriptors, with room for the database, the spool files and the conversions.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const int room = int(std::min<rlim_t>(files.rlim_cur, 1 << 20)) - 64;
        if (m_options.limits.maxConnections > room) {
            m_options.limits.maxConnections = std::max(1, room);
            qWarning("at most %d connections: the descriptor limit is %llu", m_options.limits.maxConnections,
                     static_cast<unsigned long long>(files.rlim_cur));
        }
    }
    connect(m_listener, &Listener::accepted, this, &Server::onNewConnection);
    if (!m_listener->bind(m_options.listen, m_options.port, error))
        return false;
    if (m_options.demoData && !m_db.hasUsers()) {
        if (!fillDemoData(m_db, m_spool, port(), error)) {
            *error = QStringLiteral("demo data: ") + *error;
            return false;
        }
    }
    recover();
    if (!m_listener->listen(m_options.limits.listenBacklog, error))
        return false;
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
    if (m_listener)
        m_listener->close();
    const QList<Session *> sessions = m_sessions;
    m_sessions.clear();
    qDeleteAll(sessions);
    // Work in flight finishes first; what it would have handed back is dropped (its files are in
    // the spool's tmp folder, cleared at the next start).
    m_renderPool.waitForDone();
    m_convertPool.waitForDone();
    m_line.reset();
    m_db.close();
}

quint16 Server::port() const
{
    return m_listener ? m_listener->port() : 0;
}

QHostAddress Server::address() const
{
    return m_listener ? m_listener->address() : QHostAddress();
}

void Server::onNewConnection(int descriptor)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(descriptor);
        return;
    }
    QString address = socket->peerAddress().toString();
    if (address.startsWith(QLatin1String("::ffff:")))
        address = address.mid(7);
    const Limits &l = m_options.limits;
    QString refused;
    if (m_sessions.size() >= l.maxConnections) {
        refused = refusal::tooManyConnections(l.maxConnections);
    } else {
        int fromAddress = 0;
        for (const Session *s : std::as_const(m_sessions))
            fromAddress += s->address() == address ? 1 : 0;
        if (fromAddress >= l.maxConnectionsPerAddress)
            refused = refusal::tooManyFromAddress(l.maxConnectionsPerAddress);
    }
    if (!refused.isEmpty()) {
        socket->setParent(this);
        socket->write(qdframing::replyBlocks(false, {refused}));
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never reads does not keep the descriptor.
        QTimer::singleShot(5000, socket, &QObject::deleteLater);
        return;
    }
    auto *session = new Session(socket, *this, m_nextSessionId++);
    connect(session, &Session::closed, this, &Server::onSessionClosed, Qt::QueuedConnection);
    m_sessions << session;
}

void Server::onSessionClosed(Session *session)
{
    if (m_sessions.removeOne(session))
        session->deleteLater();
}

void Server::runJob(Session *session, JobKind kind, std::function<void()> work, std::function<void(Session *)> done)
{
    QPointer<Session> guard(session);
    if (session)
        session->setBusy(true);
    QThreadPool &pool = kind == JobKind::Render ? m_renderPool : m_convertPool;
    pool.start([this, guard, work = std::move(work), done = std::move(done)]() mutable {
        // Workers yield to the event loop: a busy pool must not delay the replies to everyone else.
        static thread_local const bool niced = ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 10) == 0;
        (void)niced;
        work();
        QMetaObject::invokeMethod(
            this,
            [guard, done = std::move(done)]() mutable {
                LoopWatch watch("the end of a job");
                Session *s = guard.data();
                done(s);
                if (s)
                    s->setBusy(false);
            },
            Qt::QueuedConnection);
    });
}

QList<Session *> Server::loggedInSessions() const
{
    QList<Session *> out;
    for (Session *s : m_sessions)
        if (s->loggedIn())
            out << s;
    return out;
}

int Server::deliverMessage(Session &from, const QString &user, const QString &pid, const QString &text,
                           bool *queueFull)
{
    // "M " + sender + "," + sender's connection id + "," + the time it was sent + "," + text
    const QString line = QStringLiteral("M ")
                         + QStringList{listField(from.user().user), QString::number(from.id()),
                                       QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), text}
                               .join(QLatin1Char(','));
    int reached = 0;
    for (Session *s : loggedInSessions()) {
        bool match = false;
        if (pid == QLatin1String("BROADCAST"))
            match = user.isEmpty() || s->user().user == user;
        else if (pid == QLatin1String("ALL"))
            match = s->user().user == user;
        else
            match = QString::number(s->id()) == pid && (user.isEmpty() || s->user().user == user);
        if (!match)
            continue;
        if (s->queueMessage(line))
            ++reached;
        else if (queueFull)
            *queueFull = true;
    }
    return reached;
}

void Server::injectPeriodic()
{
    if (m_inboundBusy)
        return;
    QString owner = m_options.inboundUser;
    if (owner.isEmpty()) {
        const QStringList users = m_db.userNames();
        if (users.isEmpty())
            return;
        owner = users.at(m_inboundTurn++ % users.size());
    }
    // The letter is drawn on a worker; the row is written here once it is ready.
    auto fax = std::make_shared<InboundFax>();
    m_inboundBusy = true;
    runJob(nullptr, JobKind::Render, [this, fax, owner] { *fax = makeInboundFax(m_spool, owner); },
           [this, fax, owner](Session *) {
               m_inboundBusy = false;
               QString error = fax->error;
               if (error.isEmpty() && storeInboundFax(m_db, m_spool, *fax, nullptr, &error))
                   return;
               QFile::remove(fax->path);
               qWarning("inbound fax for %s: %s", qPrintable(owner), qPrintable(error));
           });
}

void Server::recover()
{
    // The simulated line of a previous run stopped with it: every fax it left queued or in
    // transmission is taken up again, at its requested time when it has one.
    QString error;
    const QList<PendingFax> pending = m_line->pendingFaxes(&error);
    if (!error.isEmpty())
        qWarning("resuming the line: %s", qPrintable(error));
    for (const PendingFax &p : pending)
        m_line->resume(p);
    if (!pending.isEmpty())
        qInfo("resumed %lld queued or interrupted faxes", qint64(pending.size()));
    const QStringList orphans = m_spool.orphanImages(m_history.spoolFiles());
    if (!orphans.isEmpty())
        qWarning("%lld fax images in the spool belong to no fax: %s%s", qint64(orphans.size()),
                 qPrintable(orphans.mid(0, 20).join(QStringLiteral(", "))), orphans.size() > 20 ? ", ..." : "");
}

} // namespace qdserver
