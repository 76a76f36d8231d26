/*
 * Reads and changes the phonebook with bound SQL statements. Reads run through eachRow with a
 * callback that builds records by column position with headAt and numberAt, so those helpers and
 * the column lists must keep the same order. Keyed operations check IsVisible before touching
 * anything; number operations check it on the contact key stored with the number, read by
 * ReadNumber. Changes gather one message and detail per failed statement in a ChangeResult and
 * keep going, stopping early only on the visibility check or when a new index cannot be taken. The
 * search and the report build their scope filter with OwnerCondition and bind its values after
 * their own.
 */
#include "addressbook.h"

#include "bookrowindex.h"
#include "sqlexec.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qddb {

namespace {

// Order read by headAt: name, tyown and owner at offsets 0 to 2, then company, phone, user, rule
// and remote. Reordering this breaks headAt.
const char HeadColumns[] = "qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote";
// Order read by numberAt: the index at offset 0, the key at 1 to 3, then the rest up to remote at
// 11.
const char NumberColumns[] = "qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, "
                             "qdrule, qdout, qdremote";
const char NotVisible[] = "not among the user's contacts";

// Bind order matching the "qdname = ? and qdtyown = ? and qdowner = ?" condition used by every
// keyed statement here.
QVariantList keyValues(const OwnedKey &key)
{
    return {key.name, key.tyown, key.owner};
}

// `at` is the position of the contact's first column, so the same reader works on a joined row.
ContactHead headAt(const QSqlQuery &q, int at)
{
    ContactHead h;
    h.key = {q.value(at).toString(), q.value(at + 1).toString(), q.value(at + 2).toString()};
    h.company = q.value(at + 3).toString();
    h.phone = q.value(at + 4).toString();
    h.user = q.value(at + 5).toString();
    h.rule = q.value(at + 6).toString();
    h.remote = q.value(at + 7).toString();
    return h;
}

// In ReadBookReport the number starts at column 8, after the eight contact columns, and takes
// columns 8 to 19.
ContactNumber numberAt(const QSqlQuery &q, int at)
{
    ContactNumber n;
    n.index = q.value(at).toLongLong();
    n.key = {q.value(at + 1).toString(), q.value(at + 2).toString(), q.value(at + 3).toString()};
    n.dest = q.value(at + 4).toString();
    n.branch = q.value(at + 5).toString();
    n.numfax = q.value(at + 6).toString();
    n.phone = q.value(at + 7).toString();
    n.user = q.value(at + 8).toString();
    n.rule = q.value(at + 9).toString();
    // Any qdout other than exactly "T", including null or empty, reads as not outgoing.
    n.outgoing = q.value(at + 10).toString() == QLatin1String("T");
    n.remote = q.value(at + 11).toString();
    return n;
}

// Each statement gets its own query on the connection; execBound binds `values` to the
// placeholders in order.
bool run(const QDDatabase &db, const QString &sql, const QVariantList &values, QString *detail)
{
    QSqlQuery q(db.db);
    return execBound(q, sql, values, detail);
}

// "   Livello: ..." of a search line.
QString levelLine(const OwnedKey &key)
{
    // Any owner type other than the company or group scope is labelled personal.
    if (key.tyown == QLatin1String(ScopeCompany))
        return QStringLiteral("   Livello: Aziendale");
    if (key.tyown == QLatin1String(ScopeGroup))
        return QStringLiteral("   Livello: Di Gruppo (") + key.owner + QLatin1Char(')');
    return QStringLiteral("   Livello: Personale (") + key.owner + QLatin1Char(')');
}

} // namespace

// Messages and details are appended in pairs, so the same index refers to one failed statement in
// both lists.
void ChangeResult::fail(const char *message, const QString &detail)
{
    messages << QString::fromUtf8(message);
    details << detail;
}

bool IsAdministrator(const UserScope &who)
{
    return who.type == QLatin1String("A");
}

LookupValue<std::optional<ContactHead>> ReadContact(const QDDatabase &db, const UserScope &who, const OwnedKey &key)
{
    LookupValue<std::optional<ContactHead>> out;
    // An invisible contact returns an empty value with no message, the same as a missing one.
    if (!IsVisible(who, key))
        return out;
    const QString sql = QStringLiteral("select %1 from qdbookhead where qdname = ? and qdtyown = ? and qdowner = ?")
                            .arg(QLatin1String(HeadColumns));
    // The callback overwrites the value on each row, so the last matching row is kept; no row
    // leaves it empty.
    if (!eachRow(db.db, sql, keyValues(key), [&](const QSqlQuery &q) { out.value = headAt(q, 0); }, &out.detail))
        out.message = QStringLiteral("Errore in query rubrica");
    return out;
}

LookupValue<QList<ContactNumber>> ReadContactNumbers(const QDDatabase &db, const UserScope &who, const OwnedKey &key)
{
    LookupValue<QList<ContactNumber>> out;
    if (!IsVisible(who, key))
        return out;
    const QString sql = QStringLiteral("select %1 from qdbookrow where qdname = ? and qdtyown = ? and qdowner = ? "
                                       "order by qddest, qdnumfax")
                            .arg(QLatin1String(NumberColumns));
    if (!eachRow(db.db, sql, keyValues(key), [&](const QSqlQuery &q) { out.value << numberAt(q, 0); }, &out.detail))
        out.message = QStringLiteral("Errore in query righe rubrica");
    return out;
}

ChangeResult SaveContact(const QDDatabase &db, const UserScope &who, const ContactHead &contact, bool insert)
{
    ChangeResult result;
    const char message[] = "Errore in aggiornamento testata rubrica";
    // An empty name is refused with the same detail as an invisible key.
    if (contact.key.name.isEmpty() || !IsVisible(who, contact.key)) {
        result.fail(message, QString::fromLatin1(NotVisible));
        return result;
    }
    const bool admin = IsAdministrator(who);
    QString detail;
    bool ok = false;
    // A non-administrator insert stores empty user and rule.
    if (insert) {
        ok = run(db,
                 QStringLiteral("insert into qdbookhead (qdname,qdtyown,qdowner,qdcompany,qdphone,qduser,qdrule,qdremote) "
                                "values (?,?,?,?,?,?,?,?)"),
                 {contact.key.name, contact.key.tyown, contact.key.owner, contact.company, contact.phone,
                  admin ? contact.user : QString(), admin ? contact.rule : QString(), contact.remote},
                 &detail);
    } else {
        // A non-administrator update leaves qduser and qdrule out of the SET clause, so their
        // stored values stay.
        QString sql = QStringLiteral("update qdbookhead set qdcompany = ?, qdphone = ?, qdremote = ?");
        QVariantList values{contact.company, contact.phone, contact.remote};
        if (admin) {
            sql += QStringLiteral(", qduser = ?, qdrule = ?");
            values << contact.user << contact.rule;
        }
        sql += QStringLiteral(" where qdname = ? and qdtyown = ? and qdowner = ?");
        // SET values bind first, then the three key values for the WHERE clause; for an
        // administrator that is five plus three placeholders.
        ok = run(db, sql, values + keyValues(contact.key), &detail);
    }
    if (!ok)
        result.fail(message, detail);
    return result;
}

ChangeResult DeleteContact(const QDDatabase &db, const UserScope &who, const OwnedKey &key)
{
    ChangeResult result;
    if (!IsVisible(who, key)) {
        result.fail("Errore in cancellazione rubrica", QString::fromLatin1(NotVisible));
        return result;
    }
    // Indexes are collected first, so each number's distribution list entries can be removed by
    // index.
    QList<qlonglong> indexes;
    QString detail;
    if (!eachRow(db.db, QStringLiteral("select qdindex from qdbookrow where qdname = ? and qdtyown = ? and qdowner = ?"),
                  keyValues(key), [&](const QSqlQuery &q) { indexes << q.value(0).toLongLong(); }, &detail)) {
        result.fail("Errore in cancellazione riga rubrica", detail);
    }
    for (qlonglong index : std::as_const(indexes)) {
        // Both deletes run for every index even when the first fails; each failure adds its own
        // message.
        if (!run(db, QStringLiteral("delete from qdbookrow where qdindex = ?"), {index}, &detail))
            result.fail("Errore in cancellazione riga rubrica", detail);
        if (!run(db, QStringLiteral("delete from qddistribrow where qdindex = ?"), {index}, &detail))
            result.fail("Errore in cancellazione righe liste distrib.", detail);
    }
    // The contact row is deleted last, after its numbers.
    if (!run(db, QStringLiteral("delete from qdbookhead where qdname = ? and qdtyown = ? and qdowner = ?"),
             keyValues(key), &detail))
        result.fail("Errore in cancellazione rubrica", detail);
    return result;
}

LookupValue<std::optional<ContactNumber>> ReadNumber(const QDDatabase &db, const UserScope &who, qlonglong index)
{
    LookupValue<std::optional<ContactNumber>> out;
    // The query has no scope filter: the row is read first and dropped if its contact is not
    // visible, so an invisible number looks missing.
    const QString sql = QStringLiteral("select %1 from qdbookrow where qdindex = ?").arg(QLatin1String(NumberColumns));
    if (!eachRow(db.db, sql, {index}, [&](const QSqlQuery &q) { out.value = numberAt(q, 0); }, &out.detail))
        out.message = QStringLiteral("Errore in query righe rubrica");
    if (out.value && !IsVisible(who, out.value->key))
        out.value.reset();
    return out;
}

ChangeResult SaveNumber(QDDatabase &db, const UserScope &who, ContactNumber &number, bool insert)
{
    ChangeResult result;
    const char message[] = "Errore in aggiornamento dettaglio rubrica";
    // An existing number is checked against its stored contact, not the one the caller says.
    OwnedKey owner = number.key;
    if (!insert) {
        const auto stored = ReadNumber(db, who, number.index);
        // When ReadNumber gives nothing (missing index, invisible contact or failed read), the
        // empty key is what gets checked.
        owner = stored.value ? stored.value->key : OwnedKey{};
    }
    if (!IsVisible(who, owner)) {
        result.fail(message, QString::fromLatin1(NotVisible));
        return result;
    }
    const bool admin = IsAdministrator(who);
    // qdout is stored as "T" or "F".
    const QString out = QString::fromLatin1(number.outgoing ? "T" : "F");
    QString detail;
    bool ok = false;
    if (insert) {
        // The index is taken before the insert; when that fails, its message is returned and
        // nothing is inserted.
        const LookupValue<qlonglong> index = NextBookRowIndex(db);
        if (index.failed()) {
            result.messages << index.message;
            result.details << index.detail;
            return result;
        }
        // The caller's number gets the new index even if the insert then fails.
        number.index = index.value;
        ok = run(db,
                 QStringLiteral("insert into qdbookrow (qdindex,qdname,qdtyown,qdowner,qddest,qdbranch,qdnumfax,qdphone,"
                                "qduser,qdrule,qdout,qdremote) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {number.index, number.key.name, number.key.tyown, number.key.owner, number.dest, number.branch,
                  number.numfax, number.phone, admin ? number.user : QString(), admin ? number.rule : QString(), out,
                  number.remote},
                 &detail);
    } else {
        // The key columns are not updated, so a number stays with its stored contact whatever
        // number.key holds.
        QString sql = QStringLiteral("update qdbookrow set qdnumfax = ?, qddest = ?, qdbranch = ?, qdphone = ?, "
                                     "qdout = ?, qdremote = ?");
        QVariantList values{number.numfax, number.dest, number.branch, number.phone, out, number.remote};
        if (admin) {
            sql += QStringLiteral(", qduser = ?, qdrule = ?");
            values << number.user << number.rule;
        }
        // The index is appended last because it binds to the WHERE placeholder.
        ok = run(db, sql + QStringLiteral(" where qdindex = ?"), values << number.index, &detail);
    }
    if (!ok)
        result.fail(message, detail);
    return result;
}

ChangeResult DeleteNumber(const QDDatabase &db, const UserScope &who, qlonglong index)
{
    ChangeResult result;
    // ReadNumber already applies visibility, so no value means a missing index, an invisible
    // contact or a failed read.
    const auto stored = ReadNumber(db, who, index);
    if (!stored.value) {
        result.fail("Errore in cancellazione riga rubrica",
                    stored.failed() ? stored.detail : QString::fromLatin1(NotVisible));
        return result;
    }
    QString detail;
    if (!run(db, QStringLiteral("delete from qdbookrow where qdindex = ?"), {index}, &detail))
        result.fail("Errore in cancellazione riga rubrica", detail);
    // The distribution entries are deleted even when the number's own delete failed.
    if (!run(db, QStringLiteral("delete from qddistribrow where qdindex = ?"), {index}, &detail))
        result.fail("Errore in cancellazione righe liste distrib.", detail);
    return result;
}

IdentifierMatches SearchFaxIdentifier(const QDDatabase &db, const UserScope &who, const QString &text)
{
    IdentifierMatches out;
    // Substring match: "55" matches "0555123". A % or _ in `text` also acts as a wildcard.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    const QString separator = QString::fromLatin1(IdentifierSeparator);
    QString visible;
    QVariantList scopeValues;
    // The scope condition is built over the contact columns (A.); its values bind after the
    // pattern.
    OwnerCondition(who, QString(), QStringLiteral("A."), &visible, &scopeValues);
    const QString books = QStringLiteral("select A.qdname, A.qdtyown, A.qdowner, B.qdnumfax, B.qddest, B.qdbranch "
                                         "from qdbookhead A, qdbookrow B "
                                         "where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner "
                                         "and B.qdnumfax like ? and ")
        + visible + QStringLiteral(" order by A.qdname, B.qdnumfax");
    // Each matching number adds six lines: the fax number, the contact name, the level, the
    // addressee, the branch and the separator.
    const bool booksRead = eachRow(
        db.db, books, QVariantList{pattern} + scopeValues,
        [&](const QSqlQuery &q) {
            const OwnedKey key{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
            out.book << q.value(3).toString() << QStringLiteral("   Rub.: ") + key.name << levelLine(key)
                     << QStringLiteral("   Destinatario: ") + q.value(4).toString()
                     << QStringLiteral("   Reparto: ") + q.value(5).toString() << separator;
        },
        &out.detail);
    // A failed phonebook search stops before the lists are searched.
    if (!booksRead) {
        out.message = QStringLiteral("Errore in ricerca rubrica");
        return out;
    }
    // The second condition is built over the distribution list head (B.).
    OwnerCondition(who, QString(), QStringLiteral("B."), &visible, &scopeValues);
    const QString lists = QStringLiteral("select A.qdnumfax, B.qdname, B.qdtyown, B.qdowner, B.qddescr "
                                         "from qdbookrow A, qddistribhead B, qddistribrow C "
                                         "where B.qdname = C.qdname and B.qdtyown = C.qdtyown and B.qdowner = C.qdowner "
                                         "and A.qdindex = C.qdindex and A.qdnumfax like ? and ")
        + visible + QStringLiteral(" order by B.qdname, A.qdnumfax");
    const bool listsRead = eachRow(
        db.db, lists, QVariantList{pattern} + scopeValues,
        [&](const QSqlQuery &q) {
            const OwnedKey key{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
            // Each matching list member adds five lines: the fax number, the list name, the level,
            // the description and the separator.
            out.lists << q.value(0).toString() << QStringLiteral("   Lista: ") + key.name << levelLine(key)
                      << QStringLiteral("   Descrizione: ") + q.value(4).toString() << separator;
        },
        &out.detail);
    // A failed list search keeps the phonebook lines already gathered.
    if (!listsRead)
        out.message = QStringLiteral("Errore in ricerca liste");
    return out;
}

LookupValue<QList<BookReportRow>> ReadBookReport(const QDDatabase &db, const UserScope &who,
                                                 const BookReportChoice &choice)
{
    LookupValue<QList<BookReportRow>> out;
    QString scope;
    QVariantList values;
    // When OwnerCondition refuses the chosen scope, the result is empty with no message.
    if (!OwnerCondition(who, choice.scope, QStringLiteral("A."), &scope, &values))
        return out;
    QString sql = QStringLiteral("select A.qdname, A.qdtyown, A.qdowner, A.qdcompany, A.qdphone, A.qduser, A.qdrule, "
                                 "A.qdremote, B.qdindex, B.qdname, B.qdtyown, B.qdowner, B.qddest, B.qdbranch, "
                                 "B.qdnumfax, B.qdphone, B.qduser, B.qdrule, B.qdout, B.qdremote "
                                 "from qdbookhead A, qdbookrow B "
                                 "where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner and ")
        + scope;
    if (choice.selection) {
        // Inclusive on both ends: from "B" to "D" keeps "B", "C" and "D" exactly.
        sql += QStringLiteral(" and A.qdname >= ? and A.qdname <= ?");
        values << choice.from << choice.to;
    }
    if (choice.outgoingOnly)
        sql += QStringLiteral(" and B.qdout = 'T'");
    sql += QStringLiteral(" order by A.qdname, A.qdtyown, A.qdowner, B.qddest, B.qdnumfax");
    // The contact is read from columns 0 to 7 and the number from 8 to 19.
    if (!eachRow(db.db, sql, values, [&](const QSqlQuery &q) { out.value.append({headAt(q, 0), numberAt(q, 8)}); },
                  &out.detail))
        out.message = QStringLiteral("Errore in query stampa rubriche");
    return out;
}

} // namespace qddb
