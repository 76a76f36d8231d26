// The statistics of the fax history in a period: the values the "Report" window offers for its
// choices, the rows of the detailed list and the counts of the summary, each narrowed by what the
// asking user may see (an ordinary user his own faxes, a department head his department's, the
// administrators and supervisors everything). Faxes in the trash (qdhandled 'C') never count.
#pragma once

#include "connection.h"
#include "lookupresult.h"
#include "lookups.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace qddb {

// The history table to read: "qdhistorysto" for that name, "qdhistory" for anything else, so
// no caller's text ever reaches the statement.
QString HistoryStatsTable(const QString &requested);

// The three choice lists, by the column they offer.
enum class HistoryChoice { Users, Groups, Externals };

// The value of a choice list that sets no condition.
inline constexpr char AllChoice[] = "Tutti";

// The choices, in the order of their radio items.
enum class HistoryDirection { Received, Sent, All };
enum class HistoryOutcome { Ok, NotOk, Queued, Cancelled, Failed, All };
enum class HistoryOrder { GroupUserDate, DateGroupUser, ExternalDate };

// What a report covers. Empty or "Tutti" for group, user and external means no condition.
struct HistorySelection {
    QString table = QStringLiteral("qdhistory");
    UserScope who;
    QDate from;
    QDate to;
    QString group;
    QString user;
    QString external;
    HistoryDirection direction = HistoryDirection::All;
    HistoryOutcome outcome = HistoryOutcome::All;
    HistoryOrder order = HistoryOrder::DateGroupUser;
};

// The distinct values of one column in the period, sorted, with "Tutti" in front; no entry at
// all when there is none. Message "Errore nel caricamento combobox" on a database error.
LookupList LoadHistoryChoices(const QDDatabase &db, HistoryChoice which, const HistorySelection &selection);

// The detailed list: every history column and the owner's qdgroup, one map per fax, in the
// chosen order. False with the driver's text on error.
bool ReadHistoryDetail(const QDDatabase &db, const HistorySelection &selection, QList<QVariantMap> *rows,
                       QString *error);

// A statement of the history's statistics with its values bound in order.
struct HistoryStatement {
    QString sql;
    QVariantList values;
};

// The summary's statement: per department, user and qdtype the columns qduser, count, qdgroup
// and qdtype, ordered by department, user and type.
HistoryStatement HistoryTotalsStatement(const HistorySelection &selection);

// The summary: the rows of HistoryTotalsStatement. Direction, outcome and order do not apply.
bool ReadHistoryTotals(const QDDatabase &db, const HistorySelection &selection, QList<QVariantMap> *rows,
                       QString *error);

// The summary and the faxes sent and received per day of the period, in one statement that reads
// the history once: `rows` as ReadHistoryTotals gives them, `days` one map per day that has
// faxes, in date order, with qddate, sent and received (counted like the summary).
bool ReadHistorySummary(const QDDatabase &db, const HistorySelection &selection, QList<QVariantMap> *rows,
                        QList<QVariantMap> *days, QString *error);

// The days of ReadHistorySummary alone.
bool ReadHistoryPerDay(const QDDatabase &db, const HistorySelection &selection, QList<QVariantMap> *days,
                       QString *error);

} // namespace qddb
