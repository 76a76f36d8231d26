#include "pagewriter.h"

#include "exit32.h"
#include "host.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <syslog.h>
#include <tiffio.h>
#include <unistd.h>

namespace exit32 {
namespace {

// Wider than any page a printer renders (87 m at 300 dots per inch) and small enough that the
// row arithmetic cannot overflow.
constexpr int32_t maximumWidth = 1 << 20;
// Likewise for the rows of one band (a band is at most a page).
constexpr int32_t maximumRows = 1 << 20;

// Rows are padded to whole bytes and then to a multiple of 4 bytes.
int64_t rowStride(int32_t width, int bitsPerPixel)
{
    const int64_t bytes = bitsPerPixel == 1 ? (int64_t{width} + 7) / 8 : int64_t{width} * 3;
    return (bytes + 3) / 4 * 4;
}

// libtiff's complaints about our file go to our log, without touching the process's handlers.
int tiffMessage(TIFF *, void *, const char *module, const char *format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    logMessage(LOG_ERR, "%s: %s", module ? module : "libtiff", text);
    return 1;
}

} // namespace

PageWriter::~PageWriter()
{
    close();
}

void PageWriter::startDocument()
{
    close();
    wasOpened_ = false;
    documentFailed_ = false;
    startPage();
}

void PageWriter::startPage()
{
    tagsPending_ = true;
    pageFailed_ = false;
    rowsWritten_ = 0;
}

bool PageWriter::open(const std::string &path)
{
    close();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        logMessage(LOG_ERR, "cannot create %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffMessage, nullptr);
    tiff_ = TIFFFdOpenExt(fd, path.c_str(), "w", options);
    TIFFOpenOptionsFree(options);
    if (!tiff_) {
        logMessage(LOG_ERR, "cannot create the TIFF %s", path.c_str());
        ::close(fd);
        return false;
    }
    path_ = path;
    wasOpened_ = true;
    return true;
}

bool PageWriter::acceptBand(const void *bits, int32_t rows, int32_t width, int bitsPerPixel,
                            int64_t &stride) const
{
    const char *fault = nullptr;
    if (rows < 0)
        fault = "a negative number of rows";
    else if (width <= 0)
        fault = "no pixels in a row";
    else if (width > maximumWidth)
        fault = "more pixels in a row than any page has";
    else if (rows > maximumRows)
        fault = "more rows in a band than any page has";
    else if (rows > 0 && !bits)
        fault = "rows without their bits";
    else if (!tagsPending_ && width != pageWidth_)
        fault = "a width other than the page's first band";
    else if (!tagsPending_ && bitsPerPixel != pageBitsPerPixel_)
        fault = "a pixel depth other than the page's first band";
    else if (rowsWritten_ + rows > int64_t{UINT32_MAX})
        fault = "more rows in the page than a TIFF can hold";
    stride = rowStride(width > 0 ? width : 0, bitsPerPixel);
    ptrdiff_t bytes = 0;
    if (!fault && __builtin_mul_overflow(stride, int64_t{rows}, &bytes))
        fault = "a band larger than the memory can address";
    if (fault)
        logMessage(LOG_ERR, "band refused (%d rows of %d pixels, %d bits per pixel): %s", rows,
                   width, bitsPerPixel, fault);
    return !fault;
}

void PageWriter::setPageTags(int32_t rows, int32_t width, int bitsPerPixel, int resolution)
{
    const bool mono = bitsPerPixel == 1;
    TIFFSetField(tiff_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff_, TIFFTAG_XRESOLUTION, mono ? 204.0 : double(resolution));
    TIFFSetField(tiff_, TIFFTAG_YRESOLUTION, mono ? 198.0 : double(resolution));
    TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, uint32_t(rows));
    TIFFSetField(tiff_, TIFFTAG_COMPRESSION, mono ? COMPRESSION_CCITTFAX3 : COMPRESSION_NONE);
    TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC, mono ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, mono ? 1 : 3);
    TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, mono ? 1 : 8);
    TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, 1);
    pageWidth_ = width;
    pageBitsPerPixel_ = bitsPerPixel;
    tagsPending_ = false;
}

bool PageWriter::writeRows(const unsigned char *bits, int32_t rows, int64_t stride, bool invert)
{
    // The driver's rows are only read: each goes through a buffer of our own.
    row_.resize(static_cast<std::size_t>(stride));
    for (int32_t r = 0; r < rows; ++r) {
        const unsigned char *source = bits + r * stride;
        if (invert) {
            for (int64_t i = 0; i < stride; ++i)
                row_[i] = static_cast<unsigned char>(~source[i]);
        } else {
            std::memcpy(row_.data(), source, static_cast<std::size_t>(stride));
        }
        if (TIFFWriteScanline(tiff_, row_.data(), uint32_t(rowsWritten_ + r), 0) < 0) {
            logMessage(LOG_ERR, "cannot write row %lld of the page to %s",
                       static_cast<long long>(rowsWritten_ + r), path_.c_str());
            return false;
        }
    }
    return true;
}

// After a failed write libtiff's picture of the file cannot be trusted (writing on may touch
// freed memory): the handle is dropped without writing anything more, and so is the rest of the
// document.
void PageWriter::abandon()
{
    if (!tiff_)
        return;
    logMessage(LOG_ERR, "the rest of the document is dropped: %s is incomplete", path_.c_str());
    const int fd = TIFFFileno(tiff_);
    TIFFCleanup(tiff_);
    ::close(fd);
    tiff_ = nullptr;
    documentFailed_ = true;
}

int PageWriter::addBand(const void *bits, int32_t rows, int32_t width, int bitsPerPixel,
                        int resolution, bool more)
{
    if (!tiff_) {
        pageFailed_ = true; // the file was abandoned
    } else if (bitsPerPixel == 1 || bitsPerPixel == 24) {
        int64_t stride = 0;
        if (!acceptBand(bits, rows, width, bitsPerPixel, stride)) {
            pageFailed_ = true;
        } else {
            if (tagsPending_)
                setPageTags(rows, width, bitsPerPixel, resolution);
            if (!writeRows(static_cast<const unsigned char *>(bits), rows, stride, bitsPerPixel == 1)) {
                pageFailed_ = true;
                abandon();
            }
            rowsWritten_ += rows;
        }
    } else {
        logMessage(LOG_WARNING, "band of %d bits per pixel ignored", bitsPerPixel);
    }
    if (pageFailed_)
        documentFailed_ = true;
    if (more)
        return 0;

    if (tiff_ && tagsPending_) {
        // Not one band of the page was written: an empty directory would be no valid page.
        logMessage(LOG_WARNING, "a page without any written row is left out of %s", path_.c_str());
    } else if (tiff_) {
        TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, uint32_t(rowsWritten_));
        if (!TIFFWriteDirectory(tiff_)) {
            logMessage(LOG_ERR, "cannot write the page's directory to %s", path_.c_str());
            pageFailed_ = true;
            abandon();
        }
    }
    const int result = pageFailed_ ? EXIT32_WRITE_FAILED : 0;
    startPage(); // bands after the last one belong to a new page
    return result;
}

bool PageWriter::close()
{
    if (!tiff_)
        return true;
    if (!TIFFFlush(tiff_)) {
        logMessage(LOG_ERR, "cannot complete %s", path_.c_str());
        abandon();
        return false;
    }
    TIFFClose(tiff_);
    tiff_ = nullptr;
    return true;
}

} // namespace exit32
