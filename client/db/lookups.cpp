/*
 * Serves the client's combo lists, tree views and single-value checks, each from one query with
 * bound values read by eachRow through a per-row callback. List lookups go through loadList, which
 * turns each row into one item with a formatter; scoped phonebook lists first get the condition
 * built by OwnerCondition in loadOwned. Value lookups fill a LookupValue from the callback and,
 * when eachRow reports failure, replace it with one built by failed. widensToAll decides whether a
 * user's type lets a list reach past the own department or name.
 */
#include "lookups.h"

#include "ownerscope.h"
#include "sqlexec.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qddb {

namespace {

using RowText = QString (*)(const QSqlQuery &);

// Row formatters for loadList: a row ("01", "Invio") gives "01 - Invio" with codeAndDescription,
// and ("Clienti", "G", "VENDITE") gives "Clienti | G | VENDITE" with nameScopeOwner.
QString firstColumn(const QSqlQuery &q)
{
    return q.value(0).toString();
}

QString codeAndDescription(const QSqlQuery &q)
{
    return q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString();
}

QString nameScopeOwner(const QSqlQuery &q)
{
    return q.value(0).toString() + QStringLiteral(" | ") + q.value(1).toString() + QStringLiteral(" | ")
        + q.value(2).toString();
}

// The one routine behind every combo list: run the query, one item per row.
LookupList loadList(const QDDatabase &db, const QString &sql, const QVariantList &values, const char *message,
                    RowText text = firstColumn)
{
    LookupList out;
    // out.detail is handed to eachRow; a false result only sets the message, and nothing clears
    // the items gathered so far.
    if (!eachRow(db.db, sql, values, [&](const QSqlQuery &q) { out.items << text(q); }, &out.detail))
        out.message = QString::fromUtf8(message);
    return out;
}

// Builds a new result, so anything gathered before the error is replaced by `value`, which each
// caller chooses, e.g. 0 for NextRuleRow and false for CoverExists.
template <typename T>
LookupValue<T> failed(const char *message, const QString &detail, T value = T{})
{
    LookupValue<T> out;
    out.value = value;
    out.message = QString::fromUtf8(message);
    out.detail = detail;
    return out;
}

// "A" and "S" always widen; "R" widens only when the caller asks, so LoadGroups keeps a department
// head to the own department while LoadUsers lets it list that department's users.
bool widensToAll(const QString &type, bool withDepartmentHead)
{
    return type == QLatin1String("A") || type == QLatin1String("S")
        || (withDepartmentHead && type == QLatin1String("R"));
}

LookupList loadOwned(const QDDatabase &db, const char *table, const UserScope &who, bool withOwner,
                     const QString &scope, const char *message)
{
    QString where;
    QVariantList values;
    // An unknown scope code makes OwnerCondition fail; the empty LookupList returned has no
    // message, so callers see an empty list, not an error. The prefix is empty because the query
    // reads a single table.
    if (!OwnerCondition(who, scope, QString(), &where, &values))
        return {};
    // All three columns are always selected, so either formatter can read the row.
    const QString sql = QStringLiteral("select qdname, qdtyown, qdowner from ") + QLatin1String(table)
        + QStringLiteral(" where ") + where
        + QStringLiteral(" order by qdname, qdtyown, qdowner");
    return loadList(db, sql, values, message, withOwner ? nameScopeOwner : firstColumn);
}

} // namespace

LookupList LoadGroups(const QDDatabase &db, const UserScope &who, bool all)
{
    // Answered without a query: the one item is the user's own department, and message and detail
    // stay empty.
    if (!all && !widensToAll(who.type, false))
        return {{who.group}, {}, {}};
    return loadList(db, QStringLiteral("select qdgroup from qdgroups order by qdgroup"), {},
                    "Errore nel caricamento reparti");
}

LookupList LoadRules(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdrule from qdrulehead order by qdrule"), {},
                    "Errore nel caricamento regole");
}

LookupList LoadTimeTypes(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdtytime from qdtytime order by qdtytime"), {},
                    "Errore nel caricamento tipi storicizzazione");
}

LookupList LoadDocTypes(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdtype from qdtydocu order by qdtype"), {},
                    "Errore nel caricamento tipi documento");
}

LookupList LoadDialTypes(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdtydial from qdtydial order by qdtydial"), {},
                    "Errore nel caricamento tipi dial-out");
}

LookupList LoadUsers(const QDDatabase &db, const UserScope &who, bool all)
{
    if (!all && !widensToAll(who.type, true))
        return {{who.user}, {}, {}};
    const QString propr = QString::fromLatin1(ProprietorUser);
    // Reached only by a department head asking for the narrow list; administrators, supervisors
    // and any call with `all` fall through to every user but the proprietor.
    if (!all && who.type == QLatin1String("R"))
        return loadList(db, QStringLiteral("select qduser from qdusers where qduser <> ? and qdgroup = ? order by qduser"),
                        {propr, who.group}, "Errore nel caricamento utenti");
    return loadList(db, QStringLiteral("select qduser from qdusers where qduser <> ? order by qduser"), {propr},
                    "Errore nel caricamento utenti");
}

LookupList LoadPrinters(const QDDatabase &db, bool all)
{
    LookupList out = loadList(db, QStringLiteral("select qdcommand from qdiscmd order by qdcommand"), {},
                              "Errore nel caricamento stampanti");
    // The filter runs after the query, so on failure it still thins out whatever items were read
    // before the error.
    if (!all)
        out.items.removeIf([](const QString &name) { return name.contains(QLatin1Char(':')); });
    return out;
}

LookupList LoadCoverFileTypes(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdtype from qdtycover order by qdtype"), {},
                    "Errore nel caricamento tipi file");
}

LookupList LoadOperationTypes(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdtycode, qdtydesc from qdtyrule order by qdtycode"), {},
                    "Errore nel caricamento tipi operazioni", codeAndDescription);
}

LookupList LoadRemoteServers(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdremote from qdremote order by qdremote"), {},
                    "Errore nel caricamento server remoti");
}

LookupList LoadSubmitServers(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdremote from qdremote where qdcansubmit = 'T'"), {},
                    "Errore in caricamento server remoti su menu");
}

LookupList LoadCovers(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdname from qdcover where qdfirst = ? order by qdname"),
                    {QStringLiteral("T")}, "Errore nel caricamento copertine");
}

LookupList LoadBackgrounds(const QDDatabase &db)
{
    return loadList(db, QStringLiteral("select qdname from qdcover where qdfirst = ? order by qdname"),
                    {QStringLiteral("F")}, "Errore nel caricamento sfondi");
}

LookupList LoadLines(const QDDatabase &db, const QString &direction)
{
    const QString yes = QStringLiteral("S");
    QString where;
    QVariantList values;
    // The flag "S" is required on qdin, qdout or both; with any other direction `where` stays
    // empty and the query lists every line.
    if (direction == QLatin1String("I")) {
        where = QStringLiteral(" where qdin = ?");
        values = {yes};
    } else if (direction == QLatin1String("O")) {
        where = QStringLiteral(" where qdout = ?");
        values = {yes};
    } else if (direction == QLatin1String("E")) {
        where = QStringLiteral(" where qdin = ? and qdout = ?");
        values = {yes, yes};
    }
    return loadList(db, QStringLiteral("select qdname from qdlines") + where + QStringLiteral(" order by qdname"),
                    values, "Errore nel caricamento linee");
}

LookupList LoadBooks(const QDDatabase &db, const UserScope &who, bool withOwner, const QString &scope)
{
    return loadOwned(db, "qdbookhead", who, withOwner, scope, "Errore nel caricamento rubrica");
}

LookupList LoadDistribLists(const QDDatabase &db, const UserScope &who, bool withOwner, const QString &scope)
{
    return loadOwned(db, "qddistribhead", who, withOwner, scope, "Errore nel caricamento liste");
}

LookupValue<QString> GetOperationTypeText(const QDDatabase &db, const QString &code)
{
    LookupValue<QString> out;
    bool found = false;
    const bool ok = eachRow(db.db, QStringLiteral("select qdtycode, qdtydesc from qdtyrule where qdtycode = ?"), {code},
                            [&](const QSqlQuery &q) {
                                // Only the first row is kept if the code matches several; with
                                // none the value stays an empty string and the result is not a
                                // failure.
                                if (!found)
                                    out.value = codeAndDescription(q);
                                found = true;
                            },
                            &out.detail);
    if (!ok)
        return failed<QString>("Errore nel caricamento desc tipi operazioni", out.detail);
    return out;
}

LookupValue<int> NextRuleRow(const QDDatabase &db, const QString &rule)
{
    LookupValue<int> out;
    out.value = 1;
    const bool ok = eachRow(db.db, QStringLiteral("select max(qdrow) from qdrulerow where qdrule = ?"), {rule},
                            [&](const QSqlQuery &q) {
                                // max() over no rows still returns one row holding NULL, so this
                                // check keeps the starting value 1; a largest row of 7 gives 8.
                                if (!q.isNull(0))
                                    out.value = q.value(0).toInt() + 1;
                            },
                            &out.detail);
    if (!ok)
        return failed<int>("Errore in riga regole", out.detail, 0);
    return out;
}

LookupValue<bool> CoverExists(const QDDatabase &db, const QString &name)
{
    LookupValue<bool> out;
    const bool ok = eachRow(db.db, QStringLiteral("select count(*) from qdcover where qdname = ?"), {name},
                            [&](const QSqlQuery &q) { out.value = q.value(0).toLongLong() > 0; }, &out.detail);
    if (!ok)
        return failed<bool>("Errore nel check copertine", out.detail, false);
    return out;
}

LookupValue<FaxSchedule> ReadFaxSchedule(const QDDatabase &db, qlonglong faxId)
{
    LookupValue<FaxSchedule> out;
    const bool ok = eachRow(db.db, QStringLiteral("select qddatelast, qdtimelast, qdcron from qdhistory where qdsto = ?"),
                            {faxId},
                            [&](const QSqlQuery &q) {
                                // found becomes true only when a row is read; with several rows
                                // for the id the last one read wins, and with none the default
                                // FaxSchedule, found false, is returned.
                                out.value = {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), true};
                            },
                            &out.detail);
    if (!ok)
        return failed<FaxSchedule>("Errore in query history", out.detail);
    return out;
}

LookupValue<qlonglong> FindBookRowIndex(const QDDatabase &db, const QString &name, const QString &tyown,
                                        const QString &owner, const QString &faxnum)
{
    LookupValue<qlonglong> out;
    const bool ok = eachRow(db.db,
                            QStringLiteral("select qdindex from qdbookrow where qdname = ? and qdtyown = ? "
                                           "and qdowner = ? and qdnumfax = ? order by qdindex"),
                            {name, tyown, owner, faxnum},
                            [&](const QSqlQuery &q) { out.value = q.value(0).toLongLong(); }, &out.detail);
    if (!ok)
        return failed<qlonglong>("Errore in check index book", out.detail, 0);
    return out;
}

LookupTree FillBookTree(const QDDatabase &db, const UserScope &who, bool all)
{
    LookupTree out;
    // The roots are added before the query, so they exist even when it fails; the callback
    // addresses them by index 0, 1 and 2 in BookTreeRoots order.
    for (const QString &root : BookTreeRoots)
        out.roots.append({root, {}});
    QString where;
    QVariantList values;
    // With `all` the condition is skipped and `values` stays empty; otherwise the empty scope
    // always yields a condition, which then needs the leading " where ".
    if (!all && OwnerCondition(who, QString(), QString(), &where, &values))
        where.prepend(QStringLiteral(" where "));
    const QString sql = QStringLiteral("select qdname, qdtyown, qdowner from qdbookhead") + where
        + QStringLiteral(" order by qdname, qdtyown, qdowner");
    const bool ok = eachRow(db.db, sql, values,
                            [&](const QSqlQuery &q) {
                                const QString name = q.value(0).toString();
                                const QString scope = q.value(1).toString();
                                const QString owner = q.value(2).toString();
                                // Rows with any other scope code are dropped; only company
                                // contacts appear without the owner in brackets.
                                if (scope == QLatin1String(ScopeCompany))
                                    out.roots[0].children.append({name, {}});
                                else if (scope == QLatin1String(ScopeGroup))
                                    out.roots[1].children.append({name + QStringLiteral(" [") + owner + QLatin1Char(']'), {}});
                                else if (scope == QLatin1String(ScopePersonal))
                                    out.roots[2].children.append({name + QStringLiteral(" [") + owner + QLatin1Char(']'), {}});
                            },
                            &out.detail);
    if (!ok)
        out.message = QStringLiteral("Errore nel caricamento rubrica");
    return out;
}

LookupTree FillDepartmentTree(const QDDatabase &db)
{
    LookupTree out;
    out.roots = {{QStringLiteral("REPARTI"), {}}};
    // A reference into roots[0] that stays valid because roots is not changed again below.
    QList<TreeNode> &departments = out.roots[0].children;
    bool ok = eachRow(db.db, QStringLiteral("select qdgroup from qdgroups order by qdgroup"), {},
                      [&](const QSqlQuery &q) { departments.append({q.value(0).toString(), {}}); }, &out.detail);
    // Users are read only when the departments loaded, since each is placed by matching its
    // department against those nodes; a user whose department is not among them is dropped.
    if (ok) {
        // One pass over the users, each placed under its department.
        ok = eachRow(db.db, QStringLiteral("select qduser, qdgroup from qdusers where qduser <> ? order by qduser"),
                     {QString::fromLatin1(ProprietorUser)},
                     [&](const QSqlQuery &q) {
                         const QString group = q.value(1).toString();
                         for (TreeNode &d : departments) {
                             if (d.text == group) {
                                 d.children.append({q.value(0).toString(), {}});
                                 break;
                             }
                         }
                     },
                     &out.detail);
    }
    // One message covers either query's failure; departments read before it stay in the tree.
    if (!ok)
        out.message = QStringLiteral("Errore nel caricamento reparti");
    return out;
}

} // namespace qddb
