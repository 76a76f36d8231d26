// Splits a select statement into its five main clauses, so that a caller can change one of them
// (e.g. add a condition) and join the statement again.
#pragma once

#include <QString>

namespace qdcore {

struct SqlClauses {
    QString select;     // "select ..." up to the FROM clause
    QString from;       // "from ..."
    QString where;      // "where ...", empty when there is none
    QString group;      // "group by ...", empty when there is none
    QString order;      // "order by ...", empty when there is none
};

// Blanks, tabs, line ends and other control characters count as one blank each and runs of them
// as one blank. The keywords "select ", " from ", " where ", " group " and " order " are found in
// any letter case, by their first occurrence. Each clause runs from its keyword up to the next
// keyword that is present, taken in the order FROM, WHERE, GROUP, ORDER, or to the end, trimmed,
// in the statement's own letter case (with its white space normalised). Without "select " or
// " from " every clause is empty; a clause whose keyword is missing is empty; a clause whose next
// keyword comes before it (a statement in an unexpected order) is empty too.
SqlClauses SplitSql(const QString &statement);

} // namespace qdcore
