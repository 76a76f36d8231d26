// The rows of one table for a list window, a page at a time: a count, then pages of chosen
// columns in a fixed order, optionally narrowed by a fixed condition. Table and column names
// are checked against the table registry; the condition is text written in the program (never
// typed by a user) and its values are bound.
#pragma once

#include "connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qddb {

struct SortColumn {
    QString column;
    bool descending = false;
    // A whole number kept as text (a priority): shorter texts count as smaller, so "9" comes
    // before "10" as numbers do, and a text that is no number never fails the query.
    bool number = false;
};

struct TableRowsQuery {
    QString table;
    QStringList columns;       // what each row holds, in this order
    QList<SortColumn> order;   // the table's key columns follow, so the order is total
    QString condition;         // fixed SQL condition with "?" marks, or empty
    QVariantList conditionValues;
};

// Checks the query's names against the registry; false with *error for an unknown one.
bool CheckRowsQuery(const TableRowsQuery &query, QString *error);

// " order by ..." of the query's rows: its chosen order, then the table's key columns (empty
// when there is none).
QString TableRowsOrder(const TableRowsQuery &query);

// The number of rows of the query.
bool CountTableRows(const QDDatabase &db, const TableRowsQuery &query, int *count, QString *error);

// `limit` rows from row `offset` on (0 = the first), each the query's columns in order.
bool ReadTableRows(const QDDatabase &db, const TableRowsQuery &query, int offset, int limit,
                   QList<QVariantList> *rows, QString *error);

} // namespace qddb
