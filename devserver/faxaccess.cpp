/*
 * Shared steps of the fax commands. accessibleFax turns a client's id text into a fax row the user
 * may access, or into a refusal. The permission gates answer the session themselves and return
 * false, and changeFax runs a change only on a fax that passes accessibleFax. visibleScope states
 * the access rule as an SQL condition with its parameters. insertCopy copies a fax and its files
 * under a new id in one transaction.
 */
#include "faxaccess.h"

#include "server.h"
#include "session.h"
#include "spool.h"

#include <QFile>
#include <tuple>

namespace qdserver {

std::optional<FaxRow> accessibleFax(History &h, const UserInfo &who, const QString &idText, Answer *refusal)
{
    const QString t = idText.trimmed();
    // The id must be positive, and a failed conversion also lands here because toLongLong gives 0;
    // the refusal echoes at most 30 characters of the text.
    if (!isDecimal(t) || t.toLongLong() <= 0) {
        *refusal = Answer::no(QStringLiteral("identificativo fax non valido: ") + t.left(30));
        return std::nullopt;
    }
    // The refusal is set only on failure, and the failures are checked in this order: invalid id,
    // then not found, then not allowed.
    auto row = h.find(t.toLongLong());
    if (!row) {
        *refusal = Answer::no(QStringLiteral("fax non trovato: ") + t);
        return std::nullopt;
    }
    if (!h.mayAccess(who, *row)) {
        *refusal = Answer::no(QStringLiteral("operazione non consentita sul fax ") + t);
        return std::nullopt;
    }
    return row;
}

bool modifyAllowed(Session &s)
{
    if (s.user().modifyDenied) {
        s.ko(QStringLiteral("utente abilitato solo a invio e consultazione"));
        return false;
    }
    return true;
}

bool deleteAllowed(Session &s)
{
    // A user denied modification is also denied deletion, even when deleteDenied is false.
    if (s.user().deleteDenied || s.user().modifyDenied) {
        s.ko(QStringLiteral("utente non abilitato alla cancellazione"));
        return false;
    }
    return true;
}

Answer done(bool ok)
{
    return ok ? Answer::yes() : Answer::no(QStringLiteral("errore del database"));
}

void changeFax(Session &s, const QString &idText, std::function<Answer(History &, const FaxRow &)> change)
{
    // The user is captured by value when the call is made, so the database callback does not read
    // the session later.
    answerFromDb(s, [user = s.user(), idText, change = std::move(change)](Database &db) {
        History h(db);
        Answer answer;
        if (const auto row = accessibleFax(h, user, idText, &answer))
            answer = change(h, *row);
        return answer;
    });
}

VisibleScope visibleScope(const UserInfo &who)
{
    // The same rule as History::mayAccess, as a condition.
    if (who.type == QLatin1String("A") || who.type == QLatin1String("S"))
        return {QStringLiteral("1 = 1"), {}};
    if (who.type == QLatin1String("R") && !who.group.isEmpty())
        return {QStringLiteral("(qduser = ? or qduser in (select qduser from qdusers where qdgroup = ?))"),
                {who.user, who.group}};
    return {QStringLiteral("qduser = ?"), {who.user}};
}

qint64 insertCopy(Database &db, const Spool &spool, const FaxRow &row, const QString &table, QVariantHash changes,
                  Answer *refusal, const std::function<bool(qint64)> &alsoInTransaction)
{
    const QString document = row.text("qdspool");
    // A fax without a document may be copied; a named document that is missing refuses the copy.
    if (!document.isEmpty() && !QFile::exists(document)) {
        *refusal = Answer::no(QStringLiteral("documento del fax %1 non disponibile").arg(row.sto()));
        return -1;
    }
    qint64 sto = -1;
    {
        // The new id is taken and committed in its own short transaction, before any file is
        // linked.
        Transaction ids(db);
        sto = ids.ok() ? db.nextFaxId() : -1;
        if (sto <= 0 || !ids.commit()) {
            *refusal = done(false);
            return -1;
        }
    }
    QVariantHash v = row.values;
    QStringList files;
    bool ok = true;
    const QString voice = row.text("qdvoicepath");
    // The voice path is cleared first, so the copy has a voice message only if the source file
    // exists and is linked.
    v.insert(QStringLiteral("qdvoicepath"), QString(""));
    for (const auto &[column, source, target] : {std::tuple{"qdspool", document, spool.faxPath(sto)},
                                                 std::tuple{"qdvoicepath", voice, spool.voicePath(sto)}}) {
        // A voice message that is gone is left out; the document is what the fax is.
        if (source.isEmpty() || !QFile::exists(source))
            continue;
        files << target;
        // After a failure, the remaining links are skipped by the short-circuit, but their targets
        // are still recorded for removal.
        ok = ok && linkOrCopy(source, target);
        v.insert(QString::fromLatin1(column), target);
    }
    // The caller's changes are applied after the file paths, so they can override any column;
    // qdsto is set last and always wins.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        v.insert(it.key(), it.value());
    v.insert(QStringLiteral("qdsto"), sto);
    History h(db);
    Transaction t(db);
    // The row, the caller's extra step (which receives the new id) and the counter change all
    // commit together; on any failure the linked files are removed.
    if (!ok || !t.ok() || !h.insert(table, v) || (alsoInTransaction && !alsoInTransaction(sto)) || !db.bumpCounter()
        || !t.commit()) {
        for (const QString &f : std::as_const(files))
            QFile::remove(f);
        *refusal = done(false);
        return -1;
    }
    return sto;
}

bool inTheWorks(const QString &stat)
{
    // True for the statuses Q, P, T and L only.
    return stat == QLatin1String("Q") || stat == QLatin1String("P") || stat == QLatin1String("T")
           || stat == QLatin1String("L");
}

} // namespace qdserver
