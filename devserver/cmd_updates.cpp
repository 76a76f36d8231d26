// Client update packages: the workstations' start-up check, the package poll and download, and
// the administrators' upload and deletion.
//
// A package is a row of qdwksfiles (program file, operating system or family, version) and its
// file in the spool. A workstation is offered the packages stored for its program file and for
// its operating system or that system's family (qdwksos). A package applies ("T") when its state
// asks for it: "U" and newer than the running version, or "D" and older. The newest package comes
// first. Administrators are asked before their client updates itself ("ADMINISTRATOR" as the first
// reply line); everybody else updates without a question. A package may have a signature, stored
// as a package of its own named "<file>.sig" with the same version; it is never offered as an
// update.
#include "commands.h"
#include "framing.h"
#include "server.h"
#include "session.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace qdserver::handlers {

namespace {

constexpr int MaxNameLength = 32;           // qdfile, qdos
constexpr int MaxDescriptionLength = 64;    // qddesc

// The five values every workstation command starts with: program file (lower case), operating
// system, major, minor, fix.
struct Identity {
    QString file;
    QString os;
    qint64 version[3] = {0, 0, 0};

    qint64 rank() const { return version[0] * 1000000000000LL + version[1] * 1000000LL + version[2]; }
};

// Reads the five values from position `first`; the reason when they are not acceptable.
QString readIdentity(const QStringList &v, int first, Identity &id)
{
    id.file = v[first].toLower();
    id.os = v[first + 1];
    if (!qdframing::isBareFileName(id.file) || id.file.size() > MaxNameLength)
        return QStringLiteral("nome file non valido: ") + v[first].left(40);
    if (id.os.isEmpty() || id.os.size() > MaxNameLength)
        return QStringLiteral("sistema operativo non valido");
    for (int i = 0; i < 3; ++i) {
        const QString t = v[first + 2 + i].trimmed();
        if (!isDecimal(t) || t.size() > 6)
            return QStringLiteral("numero di versione non valido: ") + t.left(20);
        id.version[i] = t.toLongLong();
    }
    return {};
}

// The five values as the whole argument text of a command; false after answering KO.
bool identityArguments(Session &s, const QString &args, Identity &id)
{
    QStringList v;
    if (!argsQ(s, args, 5, v))
        return false;
    const QString error = readIdentity(v, 0, id);
    if (!error.isEmpty())
        s.ko(error);
    return error.isEmpty();
}

void bindKey(QSqlQuery &q, const Identity &id)
{
    q.bindValue(QStringLiteral(":file"), id.file);
    q.bindValue(QStringLiteral(":os"), id.os);
    q.bindValue(QStringLiteral(":maj"), id.version[0]);
    q.bindValue(QStringLiteral(":min"), id.version[1]);
    q.bindValue(QStringLiteral(":fix"), id.version[2]);
}

const char KeyCondition[] =
    " where qdfile = :file and qdos = :os and qdrelmaj = :maj and qdrelmin = :min and qdrelfix = :fix";

// The spool name (qdpath) of a stored package; empty when there is none.
QString packageName(Database &db, const Identity &id)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select qdpath from qdwksfiles") + QLatin1String(KeyCondition));
    bindKey(q, id);
    if (!q.exec() || !q.next())
        return {};
    // Only a name of the spool's own making is a file there.
    const QString name = q.value(0).toString();
    return qdframing::isBareFileName(name) ? name : QString();
}

// The family of an operating system, empty when qdwksos does not know it.
QString familyOf(Database &db, const QString &os)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select qdfamily from qdwksos where qdos = :os"));
    q.bindValue(QStringLiteral(":os"), os);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString();
}

} // namespace

// Each command checks its arguments and rights on the event loop and does the rest on a database
// worker.

void qdwksopupg(Session &s, const QString &args)
{
    Identity id;
    if (!identityArguments(s, args, id))
        return;
    // The workstation's last report: one row per address, user and program.
    answerFromDb(s, [id, wks = s.address(), user = s.user().user](Database &db) {
        Transaction t(db);
        QSqlQuery del(db.db());
        del.prepare(QStringLiteral("delete from qdwksstat where qdwks = :wks and qduser = :user and qdfile = :file"));
        del.bindValue(QStringLiteral(":wks"), wks);
        del.bindValue(QStringLiteral(":user"), user);
        del.bindValue(QStringLiteral(":file"), id.file);
        QSqlQuery ins(db.db());
        ins.prepare(QStringLiteral("insert into qdwksstat (qdwks, qduser, qdos, qdfile, qdrelmaj, qdrelmin, "
                                   "qdrelfix, qddate, qdtime) values (:wks, :user, :os, :file, :maj, :min, :fix, "
                                   ":date, :time)"));
        ins.bindValue(QStringLiteral(":wks"), wks);
        ins.bindValue(QStringLiteral(":user"), user);
        bindKey(ins, id);
        const QDateTime now = QDateTime::currentDateTime();
        ins.bindValue(QStringLiteral(":date"), storedDate(now));
        ins.bindValue(QStringLiteral(":time"), storedTime(now));
        if (!t.ok() || !del.exec() || !ins.exec() || !t.commit())
            return Answer::no(QStringLiteral("errore del database"));
        return Answer::yes();
    });
}

void qdwksoppoll(Session &s, const QString &args)
{
    Identity id;
    if (!identityArguments(s, args, id))
        return;
    const QString first = administrator(s) ? QStringLiteral("ADMINISTRATOR") : QStringLiteral("USER");
    answerFromDb(s, [id, first](Database &db) {
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("select qdos, qdrelmaj, qdrelmin, qdrelfix, qdautoupl from qdwksfiles "
                                 "where qdfile = :file and (qdos = :os or qdos = :family) "
                                 "order by qdrelmaj desc, qdrelmin desc, qdrelfix desc, qdos"));
        q.bindValue(QStringLiteral(":file"), id.file);
        q.bindValue(QStringLiteral(":os"), id.os);
        // An unknown system has no family; an empty family must not match rows stored without one.
        const QString family = familyOf(db, id.os);
        q.bindValue(QStringLiteral(":family"), family.isEmpty() ? id.os : family);
        if (!q.exec())
            return Answer::no(QStringLiteral("errore del database"));
        Answer answer{true, {first}, {}};
        while (q.next()) {
            Identity row;
            row.file = id.file;
            row.os = q.value(0).toString();
            for (int i = 0; i < 3; ++i)
                row.version[i] = q.value(1 + i).toLongLong();
            const QString state = q.value(4).toString();
            // A package's signature ("<file>.sig") is downloaded with its package, never installed.
            const bool applies = !row.file.endsWith(QLatin1String(".sig"))
                && ((state == QLatin1String("U") && row.rank() > id.rank())
                    || (state == QLatin1String("D") && row.rank() < id.rank()));
            // A field holding the separator would shift the fields of its line.
            if (row.os.contains(QLatin1Char(',')))
                continue;
            answer.lines << QStringList{applies ? QStringLiteral("T") : QStringLiteral("F"), row.file, row.os,
                                        QString::number(row.version[0]), QString::number(row.version[1]),
                                        QString::number(row.version[2])}
                                .join(QLatin1Char(','));
        }
        return answer;
    });
}

void qdwksopdld(Session &s, const QString &args)
{
    Identity id;
    if (!identityArguments(s, args, id))
        return;
    answerFromDb(s, [id, &spool = s.server().spool()](Database &db) {
        const QString name = packageName(db, id);
        const QString path = name.isEmpty() ? QString() : spool.packagePath(name);
        if (path.isEmpty() || !QFile::exists(path))
            return Answer::no(QStringLiteral("pacchetto di aggiornamento non presente"));
        return Answer::file(path);
    });
}

void qdwksstore(Session &s, const QString &args)
{
    const TakenUpload upload(s);
    const QString &stored = upload.path;
    auto refuse = [&](const QString &why) { upload.refuse(s, why); };
    QStringList v;
    Identity id;
    if (!qdframing::splitQ(args, v) || v.size() != 7) {
        refuse(QStringLiteral("argomenti non validi: attesi 7 valori tra virgolette"));
        return;
    }
    const QString error = readIdentity(v, 1, id);
    if (!error.isEmpty()) {
        refuse(error);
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
    if (v[0] != QLatin1String("T") && v[0] != QLatin1String("F")) {
        refuse(QStringLiteral("indicatore famiglia non valido"));
        return;
    }
    if (v[6].size() > MaxDescriptionLength) {
        refuse(QStringLiteral("descrizione troppo lunga"));
        return;
    }
    answerFromDb(s, [id, v, upload, &spool = s.server().spool()](Database &db) mutable {
        const QString &stored = upload.path;
        auto refusal = [&upload](const QString &why) { return upload.refusal(why); };
        if (v[0] == QLatin1String("T")) {
            id.os = familyOf(db, id.os);
            if (id.os.isEmpty())
                return refusal(QStringLiteral("famiglia del sistema operativo non definita: ") + v[2].left(32));
        }
        if (!packageName(db, id).isEmpty())
            return refusal(QStringLiteral("pacchetto già presente"));
        const QString name = spool.newPackageName();
        if (name.isEmpty() || ::rename(QFile::encodeName(stored).constData(),
                                       QFile::encodeName(spool.packagePath(name)).constData()) != 0)
            return refusal(QStringLiteral("impossibile salvare il pacchetto"));
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("insert into qdwksfiles (qdfile, qdos, qdrelmaj, qdrelmin, qdrelfix, qdpath, "
                                 "qdautoupl, qddesc, qddate, qdtime) values (:file, :os, :maj, :min, :fix, "
                                 ":path, 'N', :desc, :date, :time)"));
        bindKey(q, id);
        q.bindValue(QStringLiteral(":path"), name);
        q.bindValue(QStringLiteral(":desc"), v[6]);
        const QDateTime now = QDateTime::currentDateTime();
        q.bindValue(QStringLiteral(":date"), storedDate(now));
        q.bindValue(QStringLiteral(":time"), storedTime(now));
        if (!q.exec()) {
            QFile::remove(spool.packagePath(name));
            return Answer::no(QStringLiteral("errore del database"));
        }
        return Answer::yes();
    });
}

void qdwksopdel(Session &s, const QString &args)
{
    Identity id;
    if (!identityArguments(s, args, id))
        return;
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    answerFromDb(s, [id, &spool = s.server().spool()](Database &db) {
        const QString name = packageName(db, id);
        if (name.isEmpty())
            return Answer::no(QStringLiteral("pacchetto di aggiornamento non presente"));
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("delete from qdwksfiles") + QLatin1String(KeyCondition));
        bindKey(q, id);
        if (!q.exec())
            return Answer::no(QStringLiteral("errore del database"));
        QFile::remove(spool.packagePath(name));
        return Answer::yes();
    });
}

} // namespace qdserver::handlers
