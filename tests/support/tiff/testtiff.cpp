/*
 * Builds Page rasters in memory (random, blank, or converted from a QImage) and writes them with
 * libtiff, one directory per page. It reads files back only to count their pages. bytes() and
 * pageCount(QByteArray) go through a file in a QTemporaryDir, which is removed when the function
 * returns. write() copies each page's own tag values as they are, so the caller chooses
 * compression, photometric and resolution per page.
 */
#include "testtiff.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <tiffio.h>

#include <cstring>
#include <vector>

namespace testtiff {

Page randomPage(int width, int height, int bitsPerSample, int samplesPerPixel, uint16_t photometric,
                uint16_t compression, quint32 seed)
{
    // The same seed gives the same page, so a test can rebuild the expected contents.
    QRandomGenerator random(seed);
    Page page;
    page.width = width;
    page.height = height;
    page.bitsPerSample = bitsPerSample;
    page.samplesPerPixel = samplesPerPixel;
    page.photometric = photometric;
    page.compression = compression;
    page.rows.resize(qsizetype(page.rowBytes()) * height);
    for (char &c : page.rows) {
        const quint32 v = random.generate();
        // For 1-bit pages, each bit is the AND of three bits of v taken 8 apart, so about one
        // pixel in eight is black.
        c = char(bitsPerSample == 1 ? (v & (v >> 8) & (v >> 16)) : v);
    }
    // Unused bits at the end of a row are zero, as a writer leaves them.
    const int used = (width * bitsPerSample * samplesPerPixel) % 8;
    if (used) {
        for (int y = 0; y < height; ++y)
            page.rows[qsizetype(y + 1) * page.rowBytes() - 1] &= char(0xFF << (8 - used));
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        // A palette has 2^bitsPerSample entries, for example 16 for a 4-bit page.
        for (int i = 0; i < (1 << bitsPerSample); ++i)
            page.palette.append(qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    }
    return page;
}

Page blankPage(int width, int height, double resX, double resY)
{
    Page page;
    page.width = width;
    page.height = height;
    page.resX = resX;
    page.resY = resY;
    // All-zero rows are white because the default photometric is min-is-white.
    page.rows = QByteArray(qsizetype(page.rowBytes()) * height, '\0');
    return page;
}

Page faxPage(const QImage &image, double resX, double resY, uint16_t compression)
{
    Page page;
    page.width = image.width();
    page.height = image.height();
    page.compression = compression;
    page.resX = resX;
    page.resY = resY;
    page.rows = QByteArray(qsizetype(page.rowBytes()) * page.height, '\0');
    // Pixels darker than 128 in 8-bit grey become set bits, most significant first; for example, x
    // = 10 sets bit 0x20 of byte 1.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < page.height; ++y) {
        const uchar *src = grey.constScanLine(y);
        auto *dst = reinterpret_cast<uchar *>(page.rows.data()) + qsizetype(y) * page.rowBytes();
        for (int x = 0; x < page.width; ++x) {
            if (src[x] < 128)
                dst[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return page;
}

QImage letterImage(int width, int height, int number, int count)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 6));
    p.drawRect(60, 60, width - 120, height - 120);
    QFont heading(QStringLiteral("Sans"));
    heading.setPixelSize(height / 14);
    heading.setBold(true);
    p.setFont(heading);
    p.drawText(QRect(100, 100, width - 200, height / 8), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("FAX  %1/%2").arg(number).arg(count));
    QFont body(QStringLiteral("Sans"));
    body.setPixelSize(height / 40);
    p.setFont(body);
    const QString line = QStringLiteral("Riga %1 del documento di prova: la pagina %2 di %3.");
    // Body lines start a sixth of the height down, step by height/28 and stop 300 pixels above the
    // bottom; for height 2200, they run from y 466 in steps of 78 while y < 1900.
    int y = 100 + height / 6;
    for (int i = 1; y < height - 300; ++i, y += height / 28)
        p.drawText(120, y, line.arg(i).arg(number).arg(count));
    // A black block in the bottom right corner: tells a turned page at a glance.
    p.fillRect(width - 300, height - 260, 160, 120, Qt::black);
    return image;
}

bool write(const QString &path, const QList<Page> &pages)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (qsizetype i = 0; ok && i < pages.size(); ++i) {
        const Page &page = pages[i];
        // Each page gets its full tag set before its scanlines. TIFFWriteDirectory then closes
        // that page so that the next one starts a new directory.
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(page.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(page.samplesPerPixel));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, page.compression);
        TIFFSetField(tif, TIFFTAG_FILLORDER, page.fillOrder);
        // The T4 options tag applies only to Group 3 pages.
        if (page.compression == COMPRESSION_CCITTFAX3)
            TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, page.t4Options);
        // Resolution tags are written only when both values are positive; 0 on either side leaves
        // all three out.
        if (page.resX > 0 && page.resY > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(page.resX));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(page.resY));
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, page.resolutionUnit);
        }
        // Rows per strip equal to the height give one strip per page.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(page.height));
        // The page number is zero-based and is paired with the page count.
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(i), uint16_t(pages.size()));
        // With four samples, the fourth is declared as unassociated alpha.
        if (page.samplesPerPixel == 4) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
        }
        if (page.photometric == PHOTOMETRIC_PALETTE) {
            const size_t n = size_t(1) << page.bitsPerSample;
            std::vector<uint16_t> r(n), g(n), b(n);
            for (size_t c = 0; c < n && c < size_t(page.palette.size()); ++c) {
                // The multiplication by 257 widens 8-bit colour to libtiff's 16-bit colormap, so
                // 255 becomes 65535. Entries beyond the palette's size stay 0.
                r[c] = uint16_t(qRed(page.palette[qsizetype(c)]) * 257);
                g[c] = uint16_t(qGreen(page.palette[qsizetype(c)]) * 257);
                b[c] = uint16_t(qBlue(page.palette[qsizetype(c)]) * 257);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        // Each row is copied into a writable buffer because TIFFWriteScanline takes a non-const
        // pointer.
        QByteArray row(page.rowBytes(), '\0');
        for (int y = 0; ok && y < page.height; ++y) {
            std::memcpy(row.data(), page.row(y), size_t(page.rowBytes()));
            ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
        }
        // The first failing scanline or directory ends the loop. The file is still closed and may
        // be left partly written.
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

QByteArray bytes(const QList<Page> &pages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.tif"));
    if (!write(path, pages))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int pageCount(const QString &path)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!t)
        return 0;
    int n = 0;
    // The first directory opened by TIFFOpen counts as one page, and each successful
    // TIFFReadDirectory adds another.
    do
        ++n;
    while (TIFFReadDirectory(t));
    TIFFClose(t);
    return n;
}

int pageCount(const QByteArray &data)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("count.tif"));
    QFile f(path);
    // A file that cannot be opened or is written short gives 0, the same as unreadable data.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return 0;
    // Closing flushes the bytes before libtiff opens the file by path.
    f.close();
    return pageCount(path);
}

} // namespace testtiff
