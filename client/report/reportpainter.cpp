/*
 * Paints a laid-out ReportDocument. PaintReport gives the device the document's page layout,
 * starts a QPainter and paints the chosen pages, one device page each. paintPage fills each band's
 * background, then its rules, then its texts, so texts lie over rules and backgrounds. Millimetres
 * become device pixels through the device's logical DPI, and each font with its metrics is built
 * once per size, weight and slant for a whole painting. WriteReportPdf runs PaintReport on a PDF
 * writer over a QSaveFile, so a failed write leaves any existing file as it was.
 */
#include "reportpainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <map>
#include <tuple>
#include <utility>

namespace qdreport {

namespace {

// Millimetres on the sheet to the device's pixels.
class SheetScale
{
public:
    // There are 25.4 mm to an inch, so at 1200 dpi a millimetre is about 47.24 pixels.
    explicit SheetScale(const QPaintDevice &device)
        : m_x(device.logicalDpiX() / 25.4)
        , m_y(device.logicalDpiY() / 25.4)
    {
    }
    QRectF rect(const QRectF &mm) const
    {
        return QRectF(mm.x() * m_x, mm.y() * m_y, mm.width() * m_x, mm.height() * m_y);
    }

private:
    double m_x;
    double m_y;
};

// The fonts of one painting, with their metrics on its device, made once per style.
class FontCache
{
public:
    FontCache(const QStringList &families, QPaintDevice *device)
        : m_families(families)
        , m_device(device)
    {
    }
    const std::pair<QFont, QFontMetricsF> &get(const TextStyle &style)
    {
        // The key leaves out alignment and colour, which do not change the font; the family list
        // is the same for the whole cache.
        const Key key{style.pointSize, style.bold, style.italic};
        auto found = m_fonts.find(key);
        if (found == m_fonts.end()) {
            const QFont font = ReportFont(m_families, style);
            // A std::map does not move its elements when it inserts, so the reference returned
            // stays valid while the cache lives.
            found = m_fonts.emplace(key, std::make_pair(font, QFontMetricsF(font, m_device))).first;
        }
        return found->second;
    }

private:
    using Key = std::tuple<double, bool, bool>;
    QStringList m_families;
    QPaintDevice *m_device;
    std::map<Key, std::pair<QFont, QFontMetricsF>> m_fonts;
};

void paintText(QPainter &painter, const SheetScale &scale, FontCache &fonts, const PlacedText &text)
{
    if (text.text.isEmpty())
        return;
    const auto &[font, metrics] = fonts.get(text.style);
    const QRectF box = scale.rect(text.rect);
    // The text is measured with the device's own metrics against the box width in device pixels,
    // so the ellipsis falls where the drawn text would overflow.
    const QString shown = metrics.elidedText(text.text, Qt::ElideRight, box.width());
    Qt::Alignment align = text.style.align;
    // A text without a vertical alignment is centred vertically in its one-line box.
    if (!(align & Qt::AlignVertical_Mask))
        align |= Qt::AlignVCenter;
    painter.setFont(font);
    painter.setPen(text.style.colour);
    // TextSingleLine keeps line breaks inside a value from adding lines beyond the box.
    painter.drawText(box, int(align) | Qt::TextSingleLine, shown);
}

void paintPage(QPainter &painter, const SheetScale &scale, FontCache &fonts, const ReportPage &page)
{
    for (const PlacedBand &band : page.bands) {
        if (band.background.isValid())
            painter.fillRect(scale.rect(band.rect), band.background);
        for (const PlacedRule &rule : band.rules) {
            // A rule is a filled rectangle starting at the line's first point, as long as the line
            // and as tall as the thickness, so it extends below its line.
            const QRectF line(rule.line.p1(), QSizeF(rule.line.length(), rule.thickness));
            painter.fillRect(scale.rect(line), rule.colour);
        }
        for (const PlacedText &text : band.texts)
            paintText(painter, scale, fonts, text);
    }
}

} // namespace

QPageLayout ReportPageLayout(const ReportDocument &document)
{
    QPageLayout layout(QPageSize(document.page.size), document.page.orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

QFont ReportFont(const QStringList &families, const TextStyle &style)
{
    QFont font;
    font.setFamilies(families);
    // No shaping for scripts that do not need it: without it "fi" stays two letters instead of a
    // ligature glyph, so the text searches and copies out of a PDF as it was written.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

bool PaintReport(const ReportDocument &document, QPagedPaintDevice &device, int firstPage, int lastPage)
{
    const int count = int(document.pages.size());
    // Pages are counted from 1. With 5 pages, firstPage 0 and lastPage 9 give pages 1 to 5, and
    // lastPage -1 means the last page.
    const int first = qBound(1, firstPage, count);
    const int last = lastPage < 0 ? count : qBound(first, lastPage, count);
    // The layout is set before begin, so the first page already has the document's sheet with no
    // margins.
    device.setPageLayout(ReportPageLayout(document));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    const SheetScale scale(device);
    FontCache fonts(document.fontFamilies, &device);
    for (int p = first; p <= last; ++p) {
        // The device already starts on a page, so a new one is only needed between pages.
        if (p > first)
            device.newPage();
        paintPage(painter, scale, fonts, document.pages.at(p - 1));
    }
    return painter.end();
}

bool WriteReportPdf(const ReportDocument &document, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The writer lives in its own scope so it is destroyed, finishing the PDF in the file,
        // before commit.
        QPdfWriter writer(&file);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("QDMX"));
        if (!PaintReport(document, writer)) {
            // Cancelling discards what was written, so commit below fails instead of replacing the
            // target.
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("the PDF could not be drawn");
            return false;
        }
    }
    // Only here is the target replaced by the complete new file.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace qdreport
