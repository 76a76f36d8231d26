// Lays the rows of a report out on pages.
//
// The rows run through the groups and bands in their order: when the key of a group level
// changes, the footers of the groups that end are placed (innermost first), then the headers of
// the groups that begin (outermost first), then the row's detail; after the last row the open
// footers and the summary. Bands fill the space between the page header (with the column header
// under it) and the page footer; a band that does not fit goes whole onto the next page, and a
// group header goes along with the band that follows it, so no header is left alone at the
// bottom of a page. A band taller than a whole page gets a page of its own and runs over the
// footer's place. A report without rows still has its one page with its page bands.
#pragma once

#include "reportdefinition.h"
#include "reportdocument.h"

#include <QList>

namespace qdreport {

ReportDocument LayOutReport(const ReportDefinition &definition, const QList<ReportRow> &rows);

} // namespace qdreport
