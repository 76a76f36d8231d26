// Printing an administration list: its rows read whole (in the list's order) and laid out by the
// report of the table, then shown in the report preview.
#pragma once

#include "reportdefinition.h"
#include "reportdocument.h"
#include "tabledescriptor.h"

#include <QDateTime>
#include <functional>

namespace qdadmin {

using ReportMaker = std::function<qdreport::ReportDocument(const QList<qdreport::ReportRow> &rows,
                                                           const QString &appCaption, const QDateTime &now)>;

// Every row of `query` as a report row by column name; false with *error on a database error.
bool ReadReportRows(const qddb::QDDatabase &db, const qddb::TableRowsQuery &query, QList<qdreport::ReportRow> *rows,
                    QString *error);

// The print action of a list: reads the rows of `query`, lays them out with `make` and shows the
// preview; a database error shows `message`.
std::function<void(TDmDB &, QWidget *)> PrintAction(qddb::TableRowsQuery query, ReportMaker make, QString message);

} // namespace qdadmin
