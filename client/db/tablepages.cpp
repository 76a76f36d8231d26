/*
 * Builds the select statements of a list window from a TableRowsQuery. CheckRowsQuery matches the
 * table and every named column against the registry before any SQL text is formed. CountTableRows
 * and ReadTableRows share the same from-where part and bound condition values, so a count and the
 * pages read after it cover the same rows. TableRowsOrder makes the page order total by ending it
 * with the key columns.
 */
#include "tablepages.h"

#include "sqlexec.h"
#include "tableregistry.h"

#include <QSqlQuery>

namespace qddb {

namespace {

// The condition goes in as written; its "?" marks are filled from conditionValues by the callers.
QString fromWhere(const TableRowsQuery &query)
{
    QString sql = QStringLiteral(" from ") + query.table;
    if (!query.condition.isEmpty())
        sql += QStringLiteral(" where ") + query.condition;
    return sql;
}

} // namespace

// The chosen order, then the key: rows that tie keep one order from page to page.
QString TableRowsOrder(const TableRowsQuery &query)
{
    QStringList terms;
    QStringList named;
    for (const SortColumn &sort : query.order) {
        const QString direction = sort.descending ? QStringLiteral(" desc") : QString();
        // Example: qdpri ascending with number set gives "length(trim(qdpri)), trim(qdpri)", so
        // "9" (length 1) sorts before "10" (length 2), and equal lengths fall back to text order.
        if (sort.number)
            terms << QStringLiteral("length(trim(%1))").arg(sort.column) + direction
                  << QStringLiteral("trim(%1)").arg(sort.column) + direction;
        else
            terms << sort.column + direction;
        named << sort.column;
    }
    // Example: on qdrulerow sorted by qdcmdname the order is "qdcmdname, qdrule, qdrow"; a key
    // column the caller already sorts on is not added twice.
    if (const TableDef *def = findTable(query.table)) {
        for (const QString &key : def->keyColumns) {
            if (!named.contains(key))
                terms << key;
        }
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" order by ") + terms.join(QStringLiteral(", "));
}

bool CheckRowsQuery(const TableRowsQuery &query, QString *error)
{
    const TableDef *def = findTable(query.table);
    if (!def) {
        *error = QStringLiteral("unknown table \"%1\"").arg(query.table);
        return false;
    }
    QStringList names = query.columns;
    for (const SortColumn &sort : query.order)
        names << sort.column;
    for (const QString &name : names) {
        if (!def->hasColumn(name)) {
            *error = QStringLiteral("unknown column \"%1\" of table %2").arg(name, query.table);
            return false;
        }
    }
    // Checked after the names, so an unknown column is reported before an empty column list.
    if (query.columns.isEmpty()) {
        *error = QStringLiteral("no column to read from table %1").arg(query.table);
        return false;
    }
    return true;
}

bool CountTableRows(const QDDatabase &db, const TableRowsQuery &query, int *count, QString *error)
{
    if (!CheckRowsQuery(query, error))
        return false;
    QSqlQuery q(db.db);
    if (!execBound(q, QStringLiteral("select count(*)") + fromWhere(query), query.conditionValues, error))
        return false;
    // count(*) yields one row; a missing row is reported with the query's own error text.
    if (!q.next()) {
        *error = errorText(q);
        return false;
    }
    *count = q.value(0).toInt();
    return true;
}

bool ReadTableRows(const QDDatabase &db, const TableRowsQuery &query, int offset, int limit,
                   QList<QVariantList> *rows, QString *error)
{
    if (!CheckRowsQuery(query, error))
        return false;
    // Limit and offset are integers formatted into the text; every name in it has passed
    // CheckRowsQuery.
    const QString sql = QStringLiteral("select ") + query.columns.join(QStringLiteral(", ")) + fromWhere(query)
        + TableRowsOrder(query) + QStringLiteral(" limit %1 offset %2").arg(limit).arg(offset);
    QSqlQuery q(db.db);
    const int width = int(query.columns.size());
    return eachBoundRow(
        q, sql, query.conditionValues,
        [&](const QSqlQuery &row) {
            QVariantList values;
            values.reserve(width);
            for (int i = 0; i < width; ++i)
                values << row.value(i);
            // Rows are appended, so whatever the caller's list already held stays in front of
            // them.
            rows->append(values);
        },
        error);
}

} // namespace qddb
