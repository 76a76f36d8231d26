// Fixtures of the viewer's suites: TIFF files written with libtiff from known rasters, and a
// scripted UI-services double that answers the printer dialog and records what it was asked.
#pragma once

#include "uiservices.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>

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

} // namespace testtiff

// The UI-services double: the printer dialog is confirmed (or cancelled) with a PDF printer and
// the page range the test set; "open with the desktop" is recorded; anything else is a prompt
// nobody expected, recorded in `unexpected`.
class ScriptedUi : public QDUiServices
{
public:
    // The script for the printer dialog.
    bool confirmPrint = true;
    QString pdfPath;
    QPrinter::PrintRange range = QPrinter::AllPages;
    int from = 0;
    int to = 0;

    // What happened.
    int printerDialogs = 0;
    int presetFrom = -1;
    int presetTo = -1;
    int presetPages = -1;
    QPrinter::PrintRange presetRange = QPrinter::Selection;
    QStringList opened;
    QStringList unexpected;

    void ShowMessage(QWidget *, const QString &text, const QString &) override;
    bool AskYesNo(QWidget *, const QString &caption, const QString &text) override;
    QString OpenFileName(QWidget *, const QString &caption, const QString &, const QString &) override;
    QString SaveFileName(QWidget *, const QString &caption, const QString &, const QString &) override;
    bool PrinterDialog(QWidget *, QPrinter &printer, int pages) override;
    bool FontDialog(QWidget *, QFont &) override;
    int Exec(QDialog &dialog) override;
    bool OpenWithDesktop(const QString &fileOrUrl) override;
    bool StartProgram(const QString &program, const QStringList &) override;
    QDateTime Now() const override;
};
