// Cover pages and backgrounds: a row of qdcover (name, file type, cover or background, with or
// without variables) and its file in the spool, covers/<hex of the name>.<type>.
//
// Everybody may download an entry; only administrators store and delete them (the windows that do
// are the administrators').
//
// "cvstore" takes the last upload of the connection. An entry stored again under its name is
// replaced whole: the row is written and the upload renamed over the entry's file in one step;
// a refusal or a failure before that leaves the old entry as it was.
#include "commands.h"
#include "framing.h"
#include "server.h"
#include "session.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <optional>

namespace qdserver::handlers {

namespace {

constexpr int MaxCoverNameLength = 64;

// The reason a cover name is not acceptable, empty when it is.
QString badName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("nome copertina mancante");
    if (name.size() > MaxCoverNameLength)
        return QStringLiteral("nome copertina troppo lungo");
    if (hasControlCharacters(name) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("nome copertina non valido");
    return {};
}

bool isMark(const QString &v)
{
    return v == QLatin1String("T") || v == QLatin1String("F");
}

// The file type of a stored entry; nothing when there is no such entry.
std::optional<QString> storedType(Database &db, const QString &name, bool *failed)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select qdtype from qdcover where qdname = :name"));
    q.bindValue(QStringLiteral(":name"), name);
    if (!q.exec()) {
        *failed = true;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool knownType(Database &db, const QString &type)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select count(*) from qdtycover where qdtype = :type"));
    q.bindValue(QStringLiteral(":type"), type);
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

// The name as the only argument of a command; false after answering KO.
bool nameArgument(Session &s, const QString &args, QString &name)
{
    QStringList v;
    if (!argsQQ(s, args, 1, v))
        return false;
    const QString error = badName(v[0]);
    if (!error.isEmpty()) {
        s.ko(error);
        return false;
    }
    name = v[0];
    return true;
}

const QString DatabaseError = QStringLiteral("errore del database");
const QString NoSuchCover = QStringLiteral("copertina non presente: ");

} // namespace

void cvstore(Session &s, const QString &args)
{
    const TakenUpload upload(s);
    const QString &stored = upload.path;
    auto refuse = [&](const QString &why) { upload.refuse(s, why); };
    QStringList v;
    if (!qdframing::splitQQ(args, 4, v)) {
        refuse(QStringLiteral("argomenti non validi: attesi 4 valori tra virgolette"));
        return;
    }
    const QString error = badName(v[0]);
    if (!error.isEmpty()) {
        refuse(error);
        return;
    }
    if (!isMark(v[2]) || !isMark(v[3])) {
        refuse(QStringLiteral("indicatori copertina/variabili non validi"));
        return;
    }
    if (!administrator(s)) {
        refuse(NotAdministrator);
        return;
    }
    if (stored.isEmpty()) {
        s.ko(QStringLiteral("nessun file ricevuto"));
        return;
    }
    answerFromDb(s, [v, upload, &spool = s.server().spool()](Database &db) {
        const QString &stored = upload.path;
        auto refusal = [&upload](const QString &why) { return upload.refusal(why); };
        const QString &name = v[0];
        const QString &type = v[1];
        if (!knownType(db, type))
            return refusal(QStringLiteral("tipo file non valido: ") + type.left(20));
        bool failed = false;
        const auto oldType = storedType(db, name, &failed);
        if (failed)
            return refusal(DatabaseError);
        // The upload itself is the temporary name: it is renamed over the entry's file only once
        // the row is written, within the row's transaction.
        const QString target = spool.coverPath(name, type);
        QFile::setPermissions(stored, QFile::ReadOwner | QFile::WriteOwner);
        Transaction t(db);
        QSqlQuery del(db.db());
        del.prepare(QStringLiteral("delete from qdcover where qdname = :name"));
        del.bindValue(QStringLiteral(":name"), name);
        QSqlQuery ins(db.db());
        ins.prepare(QStringLiteral("insert into qdcover (qdname, qdfirst, qdtype, qdproc, qdspool) "
                                   "values (:name, :first, :type, :proc, :spool)"));
        ins.bindValue(QStringLiteral(":name"), name);
        ins.bindValue(QStringLiteral(":first"), v[2]);
        ins.bindValue(QStringLiteral(":type"), type);
        ins.bindValue(QStringLiteral(":proc"), v[3]);
        ins.bindValue(QStringLiteral(":spool"), target);
        if (!t.ok() || !del.exec() || !ins.exec()
            || ::rename(QFile::encodeName(stored).constData(), QFile::encodeName(target).constData()) != 0)
            return refusal(DatabaseError);
        if (!t.commit()) {
            // The row stays the old one; its file is already the new one when the type is the same.
            return Answer::no(DatabaseError);
        }
        // A replacement of another type leaves the old file under its old extension.
        if (oldType && spool.coverPath(name, *oldType) != target)
            QFile::remove(spool.coverPath(name, *oldType));
        return Answer::yes();
    });
}

namespace {

// On a database worker, `work` gets the stored entry named by the only argument, with its type;
// KO when there is no such entry. Only administrators change the entries.
void withStoredCover(Session &s, const QString &args, bool changes,
                     std::function<Answer(Database &, const QString &name, const QString &type)> work)
{
    QString name;
    if (!nameArgument(s, args, name))
        return;
    if (changes && !administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    answerFromDb(s, [name, work = std::move(work)](Database &db) {
        bool failed = false;
        const auto type = storedType(db, name, &failed);
        if (failed)
            return Answer::no(DatabaseError);
        if (!type)
            return Answer::no(NoSuchCover + name);
        return work(db, name, *type);
    });
}

} // namespace

void cvretrieve(Session &s, const QString &args)
{
    withStoredCover(s, args, false, [&spool = s.server().spool()](Database &, const QString &name, const QString &type) {
        // The file is found by name and type, never by a path read from the table.
        const QString path = spool.coverPath(name, type);
        if (!QFileInfo(path).isFile())
            return Answer::no(NoSuchCover + name);
        return Answer::file(path);
    });
}

void cvdelete(Session &s, const QString &args)
{
    withStoredCover(s, args, true, [&spool = s.server().spool()](Database &db, const QString &name, const QString &type) {
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("delete from qdcover where qdname = :name"));
        q.bindValue(QStringLiteral(":name"), name);
        if (!q.exec())
            return Answer::no(DatabaseError);
        QFile::remove(spool.coverPath(name, type));
        return Answer::yes();
    });
}

} // namespace qdserver::handlers
