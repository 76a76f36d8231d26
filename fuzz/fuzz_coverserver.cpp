// The server's reading of a cover description uploaded by a client.
#include "coverdescription.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    qdserver::CoverDescription cover;
    QString error;
    if (qdserver::parseCoverDescription(xml, cover, &error)) {
        for (const qdserver::CoverField &field : cover.fields) {
            qdserver::commentLine(field.name);
            cover.fontFile(field.font);
        }
    }
    return 0;
}
