// Shared by the benchmarks: the best of a few runs keeps one-off scheduling noise out of the figures;
// the resident memory of the process.
#pragma once

#include <QFile>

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

} // namespace qdbench
