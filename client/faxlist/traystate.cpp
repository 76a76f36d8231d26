/*
 * Keeps the tray's counts and animation frame, and counts received faxes in the database. enter()
 * sets both counts. Each recount() moves the current count into the baseline before taking the new
 * one. blink() walks through the frames until it wraps to 0.
 */
#include "traystate.h"

#include "sqlexec.h"

namespace qdfaxlist {

void TrayState::enter(int count)
{
    CurrentCount = count;
    BaselineCount = count;
}

bool TrayState::recount(std::optional<int> count)
{
    // The baseline is the previous count, so one growth is announced only once: going from 10 to
    // 13 gives NewFaxCount 3 and true, and a following 13 gives false.
    BaselineCount = CurrentCount;
    if (count)
        CurrentCount = *count;
    if (CurrentCount <= BaselineCount)
        return false;
    NewFaxCount = CurrentCount - BaselineCount;
    return true;
}

bool TrayState::blink()
{
    ++BlinkStep;
    if (BlinkStep < FrameCount)
        return false;
    BlinkStep = 0;
    return true;
}

QString TrayState::announcement() const
{
    return QStringLiteral("Nuovi Fax: ") + QString::number(NewFaxCount);
}

QString TrayState::idleTip(const QString &release, const QString &serverName)
{
    return tip(QStringLiteral("QDMX ") + release + QStringLiteral(" - ") + serverName);
}

std::optional<int> CountReceivedFaxes(const QSqlDatabase &db, const QString &table, const QString &userType,
                                      const QString &user, const QString &userGroup, QString *error)
{
    // `table` is one of the two history tables, never outside text.
    QString sql = QStringLiteral("select count(%1.qdsto) as num from %1 left join qdusers on %1.qduser = qdusers.qduser"
                                 " where %1.qduser = qdusers.qduser and %1.qdtype = 'R'")
                      .arg(table);
    QVariantList values;
    // A user type "R" is limited to its group and "U" to its own user, while any other type counts
    // all rows. Each ? takes the next entry of values, in order.
    if (userType == QLatin1String("R")) {
        sql += QStringLiteral(" and qdusers.qdgroup = ?");
        values << userGroup;
    } else if (userType == QLatin1String("U")) {
        sql += QStringLiteral(" and %1.qduser = ?").arg(table);
        values << user;
    }
    std::optional<int> count;
    if (!qddb::eachRow(db, sql, values, [&count](QSqlQuery &q) { count = q.value(0).toInt(); }, error))
        return std::nullopt;
    if (!count && error)
        *error = QStringLiteral("no row");
    return count;
}

} // namespace qdfaxlist
