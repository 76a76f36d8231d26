/*
 * Reads and writes multi-page bilevel fax TIFFs through libtiff. readPage decodes any page into a
 * BilevelPage whose bits are 1 for black, MSB first, and writePage stores such a page as a
 * single-strip CCITT G4 page carrying its page number and the total. readEncodedPages and
 * writeTiffWithEncoded move G4 strips as they are, so pages already in that form are neither
 * decoded nor re-encoded. Every open goes through openTiff, which silences libtiff's messages and
 * creates written files with owner-only permissions.
 */
#include "tiffpages.h"

#include <QFile>
#include <QFileInfo>

#include <tiffio.h>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qdserver {

namespace {

struct TiffCloser {
    void operator()(TIFF *t) const { if (t) TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// libtiff reports through global handlers; the server reports through return values instead.
void quietHandler(const char *, const char *, va_list) {}

void silenceLibtiff()
{
    // A function-local static installs the handlers once, even when several threads open files.
    static const bool once = [] {
        TIFFSetWarningHandler(quietHandler);
        TIFFSetErrorHandler(quietHandler);
        return true;
    }();
    (void)once;
}

// Files written here are fax images: readable by the server's account only.
TiffPtr openTiff(const QString &path, const char *mode)
{
    silenceLibtiff();
    // Reading goes straight through TIFFOpen; only writing opens the descriptor itself, so that a
    // new file gets mode 0600.
    if (mode[0] != 'w')
        return TiffPtr(TIFFOpen(QFile::encodeName(path).constData(), mode));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    // Once TIFFFdOpen succeeds, TIFFClose closes the descriptor with the handle; on failure it has
    // to be closed here.
    TIFF *t = TIFFFdOpen(fd, QFile::encodeName(path).constData(), mode);
    if (!t) {
        ::close(fd);
        return nullptr;
    }
    return TiffPtr(t);
}

using Page = BilevelPage;

bool readPage(TIFF *in, Page &page)
{
    uint32_t w = 0, h = 0;
    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, unit = RESUNIT_INCH;
    if (!TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(in, TIFFTAG_IMAGELENGTH, &h))
        return false;
    // The size is bounded before h rows are allocated: at most 20000 by 40000 dots.
    if (w == 0 || h == 0 || w > 20000 || h > 40000)
        return false;
    TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(in, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(in, TIFFTAG_PHOTOMETRIC, &photometric);
    float xr = 0, yr = 0;
    // A missing or non-positive resolution leaves whatever page already held.
    if (TIFFGetField(in, TIFFTAG_XRESOLUTION, &xr) && xr > 0)
        page.xres = xr;
    if (TIFFGetField(in, TIFFTAG_YRESOLUTION, &yr) && yr > 0)
        page.yres = yr;
    TIFFGetFieldDefaulted(in, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Per-centimetre values become per inch: 80 dots/cm is 203.2 dpi.
    if (unit == RESUNIT_CENTIMETER) {
        page.xres *= 2.54f;
        page.yres *= 2.54f;
    }
    page.width = w;
    page.length = h;
    const size_t rb = page.rowBytes();
    page.bits.assign(size_t(h) * rb, 0);

    // Plain 1-bit pages are read a scanline at a time; a scanline shorter than a page row means
    // the tags disagree, and the page is refused.
    if (bps == 1 && spp == 1 && !TIFFIsTiled(in)
        && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK)) {
        const tmsize_t scan = TIFFScanlineSize(in);
        if (scan < tmsize_t(rb))
            return false;
        std::vector<uint8_t> line(static_cast<size_t>(scan));
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(in, line.data(), y, 0) < 0)
                return false;
            uint8_t *dst = page.bits.data() + size_t(y) * rb;
            // MINISBLACK stores 1 for white, so its bytes are inverted to keep 1 = black.
            for (size_t i = 0; i < rb; ++i)
                dst[i] = photometric == PHOTOMETRIC_MINISBLACK ? uint8_t(~line[i]) : line[i];
        }
        return true;
    }
    // Anything else (grey, colour, tiled): decode to RGBA and threshold.
    std::vector<uint32_t> rgba(size_t(w) * h);
    if (!TIFFReadRGBAImageOriented(in, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0))
        return false;
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t *dst = page.bits.data() + size_t(y) * rb;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t p = rgba[size_t(y) * w + x];
            // The weighted luminance runs from 0 to 255: grey (128,128,128) gives 128 and stays
            // white, while (127,127,127) turns black. Dot x sets bit 7 - x % 8 of byte x / 8, so x
            // = 10 sets 0x20 in byte 1.
            const int lum = (int(TIFFGetR(p)) * 30 + int(TIFFGetG(p)) * 59 + int(TIFFGetB(p)) * 11) / 100;
            if (lum < 128)
                dst[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return true;
}

// The tags of a page as the server writes it: bilevel, G4, one strip.
void setPageTags(TIFF *out, uint32_t width, uint32_t length, float xres, float yres, int number, int total)
{
    TIFFSetField(out, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, length);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // All rows go in one strip, which is what readEncodedPages requires of the pages it copies.
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, length);
    TIFFSetField(out, TIFFTAG_XRESOLUTION, xres);
    TIFFSetField(out, TIFFTAG_YRESOLUTION, yres);
    TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Page numbers count from 0: the third of five pages is stored as 2 of 5.
    TIFFSetField(out, TIFFTAG_PAGENUMBER, uint16_t(number), uint16_t(total));
}

bool writePage(TIFF *out, const Page &page, int number, int total)
{
    setPageTags(out, page.width, page.length, page.xres, page.yres, number, total);
    const size_t rb = page.rowBytes();
    // Each row goes through a writable buffer because TIFFWriteScanline takes a non-const pointer
    // while page is const.
    std::vector<uint8_t> line(rb);
    for (uint32_t y = 0; y < page.length; ++y) {
        std::copy_n(page.bits.data() + size_t(y) * rb, rb, line.data());
        if (TIFFWriteScanline(out, line.data(), y, 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(out) != 0;
}

int countPages(TIFF *t)
{
    int n = 0;
    // A freshly opened file stands on its first directory, so counting starts at one; the cap
    // stops a directory chain that loops back on itself.
    do {
        ++n;
    } while (TIFFReadDirectory(t) && n < 100000);
    return n;
}

} // namespace

bool writeBilevelTiff(const QString &path, const std::vector<BilevelPage> &pages, QString *error)
{
    TiffPtr out = openTiff(path, "w");
    // An empty page list counts as a failure.
    bool ok = out && !pages.empty();
    for (size_t i = 0; ok && i < pages.size(); ++i)
        ok = writePage(out.get(), pages[i], int(i), int(pages.size()));
    if (!ok)
        *error = QStringLiteral("impossibile scrivere il documento");
    return ok;
}

TiffInfo tiffInfo(const QString &path)
{
    TiffInfo info;
    TiffPtr t = openTiff(path, "r");
    // A file that cannot be opened yields the TiffInfo as constructed; joinTiffs and the
    // submission code treat a page count of 0 as unreadable.
    if (!t)
        return info;
    uint32_t w = 0, h = 0;
    float xr = 0;
    TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(t.get(), TIFFTAG_XRESOLUTION, &xr);
    info.width = int(w);
    info.length = int(h);
    // A billion dots per inch or more (up to what no int holds) is damage: unknown, like none.
    info.xres = xr > 0 && xr < 1e9f ? int(xr + 0.5f) : 0;
    info.pages = countPages(t.get());
    return info;
}

bool readTiffPages(const QString &path, std::vector<BilevelPage> &pages)
{
    TiffPtr in = openTiff(path, "r");
    if (!in)
        return false;
    // Pages are appended; on failure, those already read stay in pages.
    do {
        Page page;
        if (!readPage(in.get(), page))
            return false;
        pages.push_back(std::move(page));
    } while (TIFFReadDirectory(in.get()));
    return true;
}

bool readFirstTiffPage(const QString &path, BilevelPage &page, qint64 maxPixels)
{
    TiffPtr in = openTiff(path, "r");
    uint32_t w = 0, h = 0;
    // The pixel count is checked in 64 bits before any decoding: a 1728 by 2292 page is 3,960,576
    // dots.
    if (!in || !TIFFGetField(in.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(in.get(), TIFFTAG_IMAGELENGTH, &h)
        || qint64(w) * qint64(h) > maxPixels)
        return false;
    return readPage(in.get(), page);
}

bool readEncodedPages(const QString &path, std::vector<EncodedPage> &pages)
{
    TiffPtr in = openTiff(path, "r");
    if (!in)
        return false;
    // A strip is part of the file: a byte count beyond the file's size is a damaged file, never an
    // allocation of that size.
    const qint64 fileSize = QFileInfo(path).size();
    do {
        TIFF *t = in.get();
        uint16_t compression = 0, bps = 0, fillOrder = FILLORDER_MSB2LSB, photometric = 0;
        EncodedPage page;
        // Only what the tags written with the copy describe exactly: white is zero, one strip.
        if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_MINISWHITE)
            return false;
        TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &fillOrder);
        if (compression != COMPRESSION_CCITTFAX4 || bps != 1 || fillOrder != FILLORDER_MSB2LSB || TIFFIsTiled(t)
            || TIFFNumberOfStrips(t) != 1 || !TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &page.width)
            || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &page.length))
            return false;
        uint32_t g4Options = 0;
        // The copy's tags set no GROUP4OPTIONS, so a page that uses any of them is not copied.
        if ((TIFFGetField(t, TIFFTAG_GROUP4OPTIONS, &g4Options) && g4Options != 0) || page.width > 20000
            || page.length > 40000)
            return false;
        uint16_t unit = RESUNIT_INCH;
        TIFFGetField(t, TIFFTAG_XRESOLUTION, &page.xres);
        TIFFGetField(t, TIFFTAG_YRESOLUTION, &page.yres);
        TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (unit == RESUNIT_CENTIMETER) {
            page.xres *= 2.54f;
            page.yres *= 2.54f;
        }
        const tmsize_t size = TIFFRawStripSize(t, 0);
        if (size <= 0 || qint64(size) > fileSize)
            return false;
        page.g4.resize(size_t(size));
        // A short read means a truncated strip.
        if (TIFFReadRawStrip(t, 0, page.g4.data(), size) != size)
            return false;
        pages.push_back(std::move(page));
    } while (TIFFReadDirectory(in.get()));
    return true;
}

bool writeTiffWithEncoded(const QString &path, const std::vector<BilevelPage> &leading,
                          const std::vector<EncodedPage> &pages, QString *error)
{
    TiffPtr out = openTiff(path, "w");
    // Leading pages and copied pages share one numbering: a cover and three copied pages are
    // numbered 0 to 3 of 4.
    const int total = int(leading.size() + pages.size());
    bool ok = out && total > 0;
    int number = 0;
    for (size_t i = 0; ok && i < leading.size(); ++i)
        ok = writePage(out.get(), leading[i], number++, total);
    for (size_t i = 0; ok && i < pages.size(); ++i) {
        const EncodedPage &p = pages[i];
        setPageTags(out.get(), p.width, p.length, p.xres, p.yres, number++, total);
        // The strip goes in unchanged under the tags that setPageTags gave it; the raw write takes
        // a non-const pointer, hence the cast.
        ok = TIFFWriteRawStrip(out.get(), 0, const_cast<uint8_t *>(p.g4.data()), tmsize_t(p.g4.size())) >= 0
             && TIFFWriteDirectory(out.get()) != 0;
    }
    if (!ok)
        *error = QStringLiteral("impossibile scrivere il documento");
    return ok;
}

bool joinTiffs(const QStringList &inputs, const QString &output, int skipPages, QString *error,
               const std::vector<BilevelPage> &leading,
               const std::function<void(BilevelPage &)> &eachInputPage)
{
    // Count first, so every written page carries its number and the total.
    int total = int(leading.size());
    for (const QString &in : inputs) {
        const int n = tiffInfo(in).pages;
        if (n == 0) {
            *error = QStringLiteral("documento non leggibile");
            return false;
        }
        total += n;
    }
    // skipPages counts through the leading pages first, then the inputs. With one leading page,
    // inputs of 3 and 2 pages and a skip of 2, the total is 6 - 2 = 4, and the leading page and
    // the first input page are dropped.
    total -= skipPages;
    if (total <= 0) {
        *error = QStringLiteral("nessuna pagina");
        return false;
    }
    TiffPtr out = openTiff(output, "w");
    if (!out) {
        *error = QStringLiteral("impossibile scrivere il documento");
        return false;
    }
    int seen = 0, written = 0;
    for (const BilevelPage &page : leading) {
        if (seen++ < skipPages)
            continue;
        if (!writePage(out.get(), page, written++, total)) {
            *error = QStringLiteral("impossibile scrivere il documento");
            return false;
        }
    }
    for (const QString &inPath : inputs) {
        TiffPtr in = openTiff(inPath, "r");
        if (!in) {
            *error = QStringLiteral("documento non leggibile");
            return false;
        }
        do {
            // A continue in a do-while still evaluates the condition, so TIFFReadDirectory moves
            // past the skipped page.
            if (seen++ < skipPages)
                continue;
            Page page;
            if (!readPage(in.get(), page)) {
                *error = QStringLiteral("pagina non leggibile");
                return false;
            }
            // The hook is applied only to input pages, never to leading ones; submit.cpp uses it
            // to lay a background under each document page.
            if (eachInputPage)
                eachInputPage(page);
            if (!writePage(out.get(), page, written++, total)) {
                *error = QStringLiteral("impossibile scrivere il documento");
                return false;
            }
        } while (TIFFReadDirectory(in.get()));
    }
    return true;
}

} // namespace qdserver
