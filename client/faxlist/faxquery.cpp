/*
 * Turns the list window's view into SQL text with "?" placeholders and a matching list of values.
 * It also converts the radio choices and sort orders to and from their stored and written forms.
 * buildFaxListQuery fills a FaxListQuery whose list and count statements share one join and one
 * where clause, so both bind the same whereValues. whereText inlines those values for display
 * only.
 */
#include "faxquery.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace qdfaxlist {

namespace {

// Indexed by SortField's value, so this order must match the enum's: Date, Time, Owner, External.
constexpr std::array<const char *, 4> SortColumns = {"qddate", "qdtime", "qduser", "qdext"};

// A value written as an SQL literal, for the display form of a clause only.
QString literal(const QVariant &value)
{
    // Integer types are written bare. Everything else is written as quoted text with each '
    // doubled, so it's shows as 'it''s'.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        break;
    }
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The left join keeps rows whose user has no qdusers row. List and count share this text, so they
// select the same rows.
QString joinFrom(const QString &table)
{
    return table + QLatin1String(" left join qdusers on ") + table
        + QLatin1String(".qduser = qdusers.qduser");
}

} // namespace

QChar scopeCode(ScopeChoice choice)
{
    switch (choice) {
    case ScopeChoice::Group: return QLatin1Char('G');
    case ScopeChoice::Personal: return QLatin1Char('P');
    case ScopeChoice::All: break;
    }
    return QLatin1Char('T');
}

QChar directionCode(DirectionChoice choice)
{
    switch (choice) {
    case DirectionChoice::Sent: return QLatin1Char('S');
    case DirectionChoice::Received: return QLatin1Char('R');
    case DirectionChoice::All: break;
    }
    return QLatin1Char('T');
}

QChar seenCode(SeenChoice choice)
{
    switch (choice) {
    case SeenChoice::NotSeen: return QLatin1Char('N');
    case SeenChoice::Seen: return QLatin1Char('V');
    case SeenChoice::All: break;
    }
    return QLatin1Char('T');
}

ScopeChoice scopeFromCode(QChar code)
{
    // Matching is case-sensitive: "g", "T", or any other code gives All, as in the other two
    // readers.
    if (code == QLatin1Char('G'))
        return ScopeChoice::Group;
    if (code == QLatin1Char('P'))
        return ScopeChoice::Personal;
    return ScopeChoice::All;
}

DirectionChoice directionFromCode(QChar code)
{
    if (code == QLatin1Char('S'))
        return DirectionChoice::Sent;
    if (code == QLatin1Char('R'))
        return DirectionChoice::Received;
    return DirectionChoice::All;
}

SeenChoice seenFromCode(QChar code)
{
    if (code == QLatin1Char('N'))
        return SeenChoice::NotSeen;
    if (code == QLatin1Char('V'))
        return SeenChoice::Seen;
    return SeenChoice::All;
}

bool isScopeEnabled(const QString &userType, ScopeChoice choice)
{
    // An empty or unknown user type falls to the last rule and may choose only Personal.
    if (userType == QLatin1String("A") || userType == QLatin1String("S"))
        return true;
    if (userType == QLatin1String("R"))
        return choice != ScopeChoice::All;
    return choice == ScopeChoice::Personal;
}

ScopeChoice allowedScope(const QString &userType, ScopeChoice wanted)
{
    if (isScopeEnabled(userType, wanted))
        return wanted;
    // Reached only when wanted is not enabled, which never happens for A or S. For example, type R
    // wanting All gets Group.
    return userType == QLatin1String("R") ? ScopeChoice::Group : ScopeChoice::Personal;
}

QString sortFieldColumn(SortField field)
{
    return QLatin1String(SortColumns[size_t(field)]);
}

SortOrder defaultSortOrder()
{
    return {{SortField::Date, true}, {SortField::Time, true}};
}

SortOrder normaliseSortOrder(const SortOrder &order)
{
    // Only a one-key date or time order is widened: [Time ascending] becomes [Date ascending, Time
    // ascending], while [Owner] or [Time, Date] stay as they are.
    if (order.size() == 1
        && (order.first().field == SortField::Date || order.first().field == SortField::Time)) {
        const bool descending = order.first().descending;
        return {{SortField::Date, descending}, {SortField::Time, descending}};
    }
    return order;
}

QString sortOrderText(const SortOrder &order)
{
    QStringList parts;
    // Ascending keys are written bare, with no ASC: [Date descending, Owner] gives "qddate DESC,
    // qduser".
    for (const SortKey &key : order)
        parts << sortFieldColumn(key.field) + (key.descending ? QLatin1String(" DESC") : QLatin1String(""));
    return parts.join(QLatin1String(", "));
}

std::optional<SortOrder> parseSortOrder(const QString &text)
{
    SortOrder order;
    // Blank text is a valid empty order, not a failure.
    if (text.trimmed().isEmpty())
        return order;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QStringList words = part.trimmed().split(blanks, Qt::SkipEmptyParts);
        // An empty part, as in "qddate," or "qddate,,qdtime", rejects the whole text.
        if (words.isEmpty() || words.size() > 2)
            return std::nullopt;
        SortKey key;
        bool known = false;
        for (size_t i = 0; i < SortColumns.size(); ++i) {
            // Column names are compared case-sensitively, unlike ASC/DESC, so "QDDATE" is
            // rejected.
            if (words.first() == QLatin1String(SortColumns[i])) {
                key.field = SortField(i);
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
        if (words.size() == 2) {
            if (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
                key.descending = true;
            else if (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
        }
        order.append(key);
    }
    return order;
}

SortOrder sortOrderAfterTitleClick(const SortOrder &current, SortField clicked)
{
    // A title of the current order turns its direction round (so "Ora" under the date and time
    // order reverses it too); any other sorts by itself, dates and times newest first.
    SortKey key{clicked, clicked == SortField::Date || clicked == SortField::Time};
    // From [Date desc, Time desc], clicking Time finds Time descending and turns it ascending,
    // normalised to [Date asc, Time asc]. Clicking Owner there gives [Owner asc].
    for (const SortKey &k : current) {
        if (k.field == clicked) {
            key.descending = !k.descending;
            break;
        }
    }
    return normaliseSortOrder({key});
}

QString listTableFor(bool historic)
{
    return QLatin1String(historic ? HistoricTable : CurrentTable);
}

QString FaxListQuery::listStatement() const
{
    QString sql = listSelect + listWhere;
    if (!listOrder.isEmpty())
        sql += QLatin1Char(' ') + listOrder;
    return sql;
}

QString FaxListQuery::countStatement() const
{
    return QLatin1String("select count(*) as nFax from ") + joinFrom(listTable) + QLatin1Char('\n')
        + listWhere;
}

QString FaxListQuery::whereText() const
{
    QString text = listWhere;
    qsizetype at = 0;
    for (const QVariant &value : whereValues) {
        // Searching on from the end of the inserted text keeps a '?' inside a value from being
        // replaced. With "qduser = ? and qdtype = ?" and the single value "ann", the result is
        // "qduser = 'ann' and qdtype = ?".
        at = text.indexOf(QLatin1Char('?'), at);
        if (at < 0)
            break;
        const QString shown = literal(value);
        text.replace(at, 1, shown);
        at += shown.size();
    }
    return text;
}

FaxListQuery buildFaxListQuery(const FaxListView &view)
{
    FaxListQuery q;
    const QString t = listTableFor(view.historic);
    q.listTable = t;
    q.listSelect = QLatin1String("select ") + t + QLatin1String(".*, qdusers.qdgroup from ") + joinFrom(t)
        + QLatin1Char(' ');

    // Conditions and whereValues are appended in step, since the values bind to the '?' by
    // position; moving one means moving the other.
    QStringList conditions;
    switch (view.scope) {
    case ScopeChoice::Group:
        conditions << QLatin1String("qdusers.qdgroup = ? and ") + t + QLatin1String(".qduser = qdusers.qduser");
        q.whereValues << view.user.group;
        break;
    case ScopeChoice::Personal:
        conditions << t + QLatin1String(".qduser = ?");
        q.whereValues << view.user.user;
        break;
    case ScopeChoice::All:
        break;
    }
    if (view.direction != DirectionChoice::All) {
        conditions << t + QLatin1String(".qdtype = ?");
        // The direction's code, S or R, is the value compared with qdtype.
        q.whereValues << QString(directionCode(view.direction));
    }
    if (view.seen != SeenChoice::All) {
        conditions << t + QLatin1String(".qdhandled = ?");
        q.whereValues << (view.seen == SeenChoice::Seen ? QStringLiteral("T") : QStringLiteral("F"));
    }
    // Always added, so the where clause is never empty. The trash selects rows whose qdhandled is
    // C, and every other view excludes them.
    conditions << t + (view.trash ? QLatin1String(".qdhandled = ?") : QLatin1String(".qdhandled <> ?"));
    q.whereValues << QStringLiteral("C");

    if (view.filterOn && !view.filter.isEmpty()) {
        // The filter's SQL must hold one '?' for each of its values; those values bind after all
        // the others.
        conditions << view.filter.sql;
        q.whereValues << view.filter.values;
    }
    q.listWhere = QLatin1String("where ") + conditions.join(QLatin1String(" and "));

    q.order = view.order;
    if (!q.order.isEmpty()) {
        QStringList keys;
        // Columns are qualified with the table, since qdusers also has a qduser column and the
        // join would leave it ambiguous.
        for (const SortKey &key : q.order)
            keys << t + QLatin1Char('.') + sortFieldColumn(key.field)
                    + (key.descending ? QLatin1String(" DESC") : QLatin1String(""));
        q.listOrder = QLatin1String("order by ") + keys.join(QLatin1String(", "));
    }
    return q;
}

} // namespace qdfaxlist
