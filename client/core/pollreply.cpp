/*
 * Turns the lines of a poll reply into change numbers and user messages, and turns received
 * messages back into display lines. A line starting with S carries a change number. A line
 * starting with M carries a message whose comma-separated fields are the sender, the process id, a
 * third field that is not read, and the text. Other lines are ignored.
 */
#include "pollreply.h"

#include <optional>

namespace qdcore {

namespace {

// Skips the first two characters. "S" or "S " alone gives -1, "S 42" gives 42, and a non-number
// such as "S x" gives nullopt.
std::optional<int> changeNumber(const QString &line)
{
    const QString rest = line.mid(2).trimmed();
    if (rest.isEmpty())
        return -1;
    bool ok = false;
    const int number = rest.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

PollReply ReadPollReply(const QStringList &lines)
{
    PollReply reply;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('S'))) {
            // -1 is an engaged optional, so it is appended as well.
            if (const std::optional<int> number = changeNumber(line))
                reply.changeNumbers.append(*number);
        } else if (line.startsWith(QLatin1Char('M'))) {
            const QStringList fields = line.mid(2).split(QLatin1Char(','));
            UserMessage message;
            message.sender = fields.value(0);
            message.processId = fields.value(1);
            // The fields from the fourth on are joined again, so commas in the text survive: M
            // alice,123,x,hi, there gives the text "hi, there".
            message.text = fields.size() > 3 ? fields.mid(3).join(QLatin1Char(',')) : QString();
            message.line = line;
            reply.messages.append(message);
        }
    }
    return reply;
}

// Two lines per message: the prefix with the sender and "(PID: id):", then the text.
QStringList ReceivedMessageLines(const QList<UserMessage> &messages)
{
    QStringList lines;
    for (const UserMessage &m : messages)
        lines << ReceivedMessagePrefix + m.sender + QStringLiteral(" (PID: ") + m.processId + QStringLiteral("):")
              << m.text;
    return lines;
}

} // namespace qdcore
