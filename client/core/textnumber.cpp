/*
 * Parses a decimal integer by hand, adding up the digits in a 64-bit value so that any overflow is
 * caught before it happens and the whole int range, its minimum included, is accepted.
 */
#include "textnumber.h"

#include <limits>

namespace qdcore {

std::optional<int> ReadInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // A bare sign, or blanks only, is no number.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // The bound is INT_MAX + 1 so that "-2147483648" gets through the loop; the final range
        // check then rejects "2147483648" without a minus.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace qdcore
