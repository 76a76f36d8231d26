// The server's reading of fax TIFFs that clients upload: geometry, pages reduced to black and
// white, the stored G4 pages, and the first page within a pixel limit.
#include "scratchfile.h"
#include "tiffpages.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QString::fromStdString(fuzzscratch::write("fax.tif", data, size));
    if (qdserver::tiffInfo(path).pages == 0)
        return 0;
    std::vector<qdserver::BilevelPage> pages;
    qdserver::readTiffPages(path, pages);
    std::vector<qdserver::EncodedPage> encoded;
    qdserver::readEncodedPages(path, encoded);
    qdserver::BilevelPage first;
    qdserver::readFirstTiffPage(path, first, 4 * 1024 * 1024);
    return 0;
}
