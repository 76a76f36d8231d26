/*
 * Turns the raw lines of a queue status reply into StatusLine entries, one entry per line, and
 * caps the list at MaxStatusLines.
 */
#include "queuestatus.h"

namespace qdcore {

namespace {

// Characters from the third up to `end` (exclusive), less the line's last two.
QString between(const QString &line, qsizetype from, qsizetype end)
{
    // For "T hello\r\n" (size 9) read from 2, end drops to 7 and gives "hello"; an empty or too
    // short line gives an empty text.
    end = std::min(end, line.size() - 2);
    return end > from ? line.mid(from, end - from) : QString();
}

} // namespace

StatusLine ParseStatusLine(const QString &line)
{
    StatusLine out;
    out.kind = line.isEmpty() ? QLatin1Char('T') : line.front();
    const qsizetype comma = out.kind == QLatin1Char('T') ? -1 : line.indexOf(QLatin1Char(','), 2);
    if (comma < 0) {
        out.kind = QLatin1Char('T');
        out.text = between(line, 2, line.size());
        return out;
    }
    out.id = line.mid(2, comma - 2);
    out.text = between(line, comma + 1, line.size());
    return out;
}

QList<StatusLine> ParseStatusReply(const QStringList &lines)
{
    QList<StatusLine> out;
    for (const QString &line : lines) {
        // With 250 lines, 201 are parsed and one more text line reports the other 49.
        if (out.size() == MaxStatusLines)
            break;
        out.append(ParseStatusLine(line));
    }
    if (lines.size() > MaxStatusLines)
        out.append({QLatin1Char('T'), {}, QStringLiteral("... altre %1 righe non mostrate").arg(lines.size() - MaxStatusLines)});
    return out;
}

} // namespace qdcore
