/*
 * Reads fixed-position dates and times out of text. digitsAt takes each field from its character
 * positions, and QDate or QTime then decides whether the numbers make a real date or time.
 */
#include "textdatetime.h"

namespace qdcore {

namespace {

// The number at characters from..from+count-1 (counted from 1); -1 unless all are digits.
int digitsAt(const QString &text, int from, int count)
{
    // The field's last character, at index from - 2 + count, must exist: the day at 9 with count 2
    // needs at least 10 characters.
    if (text.size() < from - 1 + count)
        return -1;
    int value = 0;
    for (int i = from - 1; i < from - 1 + count; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QDate DateByPosition(const QString &text)
{
    const int year = digitsAt(text, 1, 4), month = digitsAt(text, 6, 2), day = digitsAt(text, 9, 2);
    // QDate rejects impossible values: "2023-02-30" reads 2023, 2 and 30 and yields an invalid
    // date.
    return year < 0 || month < 0 || day < 0 ? QDate() : QDate(year, month, day);
}

QTime TimeByPosition(const QString &text)
{
    const int hour = digitsAt(text, 1, 2), minute = digitsAt(text, 4, 2), second = digitsAt(text, 7, 2);
    return hour < 0 || minute < 0 || second < 0 ? QTime() : QTime(hour, minute, second);
}

} // namespace qdcore
