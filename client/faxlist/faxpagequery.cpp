/*
 * Builds the page statements from the list query. totalOrder() appends qdsto to the list's sort
 * keys so that every row has one place. build() then joins the list's select, its where clause
 * plus an optional key condition, the order clause, and a numeric limit and offset. A reversed
 * statement flips every key's direction, so a read backwards from a key or from the end returns
 * rows in reverse list order, as PageStatement::reversed records. Key values are bound as
 * placeholders after the where clause's own values.
 */
#include "faxpagequery.h"

namespace qdfaxlist {

namespace {

struct KeyColumn {
    QString qualified;   // table.column
    bool descending;
};

// The total order: the list's keys, then qdsto in the direction of the last key.
QList<KeyColumn> totalOrder(const FaxListQuery &query)
{
    QList<KeyColumn> keys;
    for (const SortKey &key : query.order)
        keys.append({query.listTable + QLatin1Char('.') + sortFieldColumn(key.field), key.descending});
    // qdsto follows the last key's direction, so a list whose keys share one direction still needs
    // only one row-value comparison; with no keys it is ascending.
    const bool lastDescending = keys.isEmpty() ? false : keys.last().descending;
    keys.append({query.listTable + QLatin1String(".qdsto"), lastDescending});
    return keys;
}

QString orderClause(const QList<KeyColumn> &keys, bool reversed)
{
    QStringList parts;
    for (const KeyColumn &key : keys)
        parts << key.qualified + (key.descending != reversed ? QLatin1String(" DESC") : QLatin1String(""));
    return QLatin1String(" order by ") + parts.join(QLatin1String(", "));
}

bool oneDirection(const QList<KeyColumn> &keys)
{
    for (const KeyColumn &key : keys) {
        if (key.descending != keys.first().descending)
            return false;
    }
    return true;
}

// The condition "comes after `key` in the order" (reversed: "comes before"). With every key in
// one direction it is one row-value comparison, which both databases answer from the date index;
// with mixed directions it is spelled out key by key.
QString keyCondition(const QList<KeyColumn> &keys, bool reversed)
{
    auto op = [reversed](const KeyColumn &key) {
        // When a key sorts descending in the read's direction, "after" means smaller, hence <;
        // when it sorts ascending, > is used.
        return (key.descending != reversed) ? QLatin1String(" < ") : QLatin1String(" > ");
    };
    if (keys.size() == 1)
        return keys.first().qualified + op(keys.first()) + QLatin1Char('?');
    if (oneDirection(keys)) {
        QStringList columns, marks;
        for (const KeyColumn &key : keys) {
            columns << key.qualified;
            marks << QStringLiteral("?");
        }
        return QLatin1Char('(') + columns.join(QLatin1String(", ")) + QLatin1Char(')') + op(keys.first())
            + QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    // With mixed directions and keys a, b, c, the condition is (a op ?) or (a = ? and b op ?) or
    // (a = ? and b = ? and c op ?), with each key using its own operator.
    QStringList alternatives;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QStringList terms;
        for (qsizetype j = 0; j < i; ++j)
            terms << keys.at(j).qualified + QLatin1String(" = ?");
        terms << keys.at(i).qualified + op(keys.at(i)) + QLatin1Char('?');
        alternatives << QLatin1Char('(') + terms.join(QLatin1String(" and ")) + QLatin1Char(')');
    }
    return QLatin1Char('(') + alternatives.join(QLatin1String(" or ")) + QLatin1Char(')');
}

// The key values in the order keyCondition reads its placeholders.
QVariantList keyValues(const QList<KeyColumn> &keys, const QVariantList &key)
{
    if (oneDirection(keys))
        return key;
    // Alternative i has placeholders for keys 0..i, so for three keys the values are k0, k0, k1,
    // k0, k1, k2.
    QVariantList values;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        for (qsizetype j = 0; j <= i; ++j)
            values << key.value(j);
    }
    return values;
}

QString whereClause(const FaxListQuery &query, const QString &extra)
{
    QString where = query.listWhere;
    if (extra.isEmpty())
        return where;
    // A non-empty listWhere is taken to carry its own where keyword, and the key condition is
    // and-ed onto it.
    return where.isEmpty() ? QLatin1String("where ") + extra
                           : where + QLatin1String(" and ") + extra;
}

PageStatement build(const FaxListQuery &query, const QVariantList *key, bool reversed, int offset,
                    int limit)
{
    const QList<KeyColumn> keys = totalOrder(query);
    PageStatement page;
    page.reversed = reversed;
    page.values = query.whereValues;
    QString condition;
    if (key) {
        condition = keyCondition(keys, reversed);
        // The key's placeholders follow those of the list's where clause, matching their place in
        // the SQL.
        page.values += keyValues(keys, *key);
    }
    // The limit and offset are numbers the model computes, written as numbers.
    page.sql = query.listSelect + whereClause(query, condition) + orderClause(keys, reversed)
        + QLatin1String(" limit ") + QString::number(qMax(limit, 0));
    // An offset of 0 is left out of the statement.
    if (offset > 0)
        page.sql += QLatin1String(" offset ") + QString::number(offset);
    return page;
}

} // namespace

QStringList pageKeyColumns(const FaxListQuery &query)
{
    QStringList columns;
    for (const SortKey &key : query.order)
        columns << sortFieldColumn(key.field);
    columns << QStringLiteral("qdsto");
    return columns;
}

FaxListQuery withSelectList(const FaxListQuery &query, const QString &columns)
{
    FaxListQuery narrowed = query;
    // Only the exact text "table.*, qdusers.qdgroup" is replaced; a select written any other way
    // is left unchanged.
    narrowed.listSelect.replace(query.listTable + QLatin1String(".*, qdusers.qdgroup"), columns);
    return narrowed;
}

PageStatement keyAtOffset(const FaxListQuery &query, int offset, bool fromEnd)
{
    QStringList columns;
    for (const KeyColumn &key : totalOrder(query))
        columns << key.qualified;
    return build(withSelectList(query, columns.join(QLatin1String(", "))), nullptr, fromEnd, offset, 1);
}

PageStatement nullKeyProbe(const FaxListQuery &query)
{
    QStringList nulls;
    for (const KeyColumn &key : totalOrder(query))
        nulls << key.qualified + QLatin1String(" is null");
    PageStatement probe;
    // The probe scans the whole table rather than only the rows matched by the list's where
    // clause, and it binds no values.
    probe.sql = QLatin1String("select 1 from ") + query.listTable + QLatin1String(" where ")
        + nulls.join(QLatin1String(" or ")) + QLatin1String(" limit 1");
    return probe;
}

PageStatement pageAtOffset(const FaxListQuery &query, int offset, int limit)
{
    return build(query, nullptr, false, offset, limit);
}

PageStatement pageFromEnd(const FaxListQuery &query, int offsetFromEnd, int limit)
{
    return build(query, nullptr, true, offsetFromEnd, limit);
}

PageStatement pageAfter(const FaxListQuery &query, const QVariantList &key, int limit)
{
    return build(query, &key, false, 0, limit);
}

PageStatement pageBefore(const FaxListQuery &query, const QVariantList &key, int limit)
{
    return build(query, &key, true, 0, limit);
}

} // namespace qdfaxlist
