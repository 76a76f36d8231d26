/*
 * Lays out TextPage headings and body lines on an A4 page at fax resolution and returns them as
 * bilevel pages or as a TIFF. paintTextPages chooses the path: with a QGuiApplication it paints
 * each page with QPainter, and otherwise it writes PostScript to a temporary file, has
 * renderPostScript turn it into a TIFF and decodes that with readTiffPages. renderTextPages then
 * writes the result through writeBilevelTiff.
 */
#include "textpages.h"

#include "postscript.h"
#include "spool.h"
#include "tiffpages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>

namespace qdserver {

namespace {

// The page in points (1/72 inch), as the PostScript form lays it out, at fax resolution.
constexpr double PageWidthPt = 595, PageHeightPt = 842;
// At 204 by 196 dpi a point becomes about 2.83 dots across and 2.72 dots down.
constexpr double XDpi = 204, YDpi = 196;
constexpr double LeftPt = 56, RightPt = 539;

BilevelPage paint(const TextPage &page)
{
    const int width = 1728;   // the fax line: 8.47 inches at 204 dpi
    // 842 / 72 * 196 = 2292.1, so the page has 2292 rows.
    const int height = int(PageHeightPt / 72 * YDpi + 0.5);
    QImage image(width, height, QImage::Format_Mono);
    // Index 0 is white, so fill(0) clears the page to white.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    {
        // The painter lives in its own block, so it has finished before the scanlines are copied
        // out below.
        QPainter p(&image);
        // Points from the top-left corner, stretched to the fax's two resolutions.
        p.scale(XDpi / 72, YDpi / 72);
        p.setPen(Qt::black);
        QFont heading(QStringLiteral("Helvetica"));
        heading.setBold(true);
        heading.setPixelSize(26);
        QFont body(QStringLiteral("Helvetica"));
        body.setPixelSize(12);
        if (!page.heading.isEmpty()) {
            p.setFont(heading);
            // Heights count from the bottom, as in PostScript, and are flipped with PageHeightPt -
            // y.
            p.drawText(QPointF(LeftPt, PageHeightPt - 770), page.heading);
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(QPointF(LeftPt, PageHeightPt - 755), QPointF(RightPt, PageHeightPt - 755));
            p.setPen(Qt::black);
        }
        p.setFont(body);
        double y = 725;
        for (const QString &line : page.lines) {
            if (y < 50)
                break;
            p.drawText(QPointF(LeftPt, PageHeightPt - y), line);
            y -= 17;
        }
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(LeftPt, PageHeightPt - 40), QPointF(RightPt, PageHeightPt - 40));
    }
    BilevelPage out;
    out.width = uint32_t(width);
    out.length = uint32_t(height);
    out.xres = float(XDpi);
    out.yres = float(YDpi);
    const size_t rb = out.rowBytes();
    out.bits.resize(rb * size_t(height));
    // Index 1 is black, so the bits are already 1 = black.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.bits.data() + size_t(y) * rb, image.constScanLine(y), rb);
    return out;
}

} // namespace

bool paintsInProcess()
{
    // Painting needs fonts, which a plain QCoreApplication does not provide.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

bool paintTextPages(const Spool &spool, const QList<TextPage> &pages, std::vector<BilevelPage> &out,
                    QString *error)
{
    if (paintsInProcess()) {
        // Pages are appended to out, which is not cleared first.
        for (const TextPage &page : pages)
            out.push_back(paint(page));
        return true;
    }
    const QString ps = spool.newTempPath(QStringLiteral("ps"));
    const QString tiff = spool.newTempPath(QStringLiteral("tif"));
    QFile f(ps);
    bool ok = !ps.isEmpty() && !tiff.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)
              && f.write(textPagesPostScript(pages)) > 0;
    f.close();
    if (!ok)
        *error = QStringLiteral("impossibile scrivere il file PostScript");
    ok = ok && renderPostScript(ps, tiff, ConversionLimits{}, error);
    if (ok && !readTiffPages(tiff, out)) {
        *error = QStringLiteral("conversione PostScript fallita");
        ok = false;
    }
    // The temporary files are removed whatever the outcome.
    QFile::remove(ps);
    QFile::remove(tiff);
    return ok;
}

bool renderTextPages(const Spool &spool, const QList<TextPage> &pages, const QString &tiffPath, QString *error)
{
    std::vector<BilevelPage> out;
    return paintTextPages(spool, pages, out, error) && writeBilevelTiff(tiffPath, out, error);
}

} // namespace qdserver
