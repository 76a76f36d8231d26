#include "wildcard.h"

#include <QList>

namespace qdserver {

namespace {

bool sameChar(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

// One pass with backtracking to the last "*" only: when a later character fails, the last star
// takes one character more. That is enough to find a match when there is one, in time bounded by
// the product of the two lengths, and it leaves every star with the shortest text it can take.
bool wildcardMatch(const QString &pattern, const QString &text, QStringList *captures)
{
    // The ordinal of the wildcard at each position of the pattern (-1 for a plain character).
    QList<int> ordinal(pattern.size(), -1);
    int wildcards = 0;
    for (qsizetype p = 0; p < pattern.size(); ++p)
        if (pattern[p] == QLatin1Char('*') || pattern[p] == QLatin1Char('?'))
            ordinal[p] = wildcards++;
    struct Span {
        qsizetype start = 0, length = 0;
    };
    QList<Span> spans(wildcards);

    qsizetype p = 0, t = 0, starP = -1, starT = -1;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p;
            starT = t;
            spans[ordinal[p]] = {t, 0};
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('?')) {
            spans[ordinal[p]] = {t, 1};
            ++p;
            ++t;
        } else if (p < pattern.size() && sameChar(pattern[p], text[t])) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // The last star takes one character more; what follows it is matched again.
            p = starP + 1;
            t = ++starT;
            spans[ordinal[starP]].length = starT - spans[ordinal[starP]].start;
        } else {
            return false;
        }
    }
    // Text used up: only stars may remain in the pattern, each matching nothing.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
        spans[ordinal[p]] = {t, 0};
        ++p;
    }
    if (p != pattern.size())
        return false;
    if (captures) {
        captures->clear();
        for (const Span &s : spans)
            *captures << text.mid(s.start, s.length);
    }
    return true;
}

} // namespace qdserver
