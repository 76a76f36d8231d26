// Printing of the viewer's file: through the printer dialog of the UI services, one job per page.
#include "qdpreview.h"
#include "qdpreview_print.h"
#include "qdpreview_rotate.h"
#include "tiffpages.h"
#include "uiservices.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace qdpreview {

QList<QList<int>> printJobs(QPrinter::PrintRange range, int from, int to, int current, int count,
                            bool toFile)
{
    if (count < 1)
        return {};
    int first = 1, last = count;
    if (range == QPrinter::PageRange && from > 0 && to > 0) {
        first = std::max(from, 1);
        last = std::min(to, count);
    } else if (range == QPrinter::CurrentPage) {
        first = last = std::clamp(current, 1, count);
    }
    QList<QList<int>> jobs;
    for (int page = first; page <= last; ++page) {
        if (toFile && !jobs.isEmpty())
            jobs.last().append(page);
        else
            jobs.append(QList<int>{page});
    }
    return jobs;
}

QRect printRect(TQDVisualType mode, QSize area, QSize pixels, double dpiX, double dpiY,
                double printerDpiX, double printerDpiY)
{
    const QSize natural = naturalSize(pixels, dpiX, dpiY);
    switch (mode) {
    case TQDVisualType::Scrolled: {
        // On paper the natural size is the page's own size: a fax prints as the sheet it was
        // (one page pixel is one printer dot would make an A4 fax a few centimetres wide on a
        // 600 dpi printer). The natural size is in square pixels at the higher of the two
        // resolutions; a page without one counts as 96 dpi, as on the screen.
        const double dpi = (dpiX > 0 && dpiY > 0) ? std::max(dpiX, dpiY) : 96.0;
        return QRect(0, 0, qRound(natural.width() / dpi * printerDpiX),
                     qRound(natural.height() / dpi * printerDpiY));
    }
    case TQDVisualType::StretchProp:
        return QRect(QPoint(0, 0), displaySize(TQDVisualType::StretchProp, area, natural));
    case TQDVisualType::StretchFill:
    case TQDVisualType::Nothing:
        break;
    }
    return QRect(QPoint(0, 0), area);
}

} // namespace qdpreview

void TQDPreview::print()
{
    if (!m_loaded)
        return;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter &printer = *m_printer;
    printer.setDocName(QFileInfo(m_filename).fileName());
    printer.setPrintRange(QPrinter::AllPages);
    if (m_pageCount > 1)
        printer.setFromTo(m_currentPage, m_currentPage);
    else
        printer.setFromTo(0, 0);
    const int count = m_multiPage ? m_pageCount : 1;
    if (!m_ui.PrinterDialog(this, printer, count))
        return;

    const bool toFile = !printer.outputFileName().isEmpty();
    const auto jobs = qdpreview::printJobs(printer.printRange(), printer.fromPage(),
                                           printer.toPage(), m_currentPage, count, toFile);
    for (const QList<int> &job : jobs) {
        struct Page { QImage image; double dpiX, dpiY; };
        QList<Page> pages;
        for (int number : job) {
            Page page;
            page.image = decodeForPrint(number, &page.dpiX, &page.dpiY);
            if (!page.image.isNull())
                pages.append(page);
        }
        if (pages.isEmpty())
            continue;
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0)
                printer.newPage();
            drawOnPrinter(painter, pages[i].image, pages[i].dpiX, pages[i].dpiY);
        }
        painter.end();
    }
}

QImage TQDPreview::decodeForPrint(int page, double *dpiX, double *dpiY) const
{
    if (!m_multiPage) {
        *dpiX = m_dpiX;
        *dpiY = m_dpiY;
        return m_source;
    }
    return qdtiff::readPage(m_data, page - 1, dpiX, dpiY);
}

void TQDPreview::drawOnPrinter(QPainter &painter, const QImage &page, double dpiX, double dpiY) const
{
    QPaintDevice *device = painter.device();
    const QSize area(device->width(), device->height());
    const QRect target = qdpreview::printRect(m_visualtype, area, page.size(), dpiX, dpiY,
                                              device->logicalDpiX(), device->logicalDpiY());
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), area));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_flipped ? qdpreview::rotate180(page) : page);
    painter.restore();
}
