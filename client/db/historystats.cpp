/*
 * Builds and runs the fax-history statements of the report window. Each statement starts from
 * scopeConditions (the period, the trash left out, and what the user may see). The detail, totals
 * and summary add the department, user and external choices through choiceConditions. Conditions
 * keeps each term beside its bound values, so the values reach the driver in placeholder order.
 * Every statement left-joins qdusers on the fax owner to get the department, the table name always
 * passes through HistoryStatsTable, and rows come back as maps keyed by lower-case column name.
 */
#include "historystats.h"

#include "sqlexec.h"

#include <QSqlRecord>

namespace qddb {

namespace {

// The conditions a statement builds up, each with its values in order.
struct Conditions {
    QStringList terms;
    QVariantList values;

    // Values are appended in the order terms are added, and where() joins terms in that same
    // order, so each ? meets its value. Every Conditions here starts from scopeConditions, so
    // `terms` is never empty when where() is called.
    void add(const QString &term, const QVariantList &bound = {})
    {
        terms << term;
        values << bound;
    }
    QString where() const { return QStringLiteral(" where ") + terms.join(QStringLiteral(" and ")); }
};

// The owner's department; a fax whose owner has no user row has none (an empty text).
const QString Group = QStringLiteral("coalesce(qdusers.qdgroup, '')");

// Both "" and "Tutti" set no condition.
bool isChosen(const QString &value)
{
    return !value.isEmpty() && value != QLatin1String(AllChoice);
}

// The period, the trash left out and what the user may see: his own faxes for an ordinary
// user, his department's for a department head, everything for administrators and supervisors.
Conditions scopeConditions(const QString &t, const HistorySelection &s)
{
    Conditions c;
    // Both bounds are inclusive and are bound as yyyy-MM-dd text.
    c.add(t + QStringLiteral(".qddate >= ?"), {s.from.toString(QStringLiteral("yyyy-MM-dd"))});
    c.add(t + QStringLiteral(".qddate <= ?"), {s.to.toString(QStringLiteral("yyyy-MM-dd"))});
    c.add(t + QStringLiteral(".qdhandled <> 'C'"));
    const QString &type = s.who.type;
    // Type R filters on the joined qdusers.qdgroup, so a fax whose owner has no user row is
    // outside every department head's scope. Types A and S add no owner term. Any other type,
    // empty included, sees only rows whose qduser is the user's own.
    if (type == QLatin1String("R"))
        c.add(QStringLiteral("qdusers.qdgroup = ?"), {s.who.group});
    else if (type != QLatin1String("A") && type != QLatin1String("S"))
        c.add(t + QStringLiteral(".qduser = ?"), {s.who.user});
    return c;
}

// The scope with the department, user and external party chosen.
Conditions choiceConditions(const QString &t, const HistorySelection &s)
{
    Conditions c = scopeConditions(t, s);
    // Choices only narrow the scope. For an ordinary user, a user choice adds a second qduser
    // term, and any other name then yields no rows.
    if (isChosen(s.group))
        c.add(QStringLiteral("qdusers.qdgroup = ?"), {s.group});
    if (isChosen(s.user))
        c.add(t + QStringLiteral(".qduser = ?"), {s.user});
    if (isChosen(s.external))
        c.add(t + QStringLiteral(".qdext = ?"), {s.external});
    return c;
}

// The left join keeps faxes whose owner has no qdusers row; Group then turns their null department
// into ''.
QString fromJoined(const QString &t)
{
    return QStringLiteral(" from ") + t + QStringLiteral(" left join qdusers on ") + t
        + QStringLiteral(".qduser = qdusers.qduser");
}

QVariantMap rowMap(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i) {
        const QVariant value = query.value(i);
        // Names are lower-cased so callers read the same keys whatever case the driver reports. A
        // null becomes an empty string, so callers cannot tell it from ''.
        row.insert(record.fieldName(i).toLower(), value.isNull() ? QVariant(QString()) : value);
    }
    return row;
}

bool readRows(const QDDatabase &db, const QString &sql, const QVariantList &values, QList<QVariantMap> *rows,
              QString *error)
{
    // The list is cleared first, so after a failure it holds at most the rows read before the
    // error.
    rows->clear();
    return eachRow(db.db, sql, values, [&](const QSqlQuery &q) { rows->append(rowMap(q)); }, error);
}

} // namespace

QString HistoryStatsTable(const QString &requested)
{
    return requested == QLatin1String("qdhistorysto") ? QStringLiteral("qdhistorysto") : QStringLiteral("qdhistory");
}

LookupList LoadHistoryChoices(const QDDatabase &db, HistoryChoice which, const HistorySelection &selection)
{
    const QString t = HistoryStatsTable(selection.table);
    const QString column = which == HistoryChoice::Groups  ? Group
                           : which == HistoryChoice::Users ? t + QStringLiteral(".qduser")
                                                           : t + QStringLiteral(".qdext");
    Conditions c = scopeConditions(t, selection);
    // Leaves out empty values. The test is not true for null either, so null users and externals
    // are dropped. For departments, the coalesce turns owners without a user row into '' and drops
    // them.
    c.add(column + QStringLiteral(" <> ''"));
    const QString sql = QStringLiteral("select distinct ") + column + fromJoined(t) + c.where()
        + QStringLiteral(" order by ") + column;
    LookupList out;
    if (!eachRow(db.db, sql, c.values, [&](const QSqlQuery &q) { out.items << q.value(0).toString(); }, &out.detail)) {
        out.items.clear();
        out.message = QStringLiteral("Errore nel caricamento combobox");
        return out;
    }
    // Tutti is added only when there is at least one real value, so a period without values gives
    // an empty list.
    if (!out.items.isEmpty())
        out.items.prepend(QString::fromLatin1(AllChoice));
    return out;
}

bool ReadHistoryDetail(const QDDatabase &db, const HistorySelection &selection, QList<QVariantMap> *rows,
                       QString *error)
{
    const QString t = HistoryStatsTable(selection.table);
    Conditions c = choiceConditions(t, selection);
    switch (selection.direction) {
    case HistoryDirection::Received: c.add(t + QStringLiteral(".qdtype = 'R'")); break;
    case HistoryDirection::Sent: c.add(t + QStringLiteral(".qdtype = 'S'")); break;
    case HistoryDirection::All: break;
    }
    const QString stat = t + QStringLiteral(".qdstat");
    switch (selection.outcome) {
    // 'S' and 'R' count as a good outcome; NotOk is every other status, Q, A and F included.
    case HistoryOutcome::Ok: c.add(stat + QStringLiteral(" in ('S', 'R')")); break;
    case HistoryOutcome::NotOk: c.add(stat + QStringLiteral(" not in ('S', 'R')")); break;
    case HistoryOutcome::Queued: c.add(stat + QStringLiteral(" = 'Q'")); break;
    case HistoryOutcome::Cancelled: c.add(stat + QStringLiteral(" = 'A'")); break;
    case HistoryOutcome::Failed: c.add(stat + QStringLiteral(" = 'F'")); break;
    case HistoryOutcome::All: break;
    }
    const QString &group = Group;
    const QString user = t + QStringLiteral(".qduser");
    const QString when = t + QStringLiteral(".qddate, ") + t + QStringLiteral(".qdtime");
    QString order;
    switch (selection.order) {
    case HistoryOrder::GroupUserDate: order = group + QStringLiteral(", ") + user + QStringLiteral(", ") + when; break;
    case HistoryOrder::DateGroupUser: order = when + QStringLiteral(", ") + group + QStringLiteral(", ") + user; break;
    case HistoryOrder::ExternalDate: order = t + QStringLiteral(".qdext, ") + when; break;
    }
    // The department is selected as qdgroup next to every column of the table, so rowMap returns
    // it under that key.
    return readRows(db,
                    QStringLiteral("select ") + t + QStringLiteral(".*, ") + Group + QStringLiteral(" as qdgroup") + fromJoined(t) + c.where()
                        + QStringLiteral(" order by ") + order,
                    c.values, rows, error);
}

HistoryStatement HistoryTotalsStatement(const HistorySelection &selection)
{
    const QString t = HistoryStatsTable(selection.table);
    const Conditions c = choiceConditions(t, selection);
    const QString keys = Group + QStringLiteral(", ") + t + QStringLiteral(".qduser, ") + t + QStringLiteral(".qdtype");
    // count(qdtype) counts the faxes whose qdtype is not null. The same keys both group and order,
    // so each department, user and type appears once, in that order.
    return {QStringLiteral("select ") + t + QStringLiteral(".qduser, count(") + t
                + QStringLiteral(".qdtype) as count, ") + Group + QStringLiteral(" as qdgroup, ") + t
                + QStringLiteral(".qdtype") + fromJoined(t) + c.where() + QStringLiteral(" group by ") + keys
                + QStringLiteral(" order by ") + keys,
            c.values};
}

bool ReadHistoryTotals(const QDDatabase &db, const HistorySelection &selection, QList<QVariantMap> *rows,
                       QString *error)
{
    const HistoryStatement statement = HistoryTotalsStatement(selection);
    return readRows(db, statement.sql, statement.values, rows, error);
}

bool ReadHistorySummary(const QDDatabase &db, const HistorySelection &selection, QList<QVariantMap> *rows,
                        QList<QVariantMap> *days, QString *error)
{
    // The history is counted once per owner, type and day; the totals per department, user and
    // type and the days are both summed from those counts, in the same statement.
    const QString t = HistoryStatsTable(selection.table);
    const Conditions c = choiceConditions(t, selection);
    // The inner query counts per department, user, type and day; the 'T' part sums those counts
    // over days, the 'D' part over departments and users. Ordering by column 1 descending puts
    // every 'T' row before the 'D' rows, since 'T' sorts after 'D'. The 'D' rows then sort by date
    // (column 5) and type, so the rows of one day are adjacent.
    const QString sql =
        QStringLiteral("with counted as (select ") + Group + QStringLiteral(" as qdgroup, ") + t
        + QStringLiteral(".qduser as qduser, ") + t + QStringLiteral(".qdtype as qdtype, ") + t
        + QStringLiteral(".qddate as qddate, count(*) as n") + fromJoined(t) + c.where() + QStringLiteral(" group by ")
        + Group + QStringLiteral(", ") + t + QStringLiteral(".qduser, ") + t + QStringLiteral(".qdtype, ") + t
        + QStringLiteral(".qddate) "
                         "select 'T' as part, qdgroup, qduser, qdtype, '' as qddate, cast(sum(n) as integer) as count "
                         "from counted group by qdgroup, qduser, qdtype "
                         "union all "
                         "select 'D', '', '', qdtype, qddate, cast(sum(n) as integer) from counted group by qddate, "
                         "qdtype "
                         "order by 1 desc, 2, 3, 5, 4");
    rows->clear();
    days->clear();
    return eachRow(
        db.db, sql, c.values,
        [&](const QSqlQuery &q) {
            const QString type = q.value(3).toString();
            const int count = q.value(5).toInt();
            if (q.value(0).toString() == QLatin1String("T")) {
                rows->append({{QStringLiteral("qduser"), q.value(2).toString()},
                              {QStringLiteral("count"), count},
                              {QStringLiteral("qdgroup"), q.value(1).toString()},
                              {QStringLiteral("qdtype"), type}});
                return;
            }
            const QString date = q.value(4).toString();
            // A day gets a new map only when its date differs from the last map's, which relies on
            // the date order above. For example, 'D' rows (day d, R, 2) and (day d, S, 3) give one
            // map with received 2 and sent 3.
            if (days->isEmpty() || days->last().value(QStringLiteral("qddate")).toString() != date)
                days->append({{QStringLiteral("qddate"), date}, {QStringLiteral("sent"), 0},
                              {QStringLiteral("received"), 0}});
            // qdtype is trimmed so a value padded with blanks still matches. A type other than S
            // or R leaves the day's counts unchanged, though the day still gets its map.
            const QString key = type.trimmed() == QLatin1String("S")   ? QStringLiteral("sent")
                                : type.trimmed() == QLatin1String("R") ? QStringLiteral("received")
                                                                       : QString();
            if (!key.isEmpty())
                days->last()[key] = days->last().value(key).toInt() + count;
        },
        error);
}

bool ReadHistoryPerDay(const QDDatabase &db, const HistorySelection &selection, QList<QVariantMap> *days,
                       QString *error)
{
    // The totals come from the same statement and are discarded.
    QList<QVariantMap> rows;
    return ReadHistorySummary(db, selection, &rows, days, error);
}

} // namespace qddb
