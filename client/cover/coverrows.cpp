/*
 * Reads qdcover entries into CoverRow values through qddb::eachRow. The full list and the
 * single-name lookup share one select list, so both fill rows in the same column order.
 */
#include "coverrows.h"

#include "sqlexec.h"

namespace qdcover {

namespace {

const QString Columns = QStringLiteral("select qdname, qdfirst, qdproc, qdtype from qdcover");

CoverRow rowOf(const QSqlQuery &q)
{
    // The positions follow the Columns select list: name, first, proc, type.
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

} // namespace

bool LoadCoverRows(const qddb::QDDatabase &db, QList<CoverRow> &rows, QString *error)
{
    // The list is cleared first, so no rows from an earlier call remain.
    rows.clear();
    return qddb::eachRow(db.db, Columns + QStringLiteral(" order by qdname"), {},
                         [&rows](const QSqlQuery &q) { rows.append(rowOf(q)); }, error);
}

bool ReadCoverRow(const qddb::QDDatabase &db, const QString &name, CoverRow &row, QString *error)
{
    bool found = false;
    const bool ok = qddb::eachRow(db.db, Columns + QStringLiteral(" where qdname = ?"), {name},
                                  [&](const QSqlQuery &q) {
                                      row = rowOf(q);
                                      found = true;
                                  },
                                  error);
    // When several rows match, the last one wins. No match returns false even though the query
    // ran, so the caller looks at *error to tell a missing entry from a failure.
    return ok && found;
}

QString MarkText(const QString &mark)
{
    return mark == QLatin1String("T") ? QStringLiteral("  X") : QStringLiteral("   ");
}

} // namespace qdcover
