// Printing one document to fax: Ghostscript's pages go band by band to the exit library
// (startDocExit, startPageExit, endPageExit, endDocExit), which writes the TIFF and starts the
// configured application.
#pragma once

#include "faxprintsettings.h"

#include <QString>

#include <atomic>

namespace faxprint {

struct FaxPrintOutcome
{
    enum Result {
        Printed,   // the library was told of a success
        Rejected,  // Ghostscript refused the document: the library was told the job failed
        NotWritten,// the library could not write the TIFF: the job failed
        Cancelled, // stopped on request: the library was told the job was aborted
        NotRun,    // Ghostscript could not be started: the document was not touched
    };
    Result result = Printed;
    int pages = 0;
    QString reason;
};

// Called just before endDocExit with the outcome, so a failure window can say why.
using OutcomeHook = void (*)(const FaxPrintOutcome &outcome);

FaxPrintOutcome PrintDocumentToFax(const QString &document, const FaxPrintOptions &options,
                                   const std::atomic<bool> *cancel = nullptr,
                                   OutcomeHook beforeEnd = nullptr);

} // namespace faxprint
