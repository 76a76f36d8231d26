/*
 * Turns a list's query into report rows, and packs that read and the preview into the action a
 * list window calls with its TDmDB and parent.
 */
#include "adminprint.h"

#include "dmdb.h"
#include "lookupwidgets.h"
#include "tfmreportpreview.h"

namespace qdadmin {

bool ReadReportRows(const qddb::QDDatabase &db, const qddb::TableRowsQuery &query, QList<qdreport::ReportRow> *rows,
                    QString *error)
{
    // Counts first and then reads rows 0 to count in one call, so the whole list comes back and
    // not a page of it. A failed count stops before any read.
    int count = 0;
    if (!qddb::CountTableRows(db, query, &count, error))
        return false;
    QList<QVariantList> values;
    if (!qddb::ReadTableRows(db, query, 0, count, &values, error))
        return false;
    rows->reserve(values.size());
    for (const QVariantList &row : values) {
        qdreport::ReportRow named;
        // Values pair with column names by position; when the lengths differ, only the common part
        // is kept.
        for (int i = 0; i < query.columns.size() && i < row.size(); ++i)
            named.insert(query.columns.at(i), row.at(i));
        rows->append(named);
    }
    return true;
}

std::function<void(TDmDB &, QWidget *)> PrintAction(qddb::TableRowsQuery query, ReportMaker make, QString message)
{
    // The query, maker and message are captured by value, so the action outlives this call.
    return [query, make, message](TDmDB &dm, QWidget *parent) {
        QList<qdreport::ReportRow> rows;
        QString error;
        if (!ReadReportRows(dm.ODBCqdmx, query, &rows, &error)) {
            qdwidgets::ShowDatabaseError(message, error, parent, dm.Ui());
            return;
        }
        qdreport::ShowReportPreview(dm.Ui(), parent, make(rows, dm.AppCaption, dm.Ui().Now()));
    };
}

} // namespace qdadmin
