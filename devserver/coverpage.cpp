/*
 * Makes a fax's cover page and the background laid under its pages. load() reads a stored entry
 * into a source page: a TIFF directly, an XML description through its embedded TIFF, or an EPS
 * through Ghostscript. It fits that page to the fax page and, for a description, prepares one raw
 * font and baseline per field. render() copies the fitted page and, when fields exist, paints each
 * recipient's text on a QImage and copies the bits back. underlay() ORs the image into other
 * pages, refitting the source to their geometry and caching the last refit.
 */
#include "coverpage.h"

#include "coverdescription.h"
#include "postscript.h"
#include "spool.h"
#include "textpages.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qdserver {

namespace {

constexpr double XDpi = 204, YDpi = 196;
// 842 points over 72 gives the A4 height in inches, about 11.69; at 196 dpi fitPage rounds this to
// 2292 rows, the same as FaxPageLength.
constexpr double A4HeightInches = 842.0 / 72;
// The editor shows the page image scaled into a box of this size; field positions are fractions
// of the box.
constexpr double EditorWidth = 385, EditorHeight = 521;
// A page image larger than this is refused rather than decoded.
constexpr qint64 MaxImagePixels = 40LL * 1000 * 1000;
constexpr qint64 MaxEpsBytes = 8 * 1024 * 1024;

// An empty result always comes with *error set, so callers test isEmpty() alone; the size is
// checked before anything is read.
QByteArray readFile(const QString &path, qint64 maxBytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("file non leggibile");
        return {};
    }
    if (f.size() > maxBytes) {
        *error = QStringLiteral("file troppo grande");
        return {};
    }
    QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        *error = QStringLiteral("file vuoto");
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return !path.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// Rows copy byte for byte because the page packs pixels most significant bit first with 1 for
// black, as Format_Mono does with this colour table.
QImage toImage(const BilevelPage &page)
{
    QImage image(int(page.width), int(page.length), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const size_t rb = page.rowBytes();
    for (uint32_t y = 0; y < page.length; ++y)
        std::memcpy(image.scanLine(int(y)), page.bits.data() + y * rb, rb);
    return image;
}

namespace {

// Back from a Format_Mono image with white at index 0 and black at index 1.
void fromImage(const QImage &image, BilevelPage &page)
{
    const size_t rb = page.rowBytes();
    page.bits.resize(rb * page.length);
    for (uint32_t y = 0; y < page.length; ++y)
        std::memcpy(page.bits.data() + y * rb, image.constScanLine(int(y)), rb);
}

// An A4 page `width` pixels wide at the resolution, with the source scaled into it keeping its
// proportions, from the top left corner. A source of the page's own geometry is copied as it is.
BilevelPage fitPage(const BilevelPage &src, uint32_t width, double xres, double yres)
{
    BilevelPage out;
    out.width = width;
    out.length = uint32_t(A4HeightInches * yres + 0.5);
    out.xres = float(xres);
    out.yres = float(yres);
    out.bits.assign(out.rowBytes() * out.length, 0);
    const double sw = src.width / double(src.xres), sh = src.length / double(src.yres);
    // scale is the page's inches per source inch, limited by whichever side fills first. A
    // 2480x3508 source at 300 dpi is 8.27x11.69 inches; the height ratio 1.00005 is the smaller,
    // so the target is 1687x2292.
    const double scale = std::min(width / xres / sw, out.length / yres / sh);
    const uint32_t tw = std::clamp<uint32_t>(uint32_t(std::lround(sw * scale * xres)), 1, out.width);
    const uint32_t th = std::clamp<uint32_t>(uint32_t(std::lround(sh * scale * yres)), 1, out.length);
    const size_t rb = out.rowBytes();
    if (tw == src.width && th == src.length) {
        const size_t srb = src.rowBytes();
        for (uint32_t y = 0; y < th; ++y)
            std::memcpy(out.bits.data() + y * rb, src.bits.data() + y * srb, srb);
        return out;
    }
    // Smooth scaling, then a threshold that keeps thin lines of a reduced image.
    const QImage grey = toImage(src)
                            .convertToFormat(QImage::Format_Grayscale8)
                            .scaled(int(tw), int(th), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (uint32_t y = 0; y < th; ++y) {
        const uchar *line = grey.constScanLine(int(y));
        uint8_t *dst = out.bits.data() + y * rb;
        for (uint32_t x = 0; x < tw; ++x)
            if (line[x] < 160)
                dst[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    return out;
}

// A PostScript drawing as a page: Ghostscript on an A4 page, its first page. An encapsulated
// drawing need not end its page, so one more page end is added (a second page is ignored).
bool rasterise(const Spool &spool, const QString &path, BilevelPage &page, QString *error)
{
    QByteArray ps = readFile(path, MaxEpsBytes, error);
    if (ps.isEmpty())
        return false;
    // The binary header of a DOS EPS file points to the PostScript section.
    if (ps.startsWith("\xC5\xD0\xD3\xC6") && ps.size() >= 12) {
        // The DOS EPS header holds the PostScript section's offset at byte 4 and its length at
        // byte 8, both little endian.
        auto le32 = [&ps](int at) {
            return quint32(uchar(ps[at])) | quint32(uchar(ps[at + 1])) << 8 | quint32(uchar(ps[at + 2])) << 16
                   | quint32(uchar(ps[at + 3])) << 24;
        };
        const quint32 offset = le32(4), length = le32(8);
        // The section must start after the 12 bytes read and lie inside the file; comparing length
        // with size minus offset avoids the overflow that offset + length could cause.
        if (offset < 12 || offset > quint32(ps.size()) || length > quint32(ps.size()) - offset) {
            *error = QStringLiteral("file EPS non valido");
            return false;
        }
        ps = ps.mid(int(offset), int(length));
    }
    if (!ps.startsWith("%!")) {
        *error = QStringLiteral("file EPS non valido");
        return false;
    }
    ps += "\nshowpage\n";
    const QString psPath = spool.newTempPath(QStringLiteral("ps"));
    const QString tiffPath = spool.newTempPath(QStringLiteral("tif"));
    bool ok = writeFile(psPath, ps);
    if (!ok)
        *error = QStringLiteral("impossibile scrivere il file PostScript");
    // Each step runs only if the earlier ones succeeded, so *error keeps the first failure's
    // reason while the removal below still runs.
    ok = ok && renderPostScript(psPath, tiffPath, ConversionLimits{}, error);
    if (ok && !readFirstTiffPage(tiffPath, page, MaxImagePixels)) {
        *error = QStringLiteral("conversione EPS fallita");
        ok = false;
    }
    QFile::remove(psPath);
    QFile::remove(tiffPath);
    return ok;
}

bool readImage(const Spool &spool, const QByteArray &tiff, BilevelPage &page, QString *error)
{
    const QString path = spool.newTempPath(QStringLiteral("tif"));
    // readFirstTiffPage() takes a path, so the decoded TIFF bytes go through a spool file that is
    // removed whether or not reading succeeded.
    const bool ok = writeFile(path, tiff) && readFirstTiffPage(path, page, MaxImagePixels);
    QFile::remove(path);
    if (!ok)
        *error = QStringLiteral("immagine della copertina non leggibile");
    return ok;
}

QString printable(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

} // namespace

// Unknown names give empty text, as does a comment line past the end of comments. With comments
// {"a", "b"}, "Comment2" gives "b" and "Comment3" gives empty text; a length of 3 cuts "Milano" to
// "Mil", and 0 or less cuts nothing.
QString coverFieldText(const QString &name, const CoverData &d, int length)
{
    QString text;
    if (name == QLatin1String("Object"))
        text = d.object;
    else if (name == QLatin1String("Dest"))
        text = d.attention;
    else if (name == QLatin1String("Branch"))
        text = d.department;
    else if (name == QLatin1String("From"))
        text = d.sender;
    else if (name == QLatin1String("FromBranch"))
        text = d.senderDepartment;
    else if (name == QLatin1String("Time"))
        text = d.when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    else if (name == QLatin1String("Pages"))
        text = QString::number(d.pages);
    else if (name == QLatin1String("Type"))
        text = QStringLiteral("Fax");
    else if (name == QLatin1String("Ext"))
        text = d.recipient;
    else if (name == QLatin1String("FaxNum"))
        text = d.faxNumber;
    else if (const int line = commentLine(name); line > 0)
        text = d.comments.value(line - 1);
    text = printable(text);
    return length > 0 ? text.left(length) : text;
}

struct CoverArt::Private {
    BilevelPage source;     // the first page as stored
    BilevelPage page;       // fitted to the fax page

    struct Field {
        CoverField field;
        QRawFont font;
        bool synthBold = false, synthItalic = false;
        QPointF baseline;   // on the fax page, pixels
    };
    std::vector<Field> fields;

    // The source fitted to the geometry of the last page underlaid (documents keep one).
    mutable BilevelPage fitted;

    bool prepareFields(const CoverDescription &desc, QString *error);
    void draw(QPainter &p, const Field &f, const QString &text) const;
};

bool CoverArt::Private::prepareFields(const CoverDescription &desc, QString *error)
{
    // A description without fields, like every TIF or EPS entry, needs no fonts, so it loads even
    // where paintsInProcess() is false.
    if (desc.fields.isEmpty())
        return true;
    if (!paintsInProcess()) {
        *error = QStringLiteral("campi della copertina non disponibili su questo server");
        return false;
    }
    // Where the editor's box maps onto the fax page: through the image, which both show scaled
    // proportionally from the top left corner.
    const double sw = source.width / double(source.xres), sh = source.length / double(source.yres);
    // box is the editor's pixels per source inch, and onPage is the fax page's inches per source
    // inch, fitted as in fitPage(). In each, the smaller ratio wins because both fit from the top
    // left keeping proportions.
    const double box = std::min(EditorWidth / sw, EditorHeight / sh);          // box pixels per inch
    const double onPage = std::min(FaxPageWidth / XDpi / sw, FaxPageLength / YDpi / sh);
    for (const CoverField &cf : desc.fields) {
        Field f;
        f.field = cf;
        // Sizes are points on the printed page, as the editor's field markers show them.
        const double pixelSize = cf.fontSize * YDpi / 72;
        // An embedded face is used when a Font entry has the exact name; its bold and italic then
        // come only from the synthesis below.
        if (const QByteArray *file = desc.fontFile(cf.font)) {
            f.font.loadFromData(*file, pixelSize, QFont::PreferDefaultHinting);
            if (!f.font.isValid()) {
                *error = QStringLiteral("file del carattere \"%1\" non leggibile").arg(cf.font);
                return false;
            }
        } else {
            QFont wanted(cf.font.isEmpty() ? QStringLiteral("Sans Serif") : cf.font);
            wanted.setStyleHint(QFont::SansSerif);
            // QFont takes whole pixels, so the size is rounded and kept at least 1, then set to
            // its exact value on the raw font.
            wanted.setPixelSize(std::max(1, int(std::lround(pixelSize))));
            wanted.setBold(cf.bold);
            wanted.setItalic(cf.italic);
            f.font = QRawFont::fromFont(wanted);
            if (!f.font.isValid()) {
                *error = QStringLiteral("nessun carattere disponibile per \"%1\"").arg(cf.font);
                return false;
            }
            f.font.setPixelSize(pixelSize);
        }
        // A face without the asked style gets it drawn.
        f.synthBold = cf.bold && f.font.weight() < QFont::DemiBold;
        f.synthItalic = cf.italic && f.font.style() == QFont::StyleNormal;
        // The fraction becomes box pixels, dividing by box gives source inches, onPage gives page
        // inches, and dpi gives pixels. For a 1728x2292 source at fax resolution, box is about
        // 44.55 and onPage is 1, so (0.5, 0.5) lands near (881, 1146). y is half the page, but x
        // is past half because the box is wider than the image shown in it.
        f.baseline = QPointF(cf.posX * EditorWidth / box * onPage * XDpi, cf.posY * EditorHeight / box * onPage * YDpi);
        fields.push_back(std::move(f));
    }
    return true;
}

void CoverArt::Private::draw(QPainter &p, const Field &f, const QString &text) const
{
    if (text.isEmpty())
        return;
    const QList<quint32> glyphs = f.font.glyphIndexesForString(text);
    const QList<QPointF> advances = f.font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    // Glyphs are placed side by side from their advances alone; x ends as the run's width, which
    // the underline uses.
    for (const QPointF &a : advances) {
        positions << QPointF(x, 0);
        x += a.x();
    }
    QGlyphRun run;
    run.setRawFont(f.font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.save();
    p.translate(f.baseline);
    // Pixels are a little narrower than they are tall.
    p.scale(XDpi / YDpi, 1);
    if (f.synthItalic)
        p.shear(-0.2, 0);
    p.drawGlyphRun(QPointF(0, 0), run);
    if (f.synthBold)
        p.drawGlyphRun(QPointF(std::max(1.0, f.font.pixelSize() / 20), 0), run);
    if (f.field.underline) {
        const qreal thickness = std::max<qreal>(1, f.font.lineThickness());
        p.fillRect(QRectF(0, f.font.underlinePosition(), x, thickness), Qt::black);
    }
    p.restore();
}

CoverArt::CoverArt() : d(std::make_unique<Private>()) {}
CoverArt::~CoverArt() = default;

bool CoverArt::load(const Spool &spool, const QString &path, const QString &type, QString *error)
{
    *d = Private();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("file non presente sul server");
        return false;
    }
    CoverDescription desc;
    bool ok = false;
    if (type == QLatin1String("TIF")) {
        ok = readFirstTiffPage(path, d->source, MaxImagePixels);
        if (!ok)
            *error = QStringLiteral("immagine TIFF non leggibile");
    } else if (type == QLatin1String("XML")) {
        const QByteArray xml = readFile(path, coverlimits::MaxDescriptionBytes, error);
        // The XML chain stops at the first failure, which leaves its reason in *error; desc stays
        // empty for TIF and EPS, so those get no fields.
        ok = !xml.isEmpty() && parseCoverDescription(xml, desc, error) && readImage(spool, desc.image, d->source, error);
    } else if (type == QLatin1String("EPS")) {
        ok = rasterise(spool, path, d->source, error);
    } else {
        *error = QStringLiteral("tipo file non gestito: ") + type.left(10);
    }
    if (!ok)
        return false;
    d->page = fitPage(d->source, FaxPageWidth, XDpi, YDpi);
    desc.image.clear();
    return d->prepareFields(desc, error);
}

bool CoverArt::render(const CoverData &data, BilevelPage &out, QString *) const
{
    out = d->page;
    if (d->fields.empty())
        return true;
    QImage image = toImage(d->page);
    {
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        for (const Private::Field &f : d->fields)
            d->draw(p, f, coverFieldText(f.field.name, data, f.field.length));
    }
    fromImage(image, out);
    return true;
}

void CoverArt::underlay(BilevelPage &page) const
{
    const BilevelPage *bg = &d->page;
    // The fax page image serves pages of its own width and resolution; any other geometry uses a
    // refit of the source, kept in fitted until a page of different geometry arrives. Length is
    // not compared.
    if (page.width != bg->width || page.xres != bg->xres || page.yres != bg->yres) {
        if (d->fitted.width != page.width || d->fitted.xres != page.xres || d->fitted.yres != page.yres)
            d->fitted = fitPage(d->source, page.width, page.xres, page.yres);
        bg = &d->fitted;
    }
    const size_t rb = page.rowBytes();
    // Only rows that both pages have are merged; bg has the page's width in both branches, so one
    // rowBytes() serves both.
    const uint32_t rows = std::min(page.length, bg->length);
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t *dst = page.bits.data() + y * rb;
        const uint8_t *src = bg->bits.data() + y * rb;
        // OR keeps any black pixel of either, so the background never erases the page's own
        // content.
        for (size_t i = 0; i < rb; ++i)
            dst[i] |= src[i];
    }
}

} // namespace qdserver
