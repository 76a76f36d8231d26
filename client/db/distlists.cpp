/*
 * Reads and changes distribution lists for one user; each public function first checks the list
 * with IsVisible and then runs a statement with bound values. The private helpers keep the select
 * lists and the row readers in step: numberColumns emits eight phonebook columns in the order
 * numberAt reads them, headAt reads four head columns, and keyValues binds a key as name, tyown,
 * owner to match every "qdname = ? and qdtyown = ? and qdowner = ?" clause. Reads return a
 * LookupValue whose message is set only when the statement fails. Changes return a ChangeResult,
 * filled through fail with a user message and a rule or driver detail.
 */
#include "distlists.h"

#include "sqlexec.h"

#include <QSqlQuery>

namespace qddb {

namespace {

// NotVisible and NotOffered go out as a ChangeResult's detail, and the four Italian texts as its
// message.
const char NotVisible[] = "not among the user's lists";
const char NotOffered[] = "not an outgoing number of the user's contacts";
const char UpdateMessage[] = "Errore in aggiornamento lista distribuzione";
const char DeleteMessage[] = "Errore in cancellazione lista distribuzione";
const char MembersMessage[] = "Errore in query righe liste distribuzione";
const char RemoveMessage[] = "Errore in cancellazione riga lista distribuzione";

// The columns of a number as DistNumber holds them, from the phonebook rows aliased `alias`.
QString numberColumns(const QString &alias)
{
    QStringList columns;
    // With alias "B" this gives "B.qdindex, B.qdname, ..., B.qdphone"; numberAt reads the columns
    // by position, so this order and numberAt's offsets must change together.
    for (const char *c : {"qdindex", "qdname", "qdtyown", "qdowner", "qddest", "qdbranch", "qdnumfax", "qdphone"})
        columns << alias + QLatin1Char('.') + QLatin1String(c);
    return columns.join(QStringLiteral(", "));
}

// Reads the eight columns that numberColumns lists, starting at `at`: `at` is the index, at+1 to
// at+3 the contact key, and at+4 to at+7 dest, branch, numfax and phone. In ReadDistReport the
// head fills columns 0 to 3, so the number runs from 4 to 11.
DistNumber numberAt(const QSqlQuery &q, int at)
{
    DistNumber n;
    n.index = q.value(at).toLongLong();
    n.contact = {q.value(at + 1).toString(), q.value(at + 2).toString(), q.value(at + 3).toString()};
    n.dest = q.value(at + 4).toString();
    n.branch = q.value(at + 5).toString();
    n.numfax = q.value(at + 6).toString();
    n.phone = q.value(at + 7).toString();
    return n;
}

// Four columns from `at`: name, tyown and owner form the key, and the fourth is the description.
DistHead headAt(const QSqlQuery &q, int at)
{
    return {{q.value(at).toString(), q.value(at + 1).toString(), q.value(at + 2).toString()}, q.value(at + 3).toString()};
}

// Bound as name, tyown, owner, matching every key clause below. Callers append further values with
// <<; in isMember, for example, the index fills the fourth placeholder.
QVariantList keyValues(const OwnedKey &key)
{
    return {key.name, key.tyown, key.owner};
}

bool run(const QDDatabase &db, const QString &sql, const QVariantList &values, QString *detail)
{
    QSqlQuery q(db.db);
    return execBound(q, sql, values, detail);
}

// Whether the list already holds the number; nullopt on a database error.
std::optional<bool> isMember(const QDDatabase &db, const OwnedKey &list, qlonglong index, QString *detail)
{
    int count = 0;
    if (!eachRow(db.db,
                  QStringLiteral("select count(*) from qddistribrow "
                                 "where qdname = ? and qdtyown = ? and qdowner = ? and qdindex = ?"),
                  keyValues(list) << index, [&](const QSqlQuery &q) { count = q.value(0).toInt(); }, detail))
        return std::nullopt;
    return count > 0;
}

// Whether the number is an outgoing one of a contact the user sees.
std::optional<bool> isOffered(const QDDatabase &db, const UserScope &who, qlonglong index, QString *detail)
{
    QString visible;
    QVariantList values;
    // The visibility text from OwnerCondition follows the index placeholder in the statement, so
    // the index is bound first and OwnerCondition's values after it.
    OwnerCondition(who, QString(), QStringLiteral("A."), &visible, &values);
    int count = 0;
    if (!eachRow(db.db,
                  QStringLiteral("select count(*) from qdbookhead A, qdbookrow B "
                                 "where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner "
                                 "and B.qdindex = ? and B.qdout = 'T' and ")
                      + visible,
                  QVariantList{index} + values, [&](const QSqlQuery &q) { count = q.value(0).toInt(); }, detail))
        return std::nullopt;
    return count > 0;
}

} // namespace

LookupValue<std::optional<DistHead>> ReadDistList(const QDDatabase &db, const UserScope &who, const OwnedKey &key)
{
    LookupValue<std::optional<DistHead>> out;
    // A list the user does not see returns with no value and no message set, so the caller cannot
    // tell it from a key that has no row.
    if (!IsVisible(who, key))
        return out;
    // With a matching row the lambda sets the value; with no row it stays nullopt.
    if (!eachRow(db.db,
                  QStringLiteral("select qdname, qdtyown, qdowner, qddescr from qddistribhead "
                                 "where qdname = ? and qdtyown = ? and qdowner = ?"),
                  keyValues(key), [&](const QSqlQuery &q) { out.value = headAt(q, 0); }, &out.detail))
        out.message = QStringLiteral("Errore in query lista distribuzione");
    return out;
}

LookupValue<QList<DistNumber>> ReadDistMembers(const QDDatabase &db, const UserScope &who, const OwnedKey &key)
{
    LookupValue<QList<DistNumber>> out;
    if (!IsVisible(who, key))
        return out;
    // Members join the phonebook on qdindex alone, so a member whose qdbookrow row is gone drops
    // out of the list.
    const QString sql = QStringLiteral("select %1 from qddistribrow A, qdbookrow B where A.qdindex = B.qdindex "
                                       "and A.qdname = ? and A.qdtyown = ? and A.qdowner = ? "
                                       "order by B.qdname, B.qdtyown, B.qdowner, B.qdnumfax, B.qdindex")
                            .arg(numberColumns(QStringLiteral("B")));
    if (!eachRow(db.db, sql, keyValues(key), [&](const QSqlQuery &q) { out.value << numberAt(q, 0); }, &out.detail))
        out.message = QString::fromUtf8(MembersMessage);
    return out;
}

ChangeResult SaveDistList(const QDDatabase &db, const UserScope &who, const DistHead &head, bool insert)
{
    ChangeResult result;
    // An empty name is refused here before any statement runs. A duplicate key on insert is left
    // to the database and comes back as the driver's detail.
    if (head.key.name.isEmpty() || !IsVisible(who, head.key)) {
        result.fail(UpdateMessage, QString::fromLatin1(NotVisible));
        return result;
    }
    QString detail;
    // The update binds the description first because its placeholder comes before the key's.
    const bool ok = insert ? run(db,
                                 QStringLiteral("insert into qddistribhead (qdname,qdtyown,qdowner,qddescr) "
                                                "values (?,?,?,?)"),
                                 keyValues(head.key) << head.descr, &detail)
                           : run(db,
                                 QStringLiteral("update qddistribhead set qddescr = ? "
                                                "where qdname = ? and qdtyown = ? and qdowner = ?"),
                                 QVariantList{head.descr} + keyValues(head.key), &detail);
    if (!ok)
        result.fail(UpdateMessage, detail);
    return result;
}

ChangeResult DeleteDistList(const QDDatabase &db, const UserScope &who, const OwnedKey &key)
{
    ChangeResult result;
    if (!IsVisible(who, key)) {
        result.fail(DeleteMessage, QString::fromLatin1(NotVisible));
        return result;
    }
    QString detail;
    // The head delete below runs whether or not this one succeeded. Both statements share
    // `detail`, so when both fail it holds the second text.
    if (!run(db, QStringLiteral("delete from qddistribrow where qdname = ? and qdtyown = ? and qdowner = ?"),
             keyValues(key), &detail))
        result.fail(DeleteMessage, detail);
    if (!run(db, QStringLiteral("delete from qddistribhead where qdname = ? and qdtyown = ? and qdowner = ?"),
             keyValues(key), &detail))
        result.fail(DeleteMessage, detail);
    return result;
}

ChangeResult AddDistMember(const QDDatabase &db, const UserScope &who, const OwnedKey &list, qlonglong index)
{
    ChangeResult result;
    if (!IsVisible(who, list)) {
        result.fail(UpdateMessage, QString::fromLatin1(NotVisible));
        return result;
    }
    QString detail;
    // This is checked before membership. A number that is not offered is refused with NotOffered,
    // or with the driver's detail when the check itself failed.
    const std::optional<bool> offered = isOffered(db, who, index, &detail);
    if (!offered || !*offered) {
        result.fail(UpdateMessage, offered ? QString::fromLatin1(NotOffered) : detail);
        return result;
    }
    // The database refuses a duplicate member; asking first tells a duplicate from a failure.
    const std::optional<bool> member = isMember(db, list, index, &detail);
    if (member && *member) {
        result.fail(DuplicateMemberMessage, QStringLiteral("already a member"));
        return result;
    }
    // With `member` nullopt the membership check failed: the insert is skipped and the failure is
    // reported in the block below.
    if (!member || !run(db, QStringLiteral("insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values (?,?,?,?)"),
                        keyValues(list) << index, &detail)) {
        // Another workstation may have added it in between.
        QString again;
        const std::optional<bool> now = isMember(db, list, index, &again);
        // Only a membership confirmed by the second check turns the failure into
        // DuplicateMemberMessage. Otherwise UpdateMessage carries the first detail, and `again` is
        // dropped.
        result.fail(now && *now ? DuplicateMemberMessage : UpdateMessage, detail);
    }
    return result;
}

ChangeResult RemoveDistMember(const QDDatabase &db, const UserScope &who, const OwnedKey &list, qlonglong index)
{
    ChangeResult result;
    QString detail;
    // Only the list's visibility is checked; unlike AddDistMember, the number is not checked
    // against the user's contacts.
    if (!IsVisible(who, list))
        result.fail(RemoveMessage, QString::fromLatin1(NotVisible));
    else if (!run(db,
                  QStringLiteral("delete from qddistribrow "
                                 "where qdname = ? and qdtyown = ? and qdowner = ? and qdindex = ?"),
                  keyValues(list) << index, &detail))
        result.fail(RemoveMessage, detail);
    return result;
}

LookupValue<QList<DistNumber>> ReadOutgoingNumbers(const QDDatabase &db, const UserScope &who, const QString &scope,
                                                   const char *message)
{
    LookupValue<QList<DistNumber>> out;
    QString condition;
    QVariantList values;
    // When OwnerCondition refuses the scope, the result is an empty list with no message.
    if (!OwnerCondition(who, scope, QStringLiteral("A."), &condition, &values))
        return out;
    // The chosen scope narrows what the user sees; "" is that already.
    if (!scope.isEmpty()) {
        QString visible;
        QVariantList visibleValues;
        OwnerCondition(who, QString(), QStringLiteral("A."), &visible, &visibleValues);
        // Both conditions use alias A, and their values are appended in the same order as their
        // texts: the chosen scope's values come first, then the visibility's.
        condition += QStringLiteral(" and ") + visible;
        values += visibleValues;
    }
    // qdout = 'T' keeps only outgoing numbers. After contact, fax number and addressee, the index
    // gives equal rows a fixed order.
    const QString sql = QStringLiteral("select %1 from qdbookhead A, qdbookrow B "
                                       "where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner "
                                       "and B.qdout = 'T' and ")
                            .arg(numberColumns(QStringLiteral("B")))
        + condition + QStringLiteral(" order by A.qdname, A.qdtyown, A.qdowner, B.qdnumfax, B.qddest, B.qdindex");
    if (!eachRow(db.db, sql, values, [&](const QSqlQuery &q) { out.value << numberAt(q, 0); }, &out.detail))
        out.message = QString::fromUtf8(message);
    return out;
}

LookupValue<QList<DistReportRow>> ReadDistReport(const QDDatabase &db, const UserScope &who,
                                                 const DistReportChoice &choice)
{
    LookupValue<QList<DistReportRow>> out;
    QString scope;
    QVariantList values;
    // "Tutte" is every list the user sees: the report shows no more than the list of lists.
    if (!OwnerCondition(who, choice.scope, QStringLiteral("A."), &scope, &values))
        return out;
    // Because of the inner joins, a list without members, or whose members lost their phonebook
    // row, yields no report row.
    QString sql = QStringLiteral("select A.qdname, A.qdtyown, A.qdowner, A.qddescr, %1 "
                                 "from qddistribhead A, qddistribrow B, qdbookrow C "
                                 "where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner "
                                 "and B.qdindex = C.qdindex and ")
                      .arg(numberColumns(QStringLiteral("C")))
        + scope;
    if (choice.selection) {
        // Both bounds are inclusive and compare the list name as text.
        sql += QStringLiteral(" and A.qdname >= ? and A.qdname <= ?");
        values << choice.from << choice.to;
    }
    sql += QStringLiteral(" order by A.qdname, A.qdtyown, A.qdowner, C.qdname, C.qdnumfax, C.qdindex");
    // Each row carries the head in columns 0 to 3 and the number in 4 to 11, the offsets headAt
    // and numberAt are given.
    if (!eachRow(db.db, sql, values, [&](const QSqlQuery &q) { out.value.append({headAt(q, 0), numberAt(q, 4)}); },
                  &out.detail))
        out.message = QStringLiteral("Errore in query stampa liste distribuzione");
    return out;
}

} // namespace qddb
