// The statements that fetch one page of the fax list: the list query with a total order (the
// list's order, then the fax id qdsto so that rows with equal keys keep one place) and a limit.
// Scrolling on from a page starts after the last row's key (or, scrolling back, before the first
// row's key, in reverse order), so a page costs the same at the top of a million rows as at the
// bottom; a jump to a page far from any page in hand counts from the nearer end of the list.
#pragma once

#include "faxquery.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qdfaxlist {

struct PageStatement {
    QString sql;
    QVariantList values;
    bool reversed = false;   // the rows come in reverse list order
};

// The columns of the key of a row, as named in the query's record: the order's columns, then
// "qdsto".
QStringList pageKeyColumns(const FaxListQuery &query);

// The key values of a row, in pageKeyColumns order, typed for binding (texts, and qdsto as a
// number). `valueOf` gives a row's value by column name.
template <typename ValueOf>
QVariantList pageKeyValues(const FaxListQuery &query, ValueOf valueOf)
{
    QVariantList key;
    for (const QString &column : pageKeyColumns(query)) {
        const QVariant v = valueOf(column);
        key << (column == QLatin1String("qdsto") ? QVariant(v.toLongLong()) : QVariant(v.toString()));
    }
    return key;
}

// The list query selecting only `columns` (qualified names) instead of every column.
FaxListQuery withSelectList(const FaxListQuery &query, const QString &columns);

// The key of the row `offset` rows from the start of the list (from the end when `fromEnd`):
// only the key columns are selected, so the database can count the rows it skips in an index
// that holds them instead of reading each table row.
PageStatement keyAtOffset(const FaxListQuery &query, int offset, bool fromEnd);

// One row when some row of the list's table has a NULL in a key column, none otherwise.
PageStatement nullKeyProbe(const FaxListQuery &query);
// The first `limit` rows from `offset` on.
PageStatement pageAtOffset(const FaxListQuery &query, int offset, int limit);
// The last rows: `limit` rows in reverse order, skipping the `offsetFromEnd` last ones.
PageStatement pageFromEnd(const FaxListQuery &query, int offsetFromEnd, int limit);
// The `limit` rows that follow the row with `key`.
PageStatement pageAfter(const FaxListQuery &query, const QVariantList &key, int limit);
// The `limit` rows that come before the row with `key`, in reverse order.
PageStatement pageBefore(const FaxListQuery &query, const QVariantList &key, int limit);

} // namespace qdfaxlist
