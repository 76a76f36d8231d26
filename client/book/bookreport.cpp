#include "bookreport.h"

namespace qdbook {

void ShowBookReport(TDmDB &, const QList<qddb::BookReportRow> &, QWidget *)
{
}

} // namespace qdbook
