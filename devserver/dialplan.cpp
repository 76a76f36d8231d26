/*
 * Implements the dial rules described in the header. planDial keeps the properties of the
 * requested type and medium and orders them by priority, then by name. It matches each pattern
 * against the number with its punctuation removed, and the first match decides. The matched
 * property's value is then expanded by expandDialValue, using the wildcard captures, unless the
 * property names a remote server.
 */
#include "dialplan.h"

#include "incomingpattern.h"
#include "wildcard.h"

#include <algorithm>

namespace qdserver {

namespace {

const QString SmsMark = QStringLiteral("SMS:");

} // namespace

QString dialableNumber(const QString &number)
{
    QString out;
    for (QChar c : number)
        if (!c.isSpace() && !QStringLiteral("()-/.").contains(c))
            out += c;
    return out;
}

QString expandDialValue(const QString &value, const QString &number, const QStringList &captures)
{
    // In planDial the number passed here is already the dialable form, so an empty value dials the
    // number without punctuation.
    if (value.isEmpty())
        return number;
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('*')) {
            // A bare "*" always means the first capture; a capture that does not exist adds
            // nothing.
            out += captures.value(0);
        } else if (c == QLatin1Char('$') && i + 1 < value.size()) {
            const QChar next = value[i + 1];
            // Only ASCII digits count, so "$" before any other digit character stays literal. "$0"
            // is the whole number and "$n" is capture n−1; with pattern "00*" and value "+*", the
            // number "0044…" becomes "+44…".
            if (next.isDigit() && next.unicode() < 128) {
                const int n = next.digitValue();
                out += n == 0 ? number : captures.value(n - 1);
                ++i;
            } else if (next == QLatin1Char('$') || next == QLatin1Char('*')) {
                out += next;
                ++i;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

DialPlan planDial(const QList<DialProperty> &properties, const QString &type, const QString &number, Medium medium)
{
    QList<const DialProperty *> order;
    for (const DialProperty &p : properties)
        if (p.type == type && p.pattern.contains(SmsMark) == (medium == Medium::Sms))
            order << &p;
    // The order is highest priority first, then name ascending; the stable sort keeps list order
    // for equal names.
    std::stable_sort(order.begin(), order.end(), [](const DialProperty *a, const DialProperty *b) {
        const double pa = priorityValue(a->priority), pb = priorityValue(b->priority);
        if (pa != pb)
            return pa > pb;
        return a->name < b->name;
    });
    const QString dialable = dialableNumber(number);
    DialPlan plan;
    // Preset so that when no property matches, the plan has a null property and the number as
    // typed.
    plan.dialled = number;
    for (const DialProperty *p : std::as_const(order)) {
        // For SMS only what follows the first "SMS:" is matched.
        const QString pattern = medium == Medium::Sms ? p->pattern.mid(p->pattern.indexOf(SmsMark) + SmsMark.size())
                                                      : p->pattern;
        QStringList captures;
        if (!wildcardMatch(pattern, dialable, &captures))
            continue;
        plan.property = p;
        plan.pattern = pattern;
        // A remote plan keeps the number as typed in dialled and has no transport, since the
        // remote does the dialling.
        if (p->remote) {
            plan.remote = p->value;
            return plan;
        }
        QString value = p->value;
        if (medium == Medium::Sms) {
            // The transport is the text before the first colon. Without a colon the transport is
            // empty, and mid(0) keeps the whole value as the number to dial.
            const qsizetype colon = value.indexOf(QLatin1Char(':'));
            plan.transport = colon < 0 ? QString() : value.left(colon);
            value = value.mid(colon + 1);
        }
        plan.dialled = expandDialValue(value, dialable, captures);
        return plan;
    }
    return plan;
}

} // namespace qdserver
