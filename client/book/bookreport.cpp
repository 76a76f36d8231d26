/*
 * Turns address-book rows into the report's row type, then shows the phonebook document in the
 * report preview, with the application caption and the current time.
 */
#include "bookreport.h"

#include "dmdb.h"
#include "tfmreportpreview.h"
#include "trpbook.h"

namespace qdbook {

QList<qdreport::TrpBookRow> BookReportRows(const QList<qddb::BookReportRow> &rows)
{
    QList<qdreport::TrpBookRow> out;
    out.reserve(rows.size());
    for (const qddb::BookReportRow &r : rows)
        out.append({r.head.key.name, r.head.key.tyown, r.head.key.owner, r.head.company, r.head.phone,
                    r.number.numfax, r.number.dest, r.number.branch, r.number.phone,
                    QString::fromLatin1(r.number.outgoing ? "T" : "F")});
    return out;
}

void ShowBookReport(TDmDB &dm, const QList<qddb::BookReportRow> &rows, QWidget *parent)
{
    qdreport::ShowReportPreview(dm.Ui(), parent,
                                qdreport::TrpBook::Document(BookReportRows(rows), dm.AppCaption, dm.Ui().Now()));
}

} // namespace qdbook
