// The printed phonebook's report, shown in the report preview.
#pragma once

#include "addressbook.h"
#include "trpbook.h"

class QWidget;
class TDmDB;

namespace qdbook {

// The phonebook rows as the report takes them.
QList<qdreport::TrpBookRow> BookReportRows(const QList<qddb::BookReportRow> &rows);
// Lays the report out and shows it in the preview.
void ShowBookReport(TDmDB &dm, const QList<qddb::BookReportRow> &rows, QWidget *parent);

} // namespace qdbook
