// Page-by-page decoding of (multi-page) TIFF files, fax encodings included.
//
// Everything works on the file's bytes held in memory, so a viewer reads a file once and decodes
// any page from it; the path overloads read the file first. libtiff's errors and warnings never
// reach stderr: they are collected and handed back through `error` (why a call failed, or what
// libtiff warned about while it succeeded, e.g. damaged fax lines). A file that libtiff cannot
// read, or a page it cannot decode, gives 0 pages / a null image, never a crash.
//
// 1-bit pages come back as QImage::Format_Mono holding the file's own bits (index 1 is black for
// the usual fax encoding, white for "min-is-black" pages), 8-bit grey as Grayscale8, 8-bit palette
// as Indexed8, 24-bit RGB as RGB888 and 32-bit RGBA as RGBA8888; anything else goes through
// libtiff's RGBA interface into ARGB32_Premultiplied.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qdtiff {

// True when the bytes start with a TIFF or BigTIFF header (either byte order).
bool isTiff(const QByteArray &data);

// Number of pages in the file; 0 when it is not a readable TIFF.
int pageCount(const QByteArray &data, QString *error = nullptr);
int pageCount(const QString &path, QString *error = nullptr);

// Decodes page `index` (0-based). dpiX/dpiY get the page's resolution in dots per inch (0 when
// the page has none; without a unit only their ratio is meaningful). A null image on failure.
QImage readPage(const QByteArray &data, int index, double *dpiX = nullptr, double *dpiY = nullptr,
                QString *error = nullptr);
QImage readPage(const QString &path, int index, double *dpiX = nullptr, double *dpiY = nullptr,
                QString *error = nullptr);

} // namespace qdtiff
