// The viewer's TIFF page decoder, over the file's bytes in memory.
#include "tiffpages.h"

#include <QImage>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const int pages = qdtiff::pageCount(bytes, &error);
    for (int i = 0; i < std::min(pages, 3); ++i) {
        double dpiX = 0, dpiY = 0;
        qdtiff::readPage(bytes, i, &dpiX, &dpiY, &error);
    }
    return 0;
}
