// Dates kept as text in the user's settings (e.g. the fax filter's "from" and "to") are short
// dates of the client's locale: written with FormatShortDate and read back with ParseShortDate,
// both with QLocale::ShortFormat of the same locale.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace qdcore {

QString FormatShortDate(const QDate &date, const QLocale &locale);

// Reads a short date of the locale; an invalid QDate when the text is not one. When the locale's
// short format has a two-digit year, the year is placed in the hundred years around `today`
// (from 50 years before to 49 years after its year), so "24" is 2024 and not 1924.
QDate ParseShortDate(const QString &text, const QLocale &locale,
                     const QDate &today = QDate::currentDate());

} // namespace qdcore
