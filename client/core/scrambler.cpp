#include "scrambler.h"

namespace qdcore {

namespace {

constexpr int First = 17;       // lowest code that is moved
constexpr int Last = 244;       // highest code that is moved
constexpr int RangeSize = Last - First + 1;

// Moves every movable character by +odd (odd positions) or +even (even positions) within
// First..Last, wrapping round at the ends.
QString shiftText(const QString &text, int odd, int even)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const int code = result.at(i).unicode();
        if (code < First || code > Last)
            continue;
        const int shift = (i % 2 == 0) ? odd : even;    // i = 0 is position 1, an odd one
        const int moved = ((code - First + shift) % RangeSize + RangeSize) % RangeSize + First;
        result[i] = QChar(moved);
    }
    return result;
}

} // namespace

std::optional<ScrambleShifts> ScrambleShifts::make(int odd, int even)
{
    if (odd < 1 || odd > MaxShift || even < 1 || even > MaxShift)
        return std::nullopt;
    return ScrambleShifts(odd, even);
}

QString ScramblePassword(const QString &text, ScrambleShifts shifts)
{
    return shiftText(text, -shifts.odd(), shifts.even());
}

QString UnscramblePassword(const QString &text, ScrambleShifts shifts)
{
    return shiftText(text, shifts.odd(), -shifts.even());
}

} // namespace qdcore
