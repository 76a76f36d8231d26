// Shared by the benchmarks: the best of a few runs keeps one-off scheduling noise out of the figures.
#pragma once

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

} // namespace qdbench
