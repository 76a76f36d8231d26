// Login, server information and the users' messages.
#include "commands.h"
#include "framing.h"
#include "server.h"
#include "session.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace qdserver::handlers {

void user(Session &s, const QString &args)
{
    if (s.loggedIn()) {
        s.ko(QStringLiteral("utente già collegato"));
        return;
    }
    const QString name = args.trimmed();
    if (name.isEmpty()) {
        s.ko(QStringLiteral("nome utente mancante"));
        return;
    }
    // Whether the user exists is told only after the password, never here.
    s.setPendingUser(name);
    s.ok();
}

namespace {

// The second half of "pass", with the user's row (none when there is no such user).
void checkPassword(Session &s, const QString &name, const QString &password, const std::optional<UserInfo> &info)
{
    LoginGuard &guard = s.server().loginGuard();
    // "PROPR" stands for a fax's owner in the rules: it is not a person and never logs in.
    if (!info || name == QLatin1String("PROPR") || info->pass != password) {
        int failures = 0;
        const int delay = guard.failed(name, s.address(), &failures);
        qWarning("login failed for \"%s\" from %s (failure %d, next attempt in %d ms)",
                 qPrintable(listField(name)), qPrintable(s.address()), failures, delay);
        // The refusal itself comes after the delay, so one connection cannot try faster either.
        QPointer<Session> session(&s);
        s.pause(delay, [session] {
            if (session)
                session->ko(QStringLiteral("utente o password non validi"));
        });
        return;
    }
    guard.succeeded(name, s.address());
    s.setUser(*info);
    s.ok();
}

} // namespace

void pass(Session &s, const QString &args)
{
    if (s.loggedIn()) {
        s.ko(QStringLiteral("utente già collegato"));
        return;
    }
    const QString name = s.pendingUser();
    s.setPendingUser({});
    if (name.isEmpty()) {
        s.ko(QStringLiteral("utente non indicato"));
        return;
    }
    LoginGuard &guard = s.server().loginGuard();
    // Within the delay of an earlier failure the password is not even looked at.
    if (const int wait = guard.remaining(name, s.address()); wait > 0) {
        qWarning("login refused for \"%s\" from %s: %d ms of delay left", qPrintable(listField(name)),
                 qPrintable(s.address()), wait);
        s.ko(refusal::loginDelayed(wait));
        return;
    }
    auto info = std::make_shared<std::optional<UserInfo>>();
    s.server().runDb(
        &s, [name, info](Database &db) { *info = db.user(name); },
        [name, password = args, info](Session *session) {
            if (session)
                checkPassword(*session, name, password, *info);
        });
}

void getrev(Session &s, const QString &)
{
    s.ok(QString::number(s.server().options().revision));
}

void getsrvname(Session &s, const QString &)
{
    s.ok(s.server().options().name);
}

void qdgetmodules(Session &s, const QString &)
{
    s.reply(true, s.server().options().modules);
}

void qdsrvrelease(Session &s, const QString &)
{
    const Server &srv = s.server();
    const QString version = QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("4.3.9")
                                                                            : QCoreApplication::applicationVersion();
    s.reply(true, {QStringLiteral("qdmx-devserver %1").arg(version),
                   QStringLiteral("Server di riferimento QDMX - nome %1").arg(srv.options().name),
                   QStringLiteral("Data build %1").arg(QString::fromLatin1(__DATE__).simplified()),
                   QStringLiteral("Database %1").arg(srv.databaseKind()),
                   QStringLiteral("Revisione protocollo %1").arg(srv.options().revision),
                   QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()))});
}

void qdlistusr(Session &s, const QString &)
{
    // user, connection id, address, login time, last command
    QStringList lines;
    for (Session *other : s.server().loggedInSessions())
        lines << QStringList{listField(other->user().user), QString::number(other->id()), other->address(),
                             other->loginTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                             other->lastCommand()}
                     .join(QLatin1Char(','));
    s.reply(true, lines);
}

void qdmsgusrsend(Session &s, const QString &args)
{
    QStringList v;
    // A command fills one block at most: a longer text arrives cut, without its closing quote.
    // (Line breaks and other control characters never get here: every command refuses them.)
    constexpr int Word = sizeof("qdmsgusrsend ") - 1;
    if (!qdframing::splitQQ(args, 3, v) && Word + args.size() >= qdframing::BlockSize) {
        s.ko(QStringLiteral("messaggio troppo lungo: il comando supera un blocco"));
        return;
    }
    if (!argsQQ(s, args, 3, v))
        return;
    const QString &user = v[0], &pid = v[1], &text = v[2];
    if (pid.isEmpty() || (pid == QLatin1String("ALL") && user.isEmpty())) {
        s.ko(QStringLiteral("destinatario del messaggio non valido"));
        return;
    }
    if (text.isEmpty()) {
        s.ko(QStringLiteral("messaggio vuoto"));
        return;
    }
    bool queueFull = false;
    if (s.server().deliverMessage(s, user, pid, text, &queueFull) == 0) {
        s.ko(queueFull ? refusal::messageQueueFull()
                       : QStringLiteral("nessun utente connesso corrisponde al destinatario"));
        return;
    }
    s.ok();
}

void qdgetntrans(Session &s, const QString &)
{
    auto counter = std::make_shared<qint64>(-1);
    s.server().runDb(
        &s, [counter](Database &db) { *counter = db.changeCounter(); },
        [counter](Session *session) {
            if (!session)
                return;
            if (*counter < 0) {
                session->ko(QStringLiteral("errore del database"));
                return;
            }
            QStringList lines{QStringLiteral("S %1").arg(*counter)};
            // The client takes a bounded reply: the rest waits for the next poll.
            lines += session->takeMessages(session->server().limits().maxMessagesPerPoll);
            session->reply(true, lines);
        });
}

} // namespace qdserver::handlers
