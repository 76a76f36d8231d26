// The printed statistics of the fax history: the detailed list of transmissions (TrpStat) and
// the sent and received totals per department and user (TrpStat_Tot). The rows come from
// historystats.h: the detail takes every history column with the owner's qdgroup, the totals
// take qdgroup, qduser, qdtype and count.
#pragma once

#include "reportdefinition.h"
#include "reportdocument.h"

#include <QDateTime>
#include <QList>
#include <QString>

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

class TrpStat_Tot
{
public:
    static ReportDefinition Definition(const QString &appCaption, const QDateTime &now);
    static ReportDocument Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now);
};

} // namespace qdreport
