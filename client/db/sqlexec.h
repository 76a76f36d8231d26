// Running one statement with its values bound by position, the way every statement of the
// client's database layer runs: no value is ever placed into the SQL text.
#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace qddb {

// A value as it is bound: a null text becomes an empty text, because the database stores no
// nulls ("not set" is an empty text).
QVariant boundValue(const QVariant &value);

// Prepares `sql` on `query` (made forward-only first, so drivers can fetch lazily), binds
// `values` in order and executes it. On failure returns false and sets *error to the driver's
// text.
bool execBound(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error);

// The driver's text of the query's last error.
QString errorText(const QSqlQuery &query);

// Runs a query with bound values and hands each row to `row`. False and *error on a database
// error, at the start or part way through the rows.
template <typename RowFn>
bool eachBoundRow(QSqlQuery &query, const QString &sql, const QVariantList &values, RowFn row, QString *error)
{
    if (!execBound(query, sql, values, error))
        return false;
    while (query.next())
        row(query);
    if (query.lastError().isValid()) {
        if (error)
            *error = errorText(query);
        return false;
    }
    return true;
}

// The same on a new query of the connection `db`.
template <typename RowFn>
bool eachRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values, RowFn row, QString *error)
{
    QSqlQuery query(db);
    return eachBoundRow(query, sql, values, row, error);
}

} // namespace qddb
