/*
 * Formats one server reply line into a list item, cutting its fields with QString::section.
 */
#include "connectedusers.h"

namespace qdcore {

QString ConnectedUserItem(const QString &replyLine)
{
    const auto field = [&replyLine](int n) {
        return replyLine.section(QLatin1Char(','), n, n);
    };
    const QString rest = replyLine.section(QLatin1Char(','), 4);
    return QStringLiteral("Utente:") + field(0) + QStringLiteral("  PID:") + field(1) + QStringLiteral("  IP:")
        + field(2) + QStringLiteral("  ") + field(3) + QStringLiteral("  ") + rest;
}

} // namespace qdcore
