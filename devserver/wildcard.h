// Shell-style wildcards, the matching syntax of the server's routing tables (incoming-fax patterns
// and dial-out properties): "*" stands for any run of characters (none included), "?" for exactly
// one character, every other character for itself. The pattern must cover the whole text, and
// letters match whatever their case. There is no escape: "*" and "?" are always wildcards.
#pragma once

#include <QString>
#include <QStringList>

namespace qdserver {

// True when the pattern matches the whole text. With captures, *captures receives what each
// wildcard matched, in the order of the wildcards in the pattern; each "*" takes as little as it
// can while the rest of the pattern still matches.
bool wildcardMatch(const QString &pattern, const QString &text, QStringList *captures = nullptr);

} // namespace qdserver
