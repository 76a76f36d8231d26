// Reading the fax list from the database: a page of rows, the count, whether every row has a
// complete key, and a page far from any page in hand. The list model runs them on its own
// connection when a page is wanted at once, and its background reader runs the same functions on
// a connection of its own.
#pragma once

#include "faxpagecache.h"
#include "faxpagequery.h"
#include "faxquery.h"

#include <QSqlDatabase>
#include <QStringList>

namespace qdfaxlist {

// What a read ran, for the model's figures.
struct ReadTally {
    int queries = 0;
    QString lastStatement;
};

// The rows of `statement` into *page (in list order also when the statement reads backwards);
// the column names (lower case) into *fields when given.
bool readPageRows(QSqlDatabase &db, const PageStatement &statement, FaxPage *page, QStringList *fields,
                  QString *error, ReadTally *tally);
// The number of rows of the list.
bool readListCount(QSqlDatabase &db, const FaxListQuery &query, int *count, QString *error, ReadTally *tally);
// False when a row of the list's table has a NULL in a key column (or the probe failed): pages
// can then not continue from a neighbour's key, since a comparison with NULL is never true.
bool readKeysComplete(QSqlDatabase &db, const FaxListQuery &query, ReadTally *tally);

// Where a page lies in the list and what is known of the list.
struct PagePlace {
    int offset = 0;          // the page's first row
    int pageSize = 0;        // rows a page holds
    int rows = 0;            // rows of the list (when countKnown)
    bool countKnown = false;
    bool keyPaging = false;  // keys are complete: rows can be found by key
};

// A page with no neighbour in hand. Counting from the nearer end of the list; with complete
// keys, the key of the row next to the page is found first by counting index entries, then the
// page is read after (or before) it, so no table row outside the page is read.
bool readPageAt(QSqlDatabase &db, const FaxListQuery &query, const PagePlace &place, FaxPage *page,
                QString *error, ReadTally *tally);

} // namespace qdfaxlist
