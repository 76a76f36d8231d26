// Fax documents as TIFF files: counting pages, reading page geometry, and writing a new bilevel
// (CCITT G4) TIFF out of pages taken from other files.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace qdserver {

struct TiffInfo {
    int pages = 0;
    int width = 0;         // of the first page, pixels
    int length = 0;
    int xres = 0;          // pixels per inch
};

// One bilevel page: rows packed most significant bit first, 1 = black.
struct BilevelPage {
    uint32_t width = 0, length = 0;
    float xres = 204, yres = 196;
    std::vector<uint8_t> bits;   // length * rowBytes()
    size_t rowBytes() const { return (width + 7) / 8; }
};

// Writes the pages as a new CCITT G4 TIFF (created owner-only). False with *error on failure.
bool writeBilevelTiff(const QString &path, const std::vector<BilevelPage> &pages, QString *error);

// Pages and geometry of a TIFF; pages = 0 when the file is not a readable TIFF.
TiffInfo tiffInfo(const QString &path);

// Writes to output every page of the inputs, in order, dropping the first skipPages pages of the
// whole sequence. Bilevel pages are copied line by line; other pages are reduced to black and
// white. Returns false with *error on an unreadable input, no page left, or a write failure.
// Pages given in memory (leading) come first, before any page of the inputs; eachInputPage, when
// given, changes every page read from the inputs before it is written.
bool joinTiffs(const QStringList &inputs, const QString &output, int skipPages, QString *error,
               const std::vector<BilevelPage> &leading = {},
               const std::function<void(BilevelPage &)> &eachInputPage = {});

// A page as a TIFF written here stores it: one CCITT G4 strip, with its geometry.
struct EncodedPage {
    uint32_t width = 0, length = 0;
    float xres = 204, yres = 196;
    std::vector<uint8_t> g4;
};

// The pages of a TIFF stored as writeBilevelTiff and joinTiffs store them (bilevel, white zero,
// one G4 strip a page), as they are stored: nothing is decoded. False for any other layout.
bool readEncodedPages(const QString &path, std::vector<EncodedPage> &pages);
// Writes the leading pages, then the encoded pages copied as they are, numbered as one
// document: what a fax of many recipients repeats for each of them costs a copy, not a new
// encoding.
bool writeTiffWithEncoded(const QString &path, const std::vector<BilevelPage> &leading,
                          const std::vector<EncodedPage> &pages, QString *error);

// Every page of a TIFF, reduced to black and white. False on an unreadable file.
bool readTiffPages(const QString &path, std::vector<BilevelPage> &pages);
// The first page only, refused (false) when it has more than maxPixels pixels.
bool readFirstTiffPage(const QString &path, BilevelPage &page, qint64 maxPixels);

} // namespace qdserver
