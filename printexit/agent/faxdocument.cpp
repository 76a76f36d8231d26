/*
 * Runs one document through Ghostscript and feeds its pages and bands to the exit library between
 * startDocExit and endDocExit. Afterwards it maps the raster outcome to a FaxPrintOutcome and to
 * the status endDocExit receives. The hook sees the outcome before that status is passed on.
 */
#include "faxdocument.h"

#include "exit32.h"
#include "ghostscriptraster.h"

namespace faxprint {

namespace {

// Hands the bands to the library; the first band it cannot write ends the document, so a full
// disk gives one message, not one per band.
class LibrarySink : public BandSink
{
public:
    void StartPage() override { startPageExit(); }
    bool Band(const unsigned char *bits, int rows, int width, int bitsPerPixel, int resolution,
              bool moreBands) override
    {
        // moreBands becomes the 0 or 1 the library takes; any result other than EXIT32_OK returns
        // false.
        const int result = endPageExit(bits, rows, width, bitsPerPixel, resolution, moreBands ? 1 : 0);
        return result == EXIT32_OK;
    }
};

} // namespace

FaxPrintOutcome PrintDocumentToFax(const QString &document, const FaxPrintOptions &options,
                                   const std::atomic<bool> *cancel, OutcomeHook beforeEnd)
{
    RasterSettings settings;
    settings.colour = options.colour;
    settings.resolution = options.resolution;

    startDocExit();
    LibrarySink sink;
    const RasterResult raster = RasterizeDocument(document, settings, sink, cancel);

    FaxPrintOutcome outcome;
    outcome.pages = raster.pages;
    outcome.reason = raster.reason;
    // Status stays 0 only for Done: Rejected and Stopped pass EXIT32_JOB_FAILED, while Cancelled
    // and NotStarted pass EXIT32_JOB_ABORTED.
    int status = 0;
    switch (raster.outcome) {
    case RasterResult::Done:
        outcome.result = FaxPrintOutcome::Printed;
        break;
    case RasterResult::Rejected:
        outcome.result = FaxPrintOutcome::Rejected;
        status = EXIT32_JOB_FAILED;
        break;
    case RasterResult::Stopped:
        outcome.result = FaxPrintOutcome::NotWritten;
        status = EXIT32_JOB_FAILED;
        break;
    case RasterResult::Cancelled:
        outcome.result = FaxPrintOutcome::Cancelled;
        status = EXIT32_JOB_ABORTED;
        break;
    case RasterResult::NotStarted:
        outcome.result = FaxPrintOutcome::NotRun;
        status = EXIT32_JOB_ABORTED;
        break;
    }
    // Whatever the hook stores is in place before endDocExit runs with the status.
    if (beforeEnd)
        beforeEnd(outcome);
    endDocExit(status);
    return outcome;
}

} // namespace faxprint
