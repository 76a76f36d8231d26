// The fax list's field filter: one condition on one column of a fax history table, built from the
// filter the user stored in the settings.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariantList>

namespace qdcore {

// The stored filter. Dates are short date texts of the client's locale (see shortdate.h).
struct FaxFilterState {
    int field = 0;              // field number (see BuildFaxFilter)
    QString text;               // text to look for
    QString dateFrom;           // first day of a date range
    QString dateTo;             // last day of a date range
    bool caseSensitive = false; // the text match respects letter case
    bool wholeField = false;    // the text must equal the whole field
};

// A condition ready for the list's query: `sql` with one "?" per value of `values`, in order, to be
// bound; no leading "where" or "and". `text` is the same condition with the values written in as
// SQL literals (single quotes doubled), for showing and debugging only; it is never executed.
struct FilterCondition {
    QString sql;
    QVariantList values;
    QString text;
    QString error;              // set when a stored date is not a valid short date

    bool isEmpty() const { return sql.isEmpty(); }
    bool hasError() const { return !error.isEmpty(); }
};

// Builds the condition on `table`, which must be one of the two fax history tables "qdhistory" or
// "qdhistorysto" (it qualifies the column as table.column); any other name gives an empty
// condition. The field number selects the column:
//
//   0 qddate (date range)   4 qddatelast (date range)   7 qdcovobj   11 qdtydocu
//   1 qduser                5 qdfaxnum                  8 qdcovdst   12 qdtytime
//   2 qdfuser               6 qdcovfrm                  9 qdcovbrc   13 qdremote
//   3 qdext                                            10 qdcovcmm
//
// any other number gives an empty condition.
//
// A date range is "table.col <= ? and table.col >= ?" with the "to" and then the "from" date,
// both read as short dates of `locale` and bound as "yyyy-MM-dd" texts. When either is not a valid
// short date the condition is empty and `error` tells which text was refused.
//
// A text field is compared with the stored text by the two flags:
//   case-sensitive, whole field:   table.col = ?
//   case-sensitive, part:          table.col like ?                  with "%" + text + "%"
//   any case, whole field:         upper(table.col) = upper(?)
//   any case, part:                upper(table.col) like upper(?)    with "%" + text + "%"
// In the "like" forms a "%" or "_" that the user typed works as a wildcard too.
//
// `fieldNumber` is the number to build for; the caller normally passes state.field.
FilterCondition BuildFaxFilter(int fieldNumber, const QString &table, const FaxFilterState &state,
                               const QLocale &locale);

// True for the field numbers matched by a date range (0 and 4); every other field matches a text.
bool IsDateFilterField(int fieldNumber);

} // namespace qdcore
