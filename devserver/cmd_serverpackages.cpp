// Server update packages and the restart of the services, for administrators only:
//   "qdquslist"                  the packages, one line each: state, blank, name, "," description
//   "qdqusstore" QQ: version, file, MD5, directory    takes the file of the last "store"
//   "qdqustest" / "qdqusinst" / "qdqusdeinst" / "qdqusdel" QQ: name
//   "reboot"                     answers OK, ends every connection and listens again shortly
// The package work (digests of files that may be large) runs on a worker thread.
#include "commands.h"
#include "eventlog.h"
#include "framing.h"
#include "server.h"
#include "serverpackages.h"
#include "session.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace qdserver::handlers {

namespace {

using Result = ServerPackages::Result;

// Runs the package operation on a worker and answers with its result; a change is written to the
// event log with the command's name.
void answerPackages(Session &s, const QString &command, std::function<Result(ServerPackages &)> work,
                    bool logged)
{
    auto result = std::make_shared<Result>();
    s.server().runJob(
        &s, JobKind::Render,
        [result, work = std::move(work), command, logged, folder = s.server().spool().serverPackagesDir(),
         user = s.user().user, &log = s.server().eventLog()] {
            ServerPackages packages(folder);
            *result = work(packages);
            if (logged)
                log.write(user, result->ok() ? 1 : 2, command, result->lines.join(QLatin1Char(' ')));
        },
        [result](Session *session) {
            if (session)
                session->reply(result->ok(), result->lines);
        });
}

// The one quoted package name of a command; false after answering KO.
bool packageName(Session &s, const QString &args, QString &name)
{
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return false;
    }
    QStringList v;
    if (!argsQQ(s, args, 1, v))
        return false;
    name = v[0];
    if (const QString bad = ServerPackages::badName(name); !bad.isEmpty()) {
        s.ko(bad);
        return false;
    }
    return true;
}

void byName(Session &s, const QString &args, const QString &command, Result (ServerPackages::*op)(const QString &),
            bool logged = true)
{
    QString name;
    if (!packageName(s, args, name))
        return;
    answerPackages(s, command, [op, name](ServerPackages &p) { return (p.*op)(name); }, logged);
}

} // namespace

void qdquslist(Session &s, const QString &)
{
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    answerPackages(s, QStringLiteral("qdquslist"), [](ServerPackages &p) { return p.list(); }, false);
}

void qdqusstore(Session &s, const QString &args)
{
    const TakenUpload upload(s);
    if (!administrator(s)) {
        upload.refuse(s, NotAdministrator);
        return;
    }
    QStringList v;
    if (!qdframing::splitQQ(args, 4, v)) {
        upload.refuse(s, QStringLiteral("argomenti non validi: attesi 4 valori tra virgolette"));
        return;
    }
    if (upload.path.isEmpty()) {
        s.ko(QStringLiteral("nessun file ricevuto"));
        return;
    }
    answerPackages(
        s, QStringLiteral("qdqusstore"),
        [v, path = upload.path](ServerPackages &p) {
            return p.store(path, v[0], v[1], v[2], v[3], QDateTime::currentDateTime());
        },
        true);
}

void qdqustest(Session &s, const QString &args)
{
    byName(s, args, QStringLiteral("qdqustest"), &ServerPackages::test, false);
}

void qdqusinst(Session &s, const QString &args)
{
    byName(s, args, QStringLiteral("qdqusinst"), &ServerPackages::install);
}

void qdqusdeinst(Session &s, const QString &args)
{
    byName(s, args, QStringLiteral("qdqusdeinst"), &ServerPackages::uninstall);
}

void qdqusdel(Session &s, const QString &args)
{
    byName(s, args, QStringLiteral("qdqusdel"), &ServerPackages::remove);
}

void reboot(Session &s, const QString &)
{
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    s.server().stopListening();
    s.ok();
    // After this command's turn, so its reply is written before the connections end.
    QTimer::singleShot(0, &s.server(), [server = &s.server(), session = QPointer<Session>(&s)] {
        server->restartServices(session.data());
    });
}

} // namespace qdserver::handlers
