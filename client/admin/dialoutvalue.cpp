/*
 * Converts a dial-out property between its stored columns and the parts its edit window shows.
 * JoinDialout puts back together what SplitDialout takes apart: the "SMS:" prefix, the transport
 * and the remote flag.
 */
#include "dialoutvalue.h"

namespace qdadmin {

namespace {

const QLatin1Char Colon(':');

// The text before the first ":" (empty when there is none) and the whole rest after it.
void splitAtColon(const QString &text, QString *before, QString *after)
{
    // For "gsm:123", at is 3, so before is "gsm" and after is "123". For "123" there is no colon:
    // at is -1, before is empty, and mid(0) gives the whole text.
    const qsizetype at = text.indexOf(Colon);
    *before = at < 0 ? QString() : text.left(at);
    *after = text.mid(at + 1);
}

} // namespace

bool IsSmsPattern(const QString &pattern)
{
    return pattern.contains(QLatin1String(SmsPatternMark));
}

DialoutShown SplitDialout(DialoutKind kind, const DialoutStored &stored)
{
    DialoutShown shown;
    // The flag is trimmed, so " T" also means remote; every other value means local.
    shown.remote = stored.flag.trimmed() == QLatin1String("T");
    if (shown.remote)
        shown.remoteServer = stored.value;
    if (kind == DialoutKind::Fax) {
        shown.pattern = stored.pattern;
        if (!shown.remote)
            shown.value = stored.value;
        return shown;
    }
    QString prefix;
    // For SMS, the pattern loses everything up to its first colon, so "SMS:+39*" shows as "+39*".
    splitAtColon(stored.pattern, &prefix, &shown.pattern);
    splitAtColon(stored.value, &shown.transport, &shown.value);
    return shown;
}

DialoutStored JoinDialout(DialoutKind kind, const DialoutShown &shown)
{
    DialoutStored stored;
    const bool sms = kind == DialoutKind::Sms;
    // An SMS pattern "+39*" is stored as "SMS:+39*"; a fax pattern is stored as typed.
    stored.pattern = sms ? QLatin1String(SmsPatternMark) + shown.pattern : shown.pattern;
    if (shown.remote) {
        stored.value = shown.remoteServer;
        stored.flag = QStringLiteral("T");
    } else {
        // Transport "gsm" and value "123" are stored as "gsm:123"; a remote property stores the
        // server instead, and the transport is dropped.
        stored.value = sms ? shown.transport + Colon + shown.value : shown.value;
        stored.flag = QStringLiteral("F");
    }
    return stored;
}

} // namespace qdadmin
