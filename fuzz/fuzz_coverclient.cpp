// The cover description as the cover editor reads it back: XML with the base64 page image and
// fonts and the placed fields.
#include "coverdesign.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    qdcore::CoverDesign design;
    QByteArray image;
    QString error;
    if (qdcore::ReadCoverDescription(document, design, image, &error)) {
        design.fontNames();
        design.anyPlaced();
    }
    return 0;
}
