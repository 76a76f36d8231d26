// Shared by the benchmarks: the best of a few runs keeps one-off scheduling noise out of the figures;
// the resident memory of the process; a history of faxes made in one statement.
#pragma once

#include <QFile>
#include <QString>

#include <algorithm>

namespace qdbench {

template <typename F>
double Best(int runs, F f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, f());
    return best;
}

// kB, from /proc/self/status; -1 when it cannot be read.
inline long RssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// One statement that fills qdhistory with `count` faxes received by admin on one day, one a minute
// back from the newest, ids 1 to count; `handled` is their seen state ("T" seen, "F" not seen).
inline QString ReceivedFaxesInsert(int count, bool postgres, const QString &handled)
{
    const QString rows = QStringLiteral(
        "insert into qdhistory (qdsto, qddate, qdtime, qduser, qdfuser, qdext, qdtype, qdhandled, qdstat, qdtysend, "
        "qdfaxnum, qdqpag) select i, '2026-12-01', %1, 'admin', 'admin', 'Cliente ' || i, 'R', '%2', 'R', 'F', "
        "'051 ' || i, 1 ");
    if (postgres)
        return rows.arg(QStringLiteral("lpad((i / 60 % 24)::text, 2, '0') || ':' || lpad((i % 60)::text, 2, '0') || ':00'"), handled)
            + QStringLiteral("from generate_series(1, %1) as g(i)").arg(count);
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(count)
        + rows.arg(QStringLiteral("printf('%02d:%02d:00', i / 60 % 24, i % 60)"), handled) + QStringLiteral("from n");
}

} // namespace qdbench
