// Fax documents as TIFF files: counting pages, reading page geometry, and writing a new bilevel
// (CCITT G4) TIFF out of pages taken from other files.
#pragma once

#include <QString>
#include <QStringList>

namespace qdserver {

struct TiffInfo {
    int pages = 0;
    int width = 0;         // of the first page, pixels
    int length = 0;
    int xres = 0;          // pixels per inch
};

// Pages and geometry of a TIFF; pages = 0 when the file is not a readable TIFF.
TiffInfo tiffInfo(const QString &path);

// Writes to output every page of the inputs, in order, dropping the first skipPages pages of the
// whole sequence. Bilevel pages are copied line by line; other pages are reduced to black and
// white. Returns false with *error on an unreadable input, no page left, or a write failure.
bool joinTiffs(const QStringList &inputs, const QString &output, int skipPages, QString *error);

} // namespace qdserver
