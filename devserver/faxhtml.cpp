/*
 * Turns stored fax images and texts into the files of an HTML export: a folder name from a date
 * and a structure format, a page filled in from a template, and the TIFF pages as PNG files or as
 * one PDF. Both image writers read the pages with readTiffPages and pass each one through
 * pageImage. Every file is written under a temporary name and moved into place only at the end.
 */
#include "faxhtml.h"

#include "coverpage.h"
#include "tiffpages.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstdio>

namespace qdserver {

namespace {

// Stretches the height by xres/yres when the two differ, so 1000 lines at 200 across and 100 down
// become 2000 lines with the width unchanged. A zero resolution leaves the image as drawn.
QImage pageImage(const BilevelPage &page)
{
    QImage img = toImage(page);
    // Fax pages often have half the resolution across lines: shown with square pixels.
    if (page.xres > 0 && page.yres > 0 && page.xres != page.yres)
        img = img.scaled(img.width(), qMax(1, int(img.height() * page.xres / page.yres)), Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
    return img;
}

} // namespace

QString htmlEscape(const QString &text)
{
    // toHtmlEscaped leaves the apostrophe alone, so it becomes &#39; here and the text can also
    // sit inside single-quoted attributes.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

bool validHtmlLayout(const QString &format)
{
    static const QStringList formats = {QStringLiteral("Y/M/D"), QStringLiteral("Y/MD"), QStringLiteral("YM/D"),
                                        QStringLiteral("YMD"),   QStringLiteral("Y/M"),  QStringLiteral("YM"),
                                        QStringLiteral("Y")};
    return formats.contains(format);
}

QString htmlLayoutFolder(const QString &format, const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("senza-data");
    QString out;
    // Y, M and D become the year, month and day, and any other character is copied, so "YM/D" on 5
    // March 2024 gives "202403/05".
    for (QChar c : format) {
        if (c == u'Y')
            out += date.toString(QStringLiteral("yyyy"));
        else if (c == u'M')
            out += date.toString(QStringLiteral("MM"));
        else if (c == u'D')
            out += date.toString(QStringLiteral("dd"));
        else
            out += c;
    }
    return out;
}

QString fillHtmlTemplate(const QString &templateText, const QString &title, const QString &body)
{
    // One pass, so a value that holds a placeholder's text stays as it is.
    QString out;
    const QString t = QStringLiteral("{{title}}"), b = QStringLiteral("{{body}}");
    qsizetype at = 0;
    while (at < templateText.size()) {
        // The nearer placeholder wins, and at then moves past it in the template. A title such as
        // "{{body}}" is therefore written escaped, as it is, and never expanded.
        const qsizetype nt = templateText.indexOf(t, at), nb = templateText.indexOf(b, at);
        qsizetype next = nt < 0 ? nb : (nb < 0 ? nt : qMin(nt, nb));
        if (next < 0) {
            out += templateText.mid(at);
            break;
        }
        out += templateText.mid(at, next - at);
        out += next == nt ? htmlEscape(title) : body;
        at = next + (next == nt ? t.size() : b.size());
    }
    return out;
}

bool writeWholeText(const QString &path, const QString &text)
{
    QSaveFile f(path);
    const QByteArray bytes = text.toUtf8();
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

bool writePngPages(const QString &tiff, const QString &folder, const QString &base, QStringList *files,
                   QString *error)
{
    std::vector<BilevelPage> pages;
    if (!readTiffPages(tiff, pages) || pages.empty()) {
        *error = QStringLiteral("immagine non leggibile");
        return false;
    }
    // After a failure part way, the PNG files already written stay on disk and stay listed in
    // *files.
    files->clear();
    for (size_t i = 0; i < pages.size(); ++i) {
        const QString name = QStringLiteral("%1-%2.png").arg(base).arg(i + 1);
        QSaveFile f(folder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly) || !pageImage(pages[i]).save(&f, "PNG") || !f.commit()) {
            *error = QStringLiteral("impossibile scrivere %1").arg(name);
            return false;
        }
        *files << name;
    }
    return true;
}

bool writePdf(const QString &tiff, const QString &pdf, QString *error)
{
    std::vector<BilevelPage> pages;
    if (!readTiffPages(tiff, pages) || pages.empty()) {
        *error = QStringLiteral("immagine non leggibile");
        return false;
    }
    const QFileInfo target(pdf);
    // The PDF is drawn into a hidden sibling, e.g. "/out/.fax.pdf.part" for "/out/fax.pdf", and
    // renamed at the end, so the final path never holds a half-written PDF.
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    bool ok = true;
    {
        QPdfWriter writer(part);
        writer.setCreator(QStringLiteral("Q.D.M.X."));
        writer.setResolution(72);
        QPainter painter;
        for (size_t i = 0; ok && i < pages.size(); ++i) {
            const BilevelPage &p = pages[i];
            // Inches are pixels over resolution, so 1728 pixels at 204 give about 8.47 inches. 204
            // and 196 are used only when the page gives no resolution.
            const double xres = p.xres > 0 ? p.xres : 204, yres = p.yres > 0 ? p.yres : 196;
            const QPageSize size(QSizeF(p.width / xres, p.length / yres), QPageSize::Inch);
            writer.setPageSize(size);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            if (i == 0)
                ok = painter.begin(&writer);
            else
                ok = writer.newPage();
            if (ok)
                painter.drawImage(QRectF(QPointF(0, 0), size.sizePoints()), pageImage(p));
        }
        // Leaving this block destroys the writer, which closes the .part file before the rename
        // below.
        if (painter.isActive())
            ok = painter.end() && ok;
    }
    if (ok)
        ok = std::rename(QFile::encodeName(part).constData(), QFile::encodeName(pdf).constData()) == 0;
    if (!ok) {
        QFile::remove(part);
        *error = QStringLiteral("impossibile scrivere il PDF");
    }
    return ok;
}

} // namespace qdserver
