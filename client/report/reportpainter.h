// Draws a laid-out report on a paged device: a QPrinter for the preview and for printing, a
// QPdfWriter for a PDF file. Texts are written as text (a PDF keeps them searchable and
// copyable), cut short with an ellipsis where they are longer than their box.
#pragma once

#include "reportdocument.h"

#include <QFont>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace qdreport {

// The document's sheet without printer margins: the report places everything itself, from the
// sheet's corner.
QPageLayout ReportPageLayout(const ReportDocument &document);

// The font of a text: the report's families in their order of preference, with the style's size
// and weight.
QFont ReportFont(const QStringList &families, const TextStyle &style);

// Draws the pages from `firstPage` to `lastPage` (from 1; -1 for the last; kept within the
// document) on the device, one device page each, after giving the device the document's page
// layout. False when the device cannot be painted on.
bool PaintReport(const ReportDocument &document, QPagedPaintDevice &device, int firstPage = 1, int lastPage = -1);

// Writes the whole report into a PDF file. The file is replaced only once the new one is
// complete. False with the reason in `error` when it cannot be written.
bool WriteReportPdf(const ReportDocument &document, const QString &path, QString *error = nullptr);

} // namespace qdreport
