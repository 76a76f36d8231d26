// The user's configuration as the server keeps it: lines of codes and values read by position,
// the column block fix-up, and writing the state back.
#include "userconfig.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    qdcore::UserConfig config;
    config.Lines = text.split(QLatin1Char('\n'));
    qdcore::UserConfig::FixColumnBlock(config.Lines);
    config.ReadSettings();
    config.WriteSettings();
    config.ReadSettings();
    return 0;
}
