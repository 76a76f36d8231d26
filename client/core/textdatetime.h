// Dates and times kept as text in the history rows (qddatelast, qdtimelast) are read by
// position, whatever the separators: the date's characters 1-4 are the year, 6-7 the month,
// 9-10 the day; the time's characters 1-2 the hour, 4-5 the minute, 7-8 the second.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace qdcore {

// An invalid date or time when the text is too short or its digits do not make one.
QDate DateByPosition(const QString &text);
QTime TimeByPosition(const QString &text);

} // namespace qdcore
