// What the viewer prints: which pages go into which print job, and where a page lands on the
// printable area.
#pragma once

#include "qdpreview_fit.h"

#include <QList>
#include <QPrinter>
#include <QRect>
#include <QSize>

namespace qdpreview {

// The print jobs, each a list of 1-based page numbers, for a file of `count` pages after the
// printer dialog chose `range` (from/to as the dialog left them, current = the page on screen).
// All pages, or from .. to kept within 1 .. count (an empty range means all), or the current
// page. On a printer every page is its own job; when the output goes to a file all pages form
// one job, since jobs written to one file would overwrite each other.
QList<QList<int>> printJobs(QPrinter::PrintRange range, int from, int to, int current, int count,
                            bool toFile);

// Where a page of `pixels` at dpiX x dpiY lands on a printable area of `area` device pixels at
// printerDpiX x printerDpiY, from the area's top-left corner:
// Scrolled: at its real size (from its resolution; 96 dpi when it has none), clipped by the
// caller to the area; StretchProp: fitted as on screen; StretchFill: the whole area.
QRect printRect(TQDVisualType mode, QSize area, QSize pixels, double dpiX, double dpiY,
                double printerDpiX, double printerDpiY);

} // namespace qdpreview
