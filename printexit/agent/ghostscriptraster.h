// Rasterising a PDF or PostScript document with Ghostscript into bands of rows laid out as a
// printer driver hands them over: top row first, each row padded to a multiple of 4 bytes; 1-bit
// rows with 1 = white, or 24-bit RGB rows.
#pragma once

#include <QString>

#include <atomic>

namespace faxprint {

// Receives the pages band by band.
class BandSink
{
public:
    virtual ~BandSink() = default;
    virtual void StartPage() = 0;
    // False stops the document (the rest is not rasterised).
    virtual bool Band(const unsigned char *bits, int rows, int width, int bitsPerPixel,
                      int resolution, bool moreBands) = 0;
};

struct RasterSettings
{
    bool colour = false;  // 24-bit RGB at `resolution` dpi on A4, else 1-bit fax pages
    int resolution = 200; // of colour pages
    int bandRows = 128;
    int stallSeconds = 300; // Ghostscript silent this long is stopped
};

// Fax pages: 204 x 196 dpi, the width of a fax line; the A4 page is fitted into it.
inline constexpr int kFaxWidth = 1728;
inline constexpr int kFaxHeight = 2292;
inline constexpr int kFaxXdpi = 204;
inline constexpr int kFaxYdpi = 196;

struct RasterResult
{
    enum Outcome { Done, Rejected, Stopped, Cancelled, NotStarted };
    Outcome outcome = Done;
    int pages = 0;
    QString reason; // why Ghostscript failed, in a line or two
};

// The arguments of the Ghostscript run that writes the document to standard output.
QStringList GhostscriptArguments(const QString &document, const RasterSettings &settings);

// Runs Ghostscript ("gs", or QDMX_GHOSTSCRIPT) on the document and feeds the sink page by page.
// Rejected: Ghostscript failed on the document (pages before the failure were fed). Stopped: the
// sink refused a band. Cancelled: *cancel became true. NotStarted: no Ghostscript.
// Ghostscript is read on a thread of its own, a few pages ahead; the sink is called on the
// calling thread.
RasterResult RasterizeDocument(const QString &document, const RasterSettings &settings,
                               BandSink &sink, const std::atomic<bool> *cancel = nullptr);

} // namespace faxprint
