// The server's reading of a command block: the text up to the first zero byte and its arguments
// in the Q layout (quoted values separated by blanks) and the QQ layout (values run together).
// What splitQ accepts must come back unchanged through quote().
#include "framing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = qdframing::commandText(qdframing::commandBlock(bytes));
    // The arguments follow the command word, as the dispatcher cuts them.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString args = blank < 0 ? QString() : text.mid(blank + 1);

    QStringList values;
    if (qdframing::splitQ(args, values)) {
        QStringList quoted;
        for (const QString &value : values)
            quoted << qdframing::quote(value);
        QStringList again;
        if (!qdframing::splitQ(quoted.join(QLatin1Char(' ')), again) || again != values)
            std::abort();
    }
    for (int count = 1; count <= 7; ++count) {
        QStringList v;
        if (qdframing::splitQQ(args, count, v) && v.size() < count)
            std::abort();
    }
    qdframing::isBareFileName(args);
    qdframing::toWire(text);
    return 0;
}
