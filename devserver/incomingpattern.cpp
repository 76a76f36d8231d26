/*
 * Picks the pattern that recognises an incoming fax. Active patterns are ordered and tried in
 * turn, and the first whose identification, modem and remote tests all pass is returned.
 */
#include "incomingpattern.h"

#include "wildcard.h"

#include <algorithm>
#include <cmath>

namespace qdserver {

double priorityValue(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // A text that is not a number, or a value that is not finite, gives 0, while " 5 " gives 5.
    return ok && std::isfinite(value) ? value : 0;
}

const IncomingPattern *recognise(const QList<IncomingPattern> &patterns, const QString &identification,
                                 const QStringList &lineNames, const QString &remote)
{
    // The list holds pointers into patterns, so the result is valid only while that list lives
    // unchanged.
    QList<const IncomingPattern *> order;
    for (const IncomingPattern &p : patterns)
        if (p.active)
            order << &p;
    // Pre-patterns come first, then higher priority, then name. stable_sort keeps the list order
    // for equal names.
    std::stable_sort(order.begin(), order.end(), [](const IncomingPattern *a, const IncomingPattern *b) {
        if (a->pre != b->pre)
            return a->pre;
        const double pa = priorityValue(a->priority), pb = priorityValue(b->priority);
        if (pa != pb)
            return pa > pb;
        return a->name < b->name;
    });
    const auto onLine = [&lineNames](const QString &modem) {
        // An empty modem field matches any line, even one with no names.
        return modem.isEmpty()
               || std::any_of(lineNames.begin(), lineNames.end(),
                              [&modem](const QString &name) { return wildcardMatch(modem, name); });
    };
    for (const IncomingPattern *p : std::as_const(order)) {
        if (wildcardMatch(p->identification, identification.trimmed()) && onLine(p->modem)
            && (p->remoteFrom.isEmpty() || p->remoteFrom == remote))
            return p;
    }
    return nullptr;
}

} // namespace qdserver
