// Test TIFF files written with libtiff from known rasters: fax pages (1-bit, G4 or G3), grey,
// colour and palette pages, with or without resolution tags. Shared by the viewer's suites and
// the reference server's.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

namespace testtiff {

// One page as written: packed rows of rowBytes() bytes each, top to bottom, most significant bit
// first for 1 and 4-bit pages.
struct Page
{
    int width = 0;
    int height = 0;
    int bitsPerSample = 1;
    int samplesPerPixel = 1;
    uint16_t photometric = 0;  // 0 = min-is-white (the fax encoding)
    uint16_t compression = 4;  // COMPRESSION_CCITTFAX4
    uint32_t t4Options = 0;    // Group 3: GROUP3OPT_2DENCODING for 2-D coding
    uint16_t fillOrder = 1;    // FILLORDER_MSB2LSB
    double resX = 204; // 0 = no resolution tags
    double resY = 196;
    uint16_t resolutionUnit = 2; // RESUNIT_INCH
    QList<QRgb> palette;       // palette pages only
    QByteArray rows;

    int rowBytes() const { return (width * bitsPerSample * samplesPerPixel + 7) / 8; }
    const uchar *row(int y) const
    {
        return reinterpret_cast<const uchar *>(rows.constData()) + qsizetype(y) * rowBytes();
    }
};

// A page of random content; 1-bit pages are sparse like a scanned document.
Page randomPage(int width, int height, int bitsPerSample, int samplesPerPixel, uint16_t photometric,
                uint16_t compression, quint32 seed);
// A white G4 fax page; resX/resY 0 = no resolution tags.
Page blankPage(int width, int height, double resX, double resY);
// A 1-bit fax page of the image (dark pixels black).
Page faxPage(const QImage &image, double resX, double resY, uint16_t compression = 4);
// A fax-like page with a heading, text lines and a frame; `number` is printed on it.
QImage letterImage(int width, int height, int number, int count);

// Writes the pages as one TIFF file; one strip per page. False when libtiff refused.
bool write(const QString &path, const QList<Page> &pages);
// The whole file's bytes.
QByteArray bytes(const QList<Page> &pages);

// Pages of a TIFF file or of TIFF bytes; 0 when unreadable.
int pageCount(const QString &path);
int pageCount(const QByteArray &bytes);

} // namespace testtiff
