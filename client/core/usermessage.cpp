/*
 * Finds whom a user message reaches, flattens its text and splits it into parts. MessageParts
 * measures each candidate head with fitsBlock, which lays out the same qdmsgusrsend command and
 * compares its wire size to the block.
 */
#include "usermessage.h"

#include "framing.h"
#include "pollreply.h"

namespace qdcore {

namespace {

const QString UserLabel = QStringLiteral("Utente:");
const QString PidLabel = QStringLiteral("  PID:");
const QString IpLabel = QStringLiteral("  IP:");

// Example: "Utente:rossi  PID:42  IP:..." gives user "rossi" and process id "42". Without "  IP:"
// the process id stays empty.
std::optional<MessageRecipient> fromListItem(const QString &item)
{
    if (!item.startsWith(UserLabel))
        return std::nullopt;
    const qsizetype pid = item.indexOf(PidLabel, UserLabel.size());
    if (pid < 0)
        return std::nullopt;
    const qsizetype pidStart = pid + PidLabel.size();
    const qsizetype ip = item.indexOf(IpLabel, pidStart);
    MessageRecipient to;
    to.user = item.mid(UserLabel.size(), pid - UserLabel.size());
    to.processId = ip < 0 ? QString() : item.mid(pidStart, ip - pidStart);
    return to;
}

std::optional<MessageRecipient> fromReceivedLine(const QString &line)
{
    const QList<UserMessage> messages = ReadPollReply({line}).messages;
    if (messages.isEmpty())
        return std::nullopt;
    return MessageRecipient{messages.first().sender, messages.first().processId};
}

bool fitsBlock(const MessageRecipient &to, const QString &text)
{
    const QString command = qdframing::layoutQQ(QStringLiteral("qdmsgusrsend"), {to.user, to.processId, text});
    return qdframing::toWire(command).size() <= qdframing::BlockSize;
}

} // namespace

// Mode "B" returns before the reference is read, and any direction other than "I" reads a received
// line. A blank process id is rejected in every other mode.
std::optional<MessageRecipient> RecipientFromReference(const QString &reference, const QString &direction,
                                                       const QString &mode)
{
    if (mode == Everybody)
        return MessageRecipient{QString(), QStringLiteral("BROADCAST")};
    std::optional<MessageRecipient> to =
        direction == NewMessage ? fromListItem(reference) : fromReceivedLine(reference);
    if (!to || to->processId.trimmed().isEmpty())
        return std::nullopt;
    if (mode == SameUser) {
        if (to->user.isEmpty())
            return std::nullopt;
        to->processId = QStringLiteral("ALL");
    }
    return to;
}

QString MessageTextToSend(const QString &memo)
{
    QString text;
    text.reserve(memo.size());
    // A blank is added only before the next kept character, so "ciao\r\n\tmondo" gives "ciao
    // mondo" and leading control characters add nothing.
    bool gap = false;
    for (const QChar c : memo) {
        const bool control = c.category() == QChar::Other_Control || c == QChar::LineSeparator
                             || c == QChar::ParagraphSeparator;
        if (control) {
            gap = true;
            continue;
        }
        if (gap && !text.isEmpty() && !text.endsWith(QLatin1Char(' ')) && c != QLatin1Char(' '))
            text += QLatin1Char(' ');
        gap = false;
        text += c;
    }
    return text.trimmed();
}

QStringList MessageParts(const MessageRecipient &to, const QString &text)
{
    QStringList parts;
    QString rest = text;
    while (!rest.isEmpty()) {
        // The longest head that fits, by halving (a block holds at most 128 characters).
        qsizetype low = 0;
        qsizetype high = std::min<qsizetype>(rest.size(), qdframing::BlockSize);
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (fitsBlock(to, rest.left(mid)))
                low = mid;
            else
                high = mid - 1;
        }
        // Not one character fits beside this recipient, so the parts already made are dropped as
        // well. An empty text also gives an empty list.
        if (low == 0)
            return {};
        qsizetype cut = low;
        qsizetype next = low;
        // Example: "aaa bbb ccc" with low 6 stops inside "bbb". The last blank is at 3, so the
        // part is "aaa" and "bbb ccc" remains. A blank at index 0 is ignored, and then the word is
        // cut where it stands.
        if (low < rest.size() && rest.at(low) != QLatin1Char(' ')) {
            const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), low - 1);
            if (blank > 0) {
                cut = blank;
                next = blank + 1;
            }
        } else if (low < rest.size()) {
            next = low + 1;   // the blank at the cut
        }
        parts << rest.left(cut);
        rest = rest.mid(next);
    }
    return parts;
}

} // namespace qdcore
