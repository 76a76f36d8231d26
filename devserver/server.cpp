#include "server.h"

#include "commands.h"
#include "demodata.h"
#include "exportfolders.h"
#include "framing.h"
#include "inbound.h"
#include "listener.h"
#include "loopwatch.h"
#include "serverconfig.h"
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

namespace {

// The first line of a file without its line end; empty when the file cannot be read.
QString readFirstLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString line = QString::fromUtf8(f.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace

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
    m_stopped = false;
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
    if (!ExportFolders(m_spool).prepare()) {
        *error = QStringLiteral("cannot prepare the export folders in %1").arg(m_spool.root());
        return false;
    }
    m_eventLog.setPath(m_spool.eventLogPath());
    if (!ensureServerConfig(m_spool.configPath(), error))
        return false;
    if (!m_dbWorkers.start(target, m_options.limits.databaseThreads, error))
        return false;
    m_line = std::make_unique<LineSimulator>(m_history, m_dbWorkers, m_options.lineDelayMs);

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
    } else if (!m_options.adminPasswordFile.isEmpty() && !m_db.hasUsers()) {
        const QString password = readFirstLine(m_options.adminPasswordFile);
        if (password.isEmpty()) {
            *error = QStringLiteral("no password on the first line of ") + m_options.adminPasswordFile;
            return false;
        }
        if (!fillFirstAdministrator(m_db, port(), password, error)) {
            *error = QStringLiteral("first administrator: ") + *error;
            return false;
        }
    }
    m_db.analyzeLists();
    recover();
    if (!m_listener->listen(m_options.limits.listenBacklog, error))
        return false;
    m_running = true;
    m_eventLog.write(QString(), 0, QStringLiteral("server"),
                     QStringLiteral("avviato %1 sulla porta %2").arg(m_options.name).arg(port()));
    if (m_options.inboundEverySeconds > 0) {
        m_inbound = new QTimer(this);
        connect(m_inbound, &QTimer::timeout, this, &Server::injectPeriodic);
        m_inbound->start(m_options.inboundEverySeconds * 1000);
    }
    return true;
}

void Server::stop()
{
    m_stopped = true;
    if (m_running)
        m_eventLog.write(QString(), 0, QStringLiteral("server"), QStringLiteral("fermato"));
    m_running = false;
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
    m_dbWorkers.stop();
    m_line.reset();
    m_db.close();
}

void Server::stopListening()
{
    if (!m_running || !m_listener || m_listenPort != 0)
        return;
    m_listenPort = m_listener->port();
    m_listenAddress = m_listener->address();
    m_listener->close();
}

void Server::restartServices(Session *asker)
{
    stopListening();
    if (!m_running || !m_listener || m_listenPort == 0)
        return;
    m_eventLog.write(asker && asker->loggedIn() ? asker->user().user : QString(), 1, QStringLiteral("reboot"),
                     QStringLiteral("riavvio dei servizi: %1 connessioni chiuse").arg(m_sessions.size()));
    const QList<Session *> sessions = m_sessions;
    for (Session *session : sessions) {
        if (session == asker)
            session->closeAfterReply();
        else
            session->close();
    }
    const QHostAddress address = m_listenAddress;
    const quint16 port = m_listenPort;
    QTimer::singleShot(m_options.rebootPauseMs, this, [this, address, port] { listenAgain(address, port, 10); });
}

void Server::listenAgain(const QHostAddress &address, quint16 port, int attempts)
{
    if (m_stopped || !m_listener)
        return;
    QString error;
    if (m_listener->bind(address, port, &error) && m_listener->listen(m_options.limits.listenBacklog, &error)) {
        m_listenPort = 0;
        m_eventLog.write(QString(), 0, QStringLiteral("server"), QStringLiteral("servizi ripartiti sulla porta %1").arg(port));
        return;
    }
    m_listener->close();
    qWarning("reboot: %s", qPrintable(error));
    // The port may be held elsewhere for a moment: try again shortly.
    if (attempts > 1)
        QTimer::singleShot(1000, this, [this, address, port, attempts] { listenAgain(address, port, attempts - 1); });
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
        handBack(guard, std::move(done));
    });
}

void Server::runDb(Session *session, std::function<void(Database &)> work, std::function<void(Session *)> done)
{
    QPointer<Session> guard(session);
    if (session)
        session->setBusy(true);
    m_dbWorkers.post([this, guard, work = std::move(work), done = std::move(done)](Database &db) mutable {
        work(db);
        handBack(guard, std::move(done));
    });
}

void Server::handBack(QPointer<Session> guard, std::function<void(Session *)> done)
{
    QMetaObject::invokeMethod(
        this,
        [this, guard, done = std::move(done)] {
            // After stop() the line and the sessions are gone: a fax whose rows were not written
            // leaves its files to the next start's checks.
            if (m_stopped)
                return;
            LoopWatch watch("the end of a job");
            Session *s = guard.data();
            // Free before done runs, so done may start the session's next job; what the client
            // sent meanwhile is read after done.
            if (s)
                s->setBusy(false);
            done(s);
        },
        Qt::QueuedConnection);
}

QString Server::databaseKind() const
{
    return m_db.dialect() == qdschema::Dialect::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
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
    m_inboundBusy = true;
    // The owner (the named one, else the users in turn), then the letter drawn on a render worker,
    // then the row.
    auto owner = std::make_shared<QString>(m_options.inboundUser);
    auto fax = std::make_shared<InboundFax>();
    auto error = std::make_shared<QString>();
    const int turn = m_inboundTurn++;
    runDb(
        nullptr,
        [owner, turn](Database &db) {
            if (!owner->isEmpty())
                return;
            const QStringList users = db.userNames();
            if (!users.isEmpty())
                *owner = users.at(turn % users.size());
        },
        [this, owner, fax, error](Session *) {
            if (owner->isEmpty()) {
                m_inboundBusy = false;
                return;
            }
            runJob(nullptr, JobKind::Render, [this, owner, fax] { *fax = makeInboundFax(m_spool, *owner); },
                   [this, owner, fax, error](Session *) {
                       runDb(
                           nullptr,
                           [this, fax, error](Database &db) {
                               *error = fax->error;
                               if (error->isEmpty() && storeInboundFax(db, m_spool, *fax, nullptr, error.get()))
                                   return;
                               QFile::remove(fax->path);
                           },
                           [this, owner, error](Session *) {
                               m_inboundBusy = false;
                               if (!error->isEmpty())
                                   qWarning("inbound fax for %s: %s", qPrintable(*owner), qPrintable(*error));
                           });
                   });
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
