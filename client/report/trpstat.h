// The printed statistics of the fax history: the detailed list of transmissions (TrpStat) and
// the sent and received totals per department and user (TrpStat_Tot). The rows come from
// historystats.h: the detail takes every history column with the owner's qdgroup, the totals
// take qdgroup, qduser, qdtype and count.
#pragma once

#include "reportdefinition.h"
#include "reportdocument.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qdreport {

// The texts of a fax's codes as the detail prints them; "??????" for a code it does not know.
QString StatDirectionText(const QString &qdtype);
QString StatKindText(const QString &qdtysend);
QString StatStateText(const QString &qdstat);

class TrpStat
{
public:
    static ReportDefinition Definition(const QString &appCaption, const QDateTime &now);
    static ReportDocument Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now);
};

// The chart that closes the totals: bars of the faxes sent and received per day (per month over
// a period of more than two months), from rows with qddate ("yyyy-mm-dd"), sent and received.
// None without days.
std::optional<Band> StatDayChart(const QList<ReportRow> &days, double widthMm);

// The colours of the chart's bars.
inline const QColor ChartSent{0x1f, 0x3a, 0x5f};
inline const QColor ChartReceived{0xe0, 0x8a, 0x1e};

class TrpStat_Tot
{
public:
    // `days`: the faxes per day for the chart after the totals (none: no chart).
    static ReportDefinition Definition(const QString &appCaption, const QDateTime &now,
                                       const QList<ReportRow> &days = {});
    static ReportDocument Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now,
                                   const QList<ReportRow> &days = {});
};

} // namespace qdreport
