/*
 * Decodes pages of a TIFF file held in memory with libtiff. The bytes reach libtiff through the
 * mem* callbacks over a MemoryFile, whose message list also collects libtiff's errors and warnings
 * for the caller's error text. readPage opens the data and selects the page's directory, then
 * checks the size limits. It then tries readDirect, which reads common layouts scanline by
 * scanline into a matching QImage, and falls back to readRgba. Finally it records the resolution.
 * Each public call opens its own TIFF handle; the path overloads first read the whole file into
 * memory.
 */
#include "tiffpages.h"

#include <QFile>
#include <QStringList>

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace qdtiff {

namespace {

// Pages larger than this are refused: a corrupt header must not make us allocate gigabytes.
constexpr quint64 MaxPixels = 128ull * 1024 * 1024;
// The limit given to libtiff for any single allocation it makes while decoding, whatever the
// header claims.
constexpr tmsize_t MaxSingleAlloc = 512 * 1024 * 1024;

// The file's bytes as libtiff sees them, read-only.
struct MemoryFile
{
    // Borrowed: the QByteArray must outlive the TIFF handle opened over it. In pageCount and
    // readPage both are locals of the same call.
    const QByteArray *data = nullptr;
    // The read position shared by memRead and memSeek. It may lie past the end after a seek; reads
    // then return 0.
    toff_t pos = 0;
    // Filled by collectMessage, with at most 50 entries.
    QStringList messages;
};

tmsize_t memRead(thandle_t h, void *buf, tmsize_t size)
{
    auto *f = static_cast<MemoryFile *>(h);
    const toff_t total = toff_t(f->data->size());
    if (size <= 0 || f->pos >= total)
        return 0;
    // A short read at the end: with 100 bytes left, a request for 4096 copies 100 and returns 100.
    const toff_t n = std::min<toff_t>(toff_t(size), total - f->pos);
    std::memcpy(buf, f->data->constData() + f->pos, size_t(n));
    f->pos += n;
    return tmsize_t(n);
}

tmsize_t memWrite(thandle_t, void *, tmsize_t)
{
    // Writing is refused; the handle is only ever opened in mode "r".
    return -1;
}

toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto *f = static_cast<MemoryFile *>(h);
    const toff_t total = toff_t(f->data->size());
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = total;
    else if (whence != SEEK_SET)
        return toff_t(-1);
    // toff_t is unsigned: a backward relative seek arrives wrapped around.
    const qint64 target = qint64(base) + qint64(off);
    // With pos 100, a seek of -10 arrives as 2^64 - 10, which becomes -10 as a qint64, so the
    // target is 90. A target before 0 returns -1 and leaves pos unchanged.
    if (target < 0)
        return toff_t(-1);
    f->pos = toff_t(target);
    // A position past the end is accepted; memRead then returns 0.
    return f->pos;
}

int memClose(thandle_t)
{
    return 0;
}

toff_t memSize(thandle_t h)
{
    return toff_t(static_cast<MemoryFile *>(h)->data->size());
}

int memMap(thandle_t h, void **base, toff_t *size)
{
    auto *f = static_cast<MemoryFile *>(h);
    // libtiff only reads through the mapping of a file opened for reading.
    *base = const_cast<char *>(f->data->constData());
    *size = toff_t(f->data->size());
    // Returning 1 reports a successful mapping over the QByteArray's own buffer.
    return 1;
}

// Nothing to release, since memMap handed out the QByteArray's buffer.
void memUnmap(thandle_t, void *, toff_t) {}

int collectMessage(TIFF *, void *userData, const char *module, const char *fmt, va_list ap)
{
    // A longer message is cut to 511 characters by vsnprintf.
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    auto *f = static_cast<MemoryFile *>(userData);
    // At most 50 messages are kept, so a file that warns on every row still yields a short list.
    if (f->messages.size() < 50) {
        const QString line = module && *module ? QString::fromLocal8Bit(module) + QLatin1String(": ")
                                                     + QString::fromLocal8Bit(text)
                                               : QString::fromLocal8Bit(text);
        f->messages.append(line);
    }
    return 1; // handled: libtiff's global handler (which prints to stderr) is not called
}

struct TiffCloser
{
    // Lets TiffPtr close the handle on every return path.
    void operator()(TIFF *t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr openMemory(MemoryFile &file)
{
    // The options send this handle's errors and warnings to collectMessage with `file` as user
    // data. They are only needed for the open call and are freed right after it.
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    if (!opts)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, collectMessage, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, collectMessage, &file);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, MaxSingleAlloc);
    TIFF *tif = TIFFClientOpenExt("memory", "r", &file, memRead, memWrite, memSeek, memClose,
                                  memSize, memMap, memUnmap, opts);
    TIFFOpenOptionsFree(opts);
    // A null TIFF* gives an empty TiffPtr, which the callers test.
    return TiffPtr(tif);
}

void setError(QString *error, const MemoryFile &file, const QString &fallback)
{
    if (!error)
        return;
    *error = file.messages.isEmpty() ? fallback : file.messages.join(QLatin1Char('\n'));
}

template <typename T> T field(TIFF *tif, ttag_t tag, T fallback)
{
    // The fallback stands for a tag the directory lacks. T must match the type libtiff stores for
    // the tag, such as uint16_t for BITSPERSAMPLE.
    T value = fallback;
    if (!TIFFGetField(tif, tag, &value))
        return fallback;
    return value;
}

// The byte that paints a row of `image` white, as the file's bits will be read.
uchar whiteByte(const QImage &image, bool minIsWhite)
{
    switch (image.format()) {
    case QImage::Format_Mono:
        // If colour 0 is white then bit 0 is white, so 0x00 gives eight white pixels; otherwise
        // 0xFF does.
        return image.color(0) == qRgb(255, 255, 255) ? 0x00 : 0xFF;
    case QImage::Format_Grayscale8:
        return minIsWhite ? 0x00 : 0xFF;   // inverted afterwards
    case QImage::Format_Indexed8: {
        // The index of the lightest palette entry, keeping the first one on ties.
        int best = 0;
        for (int i = 1; i < image.colorCount(); ++i)
            if (qGray(image.color(i)) > qGray(image.color(best)))
                best = i;
        return uchar(best);
    }
    default:
        return 0xFF;
    }
}

// Reads the page row by row straight into `image`, whose pixel layout matches the file's
// scanlines. A fax with damaged lines keeps what was decoded before the damage (the coding
// cannot be followed past it) and the rest of the page is white; false when not even the first
// row can be decoded.
bool readScanlines(TIFF *tif, QImage &image, bool minIsWhite)
{
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    // TIFFReadScanline writes rowBytes into a QImage row, so the row must hold them. For example,
    // a 1728-pixel 1-bit row needs 216 bytes, and the QImage row, padded to 32 bits, has 216.
    if (rowBytes <= 0 || rowBytes > image.bytesPerLine())
        return false;
    for (int row = 0; row < image.height(); ++row) {
        // Rows are read in order from 0 with sample 0, which suits the stripped, chunky layouts
        // that readDirect sends here.
        if (TIFFReadScanline(tif, image.scanLine(row), uint32_t(row), 0) < 0) {
            if (row == 0)
                return false;
            // A failure on row 500 of 1100 keeps rows 0 to 499 and fills rows 500 to 1099 white.
            const uchar white = whiteByte(image, minIsWhite);
            for (int rest = row; rest < image.height(); ++rest)
                std::memset(image.scanLine(rest), white, size_t(image.bytesPerLine()));
            return true;
        }
    }
    return true;
}

// The direct paths: the common layouts decoded without any pixel conversion. A null image
// when the layout is not one of them (the caller then takes the RGBA interface).
QImage readDirect(TIFF *tif, uint32_t width, uint32_t height, bool *failed)
{
    *failed = false;
    // Tiled pages go to the RGBA interface, since readScanlines reads strips row by row.
    if (TIFFIsTiled(tif))
        return QImage();
    // The values used when a tag is absent: 1 bit and 1 sample per pixel, chunky planes, top-left
    // origin.
    const auto bits = field<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    const auto samples = field<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    const auto planar = field<uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const auto orientation = field<uint16_t>(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    uint16_t photometric = 0;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return QImage();
    // Other orientations, and separate planes, would need reordering, so they take the RGBA path.
    if (orientation != ORIENTATION_TOPLEFT || (samples > 1 && planar != PLANARCONFIG_CONTIG))
        return QImage();
    const int w = int(width), h = int(height);
    const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;

    QImage image;
    if (bits == 1 && samples == 1 && grey) {
        image = QImage(w, h, QImage::Format_Mono);
        if (image.isNull())
            return image;
        const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
        // The colour table gives bit 0 the file's meaning: white for min-is-white, black for
        // min-is-black.
        image.setColorTable(photometric == PHOTOMETRIC_MINISWHITE ? QList<QRgb>{white, black}
                                                                  : QList<QRgb>{black, white});
    } else if (bits == 8 && samples == 1 && grey) {
        image = QImage(w, h, QImage::Format_Grayscale8);
    } else if (bits == 8 && samples == 1 && photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
            return QImage();
        image = QImage(w, h, QImage::Format_Indexed8);
        QList<QRgb> colors(256);
        // TIFF colour maps hold 16-bit values and the high byte gives the 8-bit value: 65535
        // becomes 255.
        for (int i = 0; i < 256; ++i)
            colors[i] = qRgb(red[i] >> 8, green[i] >> 8, blue[i] >> 8);
        image.setColorTable(colors);
    } else if (bits == 8 && samples == 3 && photometric == PHOTOMETRIC_RGB) {
        image = QImage(w, h, QImage::Format_RGB888);
    } else if (bits == 8 && samples == 4 && photometric == PHOTOMETRIC_RGB) {
        uint16_t extraCount = 0;
        uint16_t *extra = nullptr;
        bool associated = false;
        // Only the first extra sample decides. Associated alpha means premultiplied RGBA; anything
        // else means straight alpha.
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0)
            associated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
        image = QImage(w, h, associated ? QImage::Format_RGBA8888_Premultiplied
                                        : QImage::Format_RGBA8888);
    } else {
        return QImage();
    }
    // Setting failed keeps readPage from retrying through the RGBA interface after a direct read,
    // or its allocation, has failed.
    if (image.isNull() || !readScanlines(tif, image, photometric == PHOTOMETRIC_MINISWHITE)) {
        *failed = true;
        return QImage();
    }
    // Grey rows are read as stored, so min-is-white data is inverted to make 0 black; 1-bit pages
    // are handled by the colour table instead.
    if (image.format() == QImage::Format_Grayscale8 && photometric == PHOTOMETRIC_MINISWHITE)
        image.invertPixels();
    return image;
}

// Any other layout, through libtiff's RGBA interface (slower, but it knows every encoding).
QImage readRgba(TIFF *tif, uint32_t width, uint32_t height)
{
    char message[1024] = {};
    // Layouts the RGBA interface cannot convert give a null image; the reason written to `message`
    // is not used.
    if (!TIFFRGBAImageOK(tif, message))
        return QImage();
    std::vector<uint32_t> raster;
    // A failed allocation gives a null image instead of an exception. readPage's size check keeps
    // the buffer at most 128 M pixels of 4 bytes, which is 512 MB.
    try {
        raster.resize(size_t(width) * height);
    } catch (const std::bad_alloc &) {
        return QImage();
    }
    // Asking for top-left orientation lets the rows below be copied in order; the final 1 makes
    // libtiff stop at the first error.
    if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 1))
        return QImage();
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t *src = raster.data() + size_t(y) * width;
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (uint32_t x = 0; x < width; ++x)
            dst[x] = qRgba(int(TIFFGetR(src[x])), int(TIFFGetG(src[x])), int(TIFFGetB(src[x])),
                           int(TIFFGetA(src[x])));
    }
    return image;
}

void readResolution(TIFF *tif, double *dpiX, double *dpiY)
{
    float x = 0, y = 0;
    // A missing or non-positive value becomes 0, meaning no resolution on that axis.
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !(x > 0))
        x = 0;
    if (!TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) || !(y > 0))
        y = 0;
    if (field<uint16_t>(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == RESUNIT_CENTIMETER) {
        // Centimetre units become inches: 80 dots per cm is 203.2 dpi.
        x *= 2.54f;
        y *= 2.54f;
    }
    // A resolution beyond what an image can hold (dots per meter in an int) is no resolution.
    constexpr double MaxDotsPerInch = std::numeric_limits<int>::max() * 0.0254;
    // MaxDotsPerInch is about 54.5 million; above it, dpi / 0.0254 would not fit QImage's int dots
    // per metre. Writing the test as !(x < max) also turns a NaN into 0.
    if (!(x < MaxDotsPerInch))
        x = 0;
    if (!(y < MaxDotsPerInch))
        y = 0;
    if (dpiX)
        *dpiX = x;
    if (dpiY)
        *dpiY = y;
}

bool readFile(const QString &path, QByteArray *data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *data = file.readAll();
    return true;
}

} // namespace

bool isTiff(const QByteArray &data)
{
    if (data.size() < 8)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(data.constData());
    // The byte-order mark II or MM, followed by the version 42 (classic TIFF) or 43 (BigTIFF) as a
    // 16-bit number in that byte order.
    const bool little = b[0] == 'I' && b[1] == 'I' && b[3] == 0 && (b[2] == 42 || b[2] == 43);
    const bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43);
    return little || big;
}

int pageCount(const QByteArray &data, QString *error)
{
    if (!isTiff(data)) {
        if (error)
            *error = QStringLiteral("not a TIFF file");
        return 0;
    }
    MemoryFile file;
    file.data = &data;
    TiffPtr tif = openMemory(file);
    if (!tif) {
        setError(error, file, QStringLiteral("cannot open the TIFF file"));
        return 0;
    }
    // The number of directories, capped at 65535.
    const int count = int(std::min<tdir_t>(TIFFNumberOfDirectories(tif.get()), 65535));
    // Clears *error, or leaves in it any warnings libtiff raised while counting.
    setError(error, file, QString());
    return count;
}

int pageCount(const QString &path, QString *error)
{
    QByteArray data;
    return readFile(path, &data, error) ? pageCount(data, error) : 0;
}

QImage readPage(const QByteArray &data, int index, double *dpiX, double *dpiY, QString *error)
{
    // Both resolutions start at 0, so every failure path reports no resolution.
    if (dpiX)
        *dpiX = 0;
    if (dpiY)
        *dpiY = 0;
    // index is 0-based; the messages name the page as index + 1.
    if (!isTiff(data) || index < 0) {
        if (error)
            *error = QStringLiteral("not a TIFF file");
        return QImage();
    }
    MemoryFile file;
    file.data = &data;
    TiffPtr tif = openMemory(file);
    // TIFFSetDirectory fails for an index past the last page.
    if (!tif || !TIFFSetDirectory(tif.get(), tdir_t(index))) {
        setError(error, file, QStringLiteral("page %1 not found").arg(index + 1));
        return QImage();
    }
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    // Each side may be up to 65535 and the total up to 128 M pixels. For example, 65535 x 65535
    // passes the side test but fails the total at about 4.3 G pixels.
    if (width == 0 || height == 0 || width > 65535 || height > 65535
        || quint64(width) * height > MaxPixels) {
        setError(error, file, QStringLiteral("page %1 has an unusable size").arg(index + 1));
        return QImage();
    }

    bool failed = false;
    QImage image = readDirect(tif.get(), width, height, &failed);
    // The RGBA path is tried only when the layout is not a direct one; a direct read that failed
    // on its data is not retried.
    if (image.isNull() && !failed)
        image = readRgba(tif.get(), width, height);
    if (image.isNull()) {
        setError(error, file, QStringLiteral("page %1 cannot be decoded").arg(index + 1));
        return QImage();
    }
    double x = 0, y = 0;
    readResolution(tif.get(), &x, &y);
    if (x > 0 && y > 0) {
        // Stored as dots per metre: 204 dpi becomes 8031.
        image.setDotsPerMeterX(qRound(x / 0.0254));
        image.setDotsPerMeterY(qRound(y / 0.0254));
    }
    if (dpiX)
        *dpiX = x;
    if (dpiY)
        *dpiY = y;
    setError(error, file, QString());
    return image;
}

QImage readPage(const QString &path, int index, double *dpiX, double *dpiY, QString *error)
{
    QByteArray data;
    if (!readFile(path, &data, error)) {
        if (dpiX)
            *dpiX = 0;
        if (dpiY)
            *dpiY = 0;
        return QImage();
    }
    return readPage(data, index, dpiX, dpiY, error);
}

} // namespace qdtiff
