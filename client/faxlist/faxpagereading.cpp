/*
 * Runs the fax list's reads on a connection it is given: the row count, the probe for NULL key
 * columns, the rows of a prepared statement, and a page at a position with no neighbour in hand.
 * Every statement goes through one helper that adds to the caller's tally when one is passed. The
 * tally therefore sums all queries of a read, including the key lookup of a far page.
 */
#include "faxpagereading.h"

#include "sqlexec.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>

namespace qdfaxlist {

namespace {

// Counts before running, so a statement that fails still shows in the tally, and lastStatement
// ends as the last statement tried.
bool exec(QSqlQuery &q, const PageStatement &statement, QString *error, ReadTally *tally)
{
    if (tally) {
        ++tally->queries;
        tally->lastStatement = statement.sql;
    }
    return qddb::execBound(q, statement.sql, statement.values, error);
}

// The key values of the row `offset` rows from the start (or end) of the list, typed for
// binding; empty when there is no such row or the read failed.
QVariantList keyAt(QSqlDatabase &db, const FaxListQuery &query, int offset, bool fromEnd, ReadTally *tally)
{
    QSqlQuery q(db);
    QString error;
    // When the statement returns no row, error stays empty and nothing is logged. In either case
    // the caller gets an empty list and reads by position instead.
    if (!exec(q, keyAtOffset(query, offset, fromEnd), &error, tally) || !q.next()) {
        if (!error.isEmpty())
            qWarning().noquote() << "fax list: key of a far page:" << error;
        return {};
    }
    // Each key column's value is read at that column's position in pageKeyColumns, the order the
    // result's columns are taken to follow.
    const QStringList columns = pageKeyColumns(query);
    return pageKeyValues(query, [&](const QString &column) { return q.value(int(columns.indexOf(column))); });
}

} // namespace

bool readPageRows(QSqlDatabase &db, const PageStatement &statement, FaxPage *page, QStringList *fields,
                  QString *error, ReadTally *tally)
{
    QSqlQuery q(db);
    if (!exec(q, statement, error, tally))
        return false;
    // Names come from the record, so *fields is filled even when the statement returns no rows.
    const QSqlRecord record = q.record();
    const int columns = record.count();
    if (fields) {
        fields->clear();
        for (int i = 0; i < columns; ++i)
            fields->append(record.fieldName(i).toLower());
    }
    while (q.next()) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        // Rows are appended to whatever *page already holds.
        page->rows.append(std::move(row));
    }
    // next() returns false both at the end and when fetching fails; this check tells them apart,
    // and rows read before a failure stay in *page.
    if (q.lastError().isValid()) {
        if (error)
            *error = qddb::errorText(q);
        return false;
    }
    // A statement reading backwards, as when a page is taken from the end, returns the last row
    // first; reversing puts the rows back in list order.
    if (statement.reversed)
        std::reverse(page->rows.begin(), page->rows.end());
    return true;
}

bool readListCount(QSqlDatabase &db, const FaxListQuery &query, int *count, QString *error, ReadTally *tally)
{
    QSqlQuery q(db);
    if (!exec(q, PageStatement{query.countStatement(), query.whereValues, false}, error, tally))
        return false;
    if (!q.next()) {
        if (error)
            *error = q.lastError().isValid() ? qddb::errorText(q) : QStringLiteral("the count returned no row");
        return false;
    }
    bool ok = false;
    const qlonglong n = q.value(0).toLongLong(&ok);
    if (!ok || n < 0) {
        if (error)
            *error = QStringLiteral("the count is not a number");
        return false;
    }
    *count = int(qMin<qlonglong>(n, std::numeric_limits<int>::max()));
    return true;
}

bool readKeysComplete(QSqlDatabase &db, const FaxListQuery &query, ReadTally *tally)
{
    QSqlQuery q(db);
    QString error;
    if (!exec(q, nullKeyProbe(query), &error, tally)) {
        qWarning().noquote() << "fax list: NULL key probe failed, paging by position:" << error;
        return false;
    }
    // The probe returns a row only for a NULL key, so no row means every key is complete.
    return !q.next();
}

bool readPageAt(QSqlDatabase &db, const FaxListQuery &query, const PagePlace &place, FaxPage *page,
                QString *error, ReadTally *tally)
{
    // With 1000 rows, pageSize 50 and offset 980, expected is 20 and fromEnd is 0. The page is
    // then nearer the end (0 < 980), so no key is read and pageFromEnd takes the last 20 rows.
    const int expected = place.countKnown ? qMin(place.pageSize, place.rows - place.offset) : place.pageSize;
    const int fromEnd = place.rows - (place.offset + expected);
    const bool nearerEnd = place.countKnown && fromEnd < place.offset;

    // Keyed reading needs the count to know the nearer end. With offset 900 of 1000 rows and
    // pageSize 50, fromEnd is 50: the key 49 rows from the end, the row just after the page, is
    // read, then the 50 rows before it.
    if (place.keyPaging && place.countKnown) {
        // The row just outside the page on the near side, then the page from it.
        const QVariantList key = nearerEnd ? (fromEnd > 0 ? keyAt(db, query, fromEnd - 1, true, tally) : QVariantList())
                                           : (place.offset > 0 ? keyAt(db, query, place.offset - 1, false, tally)
                                                               : QVariantList());
        // An empty key, at either end of the list or after a failed key read, goes straight to the
        // read by position.
        if (!key.isEmpty()) {
            FaxPage read;
            const PageStatement statement = nearerEnd ? pageBefore(query, key, expected)
                                                      : pageAfter(query, key, place.pageSize);
            if (!readPageRows(db, statement, &read, nullptr, error, tally))
                return false;
            // A short read drops the partial page, and the read below starts over by offset.
            if (read.rows.size() >= expected) {
                *page = std::move(read);
                return true;
            }
            // Rows changed on the server meanwhile: count the rows again below.
        }
    }
    // Without a count, complete keys or a usable key, the page is read by offset; an unknown count
    // always counts from the start.
    const PageStatement statement = nearerEnd ? pageFromEnd(query, fromEnd, expected)
                                              : pageAtOffset(query, place.offset, place.pageSize);
    return readPageRows(db, statement, page, nullptr, error, tally);
}

} // namespace qdfaxlist
