#include "shortdate.h"

#include <QCalendar>

namespace qdcore {

namespace {

// True when the format's year is written with two digits ("yy", not "yyyy"). Quoted literal text
// in the format is skipped.
bool hasTwoDigitYear(const QString &format)
{
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('y')) {
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run) == QLatin1Char('y'))
                ++run;
            if (run == 2)
                return true;
            i += run - 1;
        }
    }
    return false;
}

} // namespace

QString FormatShortDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QDate ParseShortDate(const QString &text, const QLocale &locale, const QDate &today)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!hasTwoDigitYear(format))
        return locale.toDate(text, format);

    // A two-digit year is read as 1900 + yy. Read it in the Julian calendar when the Gregorian one
    // refuses the text: there 1900 is a leap year, so 29 February "00" is accepted and then checked
    // against the real year below. Day, month and yy are taken from the calendar that read them.
    for (const QCalendar calendar : {QCalendar(QCalendar::System::Gregorian),
                                     QCalendar(QCalendar::System::Julian)}) {
        const QDate read = locale.toDate(text, format, calendar);
        if (!read.isValid())
            continue;
        const QCalendar::YearMonthDay parts = calendar.partsFromDate(read);
        const int twoDigits = parts.year - 1900;
        if (twoDigits < 0 || twoDigits > 99)
            return {};
        int year = today.year() - today.year() % 100 + twoDigits;
        if (year > today.year() + 49)
            year -= 100;
        else if (year <= today.year() - 51)
            year += 100;
        return QDate(year, parts.month, parts.day);     // invalid for 29 February of a common year
    }
    return {};
}

} // namespace qdcore
