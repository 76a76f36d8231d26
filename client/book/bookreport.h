// The printed phonebook's report, shown in the report preview.
#pragma once

#include "addressbook.h"

class QWidget;
class TDmDB;

namespace qdbook {

void ShowBookReport(TDmDB &dm, const QList<qddb::BookReportRow> &rows, QWidget *parent);

} // namespace qdbook
