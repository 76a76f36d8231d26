// The fax list's query: from the state of the list window (section, trash, the three radio
// groups, the user, the field filter and the sort order) the three clauses of the list query,
// the count query, and the rules that normalise the sort order and narrow the radio choices by
// the user's access type. Pure functions: no database is touched here.
//
// Every value goes into the statements as a bound parameter ("?", in order); the table name is
// one of the two history tables and the order columns come from a fixed list, so nothing the
// user stored or typed can change what the statements do.
#pragma once

#include "faxfilter.h"
#include "lookups.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace qdfaxlist {

inline constexpr char CurrentTable[] = "qdhistory";
inline constexpr char HistoricTable[] = "qdhistorysto";

// The radio groups of the list window: "Di gruppo" / "Personali" / "Tutti",
// "Spediti" / "Ricevuti" / "Tutti", "Non visti" / "Già visti" / "Tutti".
enum class ScopeChoice { Group, Personal, All };
enum class DirectionChoice { Sent, Received, All };
enum class SeenChoice { NotSeen, Seen, All };

// The codes under which the settings keep the choices ("##FFI1" G/P/T, "##FFI2" S/R/T,
// "##FFI3" N/V/T). A code that is not one of them reads as "Tutti".
QChar scopeCode(ScopeChoice choice);
QChar directionCode(DirectionChoice choice);
QChar seenCode(SeenChoice choice);
ScopeChoice scopeFromCode(QChar code);
DirectionChoice directionFromCode(QChar code);
SeenChoice seenFromCode(QChar code);

// The access rule on the scope: an administrator ("A") or supervisor ("S") may choose any scope;
// a department head ("R") never sees "Tutti" (it becomes "Di gruppo"); anyone else sees only
// the own faxes ("Tutti" and "Di gruppo" become "Personali").
ScopeChoice allowedScope(const QString &userType, ScopeChoice wanted);
// Whether the scope's radio button is enabled for the user type.
bool isScopeEnabled(const QString &userType, ScopeChoice choice);

// The columns the list can be sorted by, from the sortable titles: date, time, owner, external
// party. The table's column names are fixed here and nowhere else.
enum class SortField { Date, Time, Owner, External };
QString sortFieldColumn(SortField field);   // "qddate", "qdtime", "qduser", "qdext"

struct SortKey {
    SortField field = SortField::Date;
    bool descending = false;
    bool operator==(const SortKey &other) const = default;
};
using SortOrder = QList<SortKey>;

// "qddate DESC,qdtime DESC": the order the list starts with.
SortOrder defaultSortOrder();
// The rule applied after every change of order: date alone or time alone becomes date then time
// in the same direction; any other order stays as it is.
SortOrder normaliseSortOrder(const SortOrder &order);
// The order as the grid writes it: "qddate DESC, qdtime DESC" (empty for no order).
QString sortOrderText(const SortOrder &order);
// Reads an order written as above ("," between keys, blanks free, "ASC"/"DESC" in any case).
// Nothing for a text that names any other column or holds anything else.
std::optional<SortOrder> parseSortOrder(const QString &text);
// The order after a click on a sortable title: a click on the title the list is sorted by
// first turns its direction round; a click on another title sorts by that column alone, date
// and time newest first (their titles are marked descending), owner and external party from
// A to Z. The result is normalised.
SortOrder sortOrderAfterTitleClick(const SortOrder &current, SortField clicked);

// The state of the list window that decides the query.
struct FaxListView {
    bool historic = false;                       // HistoricView: the historic section
    bool trash = false;                          // TrashView: the trash
    ScopeChoice scope = ScopeChoice::All;
    DirectionChoice direction = DirectionChoice::All;
    SeenChoice seen = SeenChoice::All;
    qddb::UserScope user;                        // User, UserGroup (type is not used here)
    bool filterOn = false;                       // cbxFiltro is checked
    qdcore::FilterCondition filter;              // the field filter built for the same table
    SortOrder order = defaultSortOrder();        // the grid's order fields
};

// The list query of one view.
struct FaxListQuery {
    QString listTable;          // ListTable: "qdhistory" or "qdhistorysto"
    QString listSelect;         // ListSelect: "select T.*, qdusers.qdgroup from T left join ..."
    QString listWhere;          // ListWhere: "where ..." with "?" for each of whereValues
    QVariantList whereValues;   // the values of listWhere, in order
    QString listOrder;          // ListOrder: "order by ..." or empty
    SortOrder order;            // the order listOrder is written from

    // ListSelect + ListWhere + ListOrder, the statement the list runs (values: whereValues).
    QString listStatement() const;
    // The count of the same rows: "select count(*) as nFax from T left join qdusers on ..."
    // and ListWhere (values: whereValues).
    QString countStatement() const;
    // ListWhere with the values written in as SQL literals, for showing and for errors only;
    // never executed.
    QString whereText() const;
    bool isValid() const { return !listTable.isEmpty(); }
};

// Builds the three clauses as the list window rebuilds its query: table by section, the
// checked choices in the order scope, direction, seen (joined by " and "), then always the trash
// condition, then the field filter when it is on and not empty; the order from view.order.
FaxListQuery buildFaxListQuery(const FaxListView &view);

// The history table for a section.
QString listTableFor(bool historic);

} // namespace qdfaxlist
