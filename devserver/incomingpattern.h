// How an incoming fax is recognised: the active patterns are tried, the pre-patterns first and then
// the post-patterns, each kind from the highest priority down (ties by name), and the first that
// matches wins. A pattern matches when its identification string matches the fax's identification
// (the sender's station id, without leading and trailing blanks), its modem identification (when not empty) matches one of the names
// of the line the fax arrived on, and its remote identification (when not empty) equals the remote
// server the fax came from. Identification and modem use the wildcards of wildcard.h.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qdserver {

// One row of qdpattern.
struct IncomingPattern {
    QString name;          // qdpattern
    bool pre = false;      // qdfirstcheck "S"
    bool active = false;   // qdactive "S"
    QString priority;      // qdpri, a number typed as text
    QString identification;  // qdregext
    QString modem;         // qdregmdm
    QString remoteFrom;    // qdregrem
    QString user;          // qduser
    QString rule;          // qdrule
    QString forwardTo;     // qdremote
};

// A priority typed as text, as a number; anything that is not a number counts as 0.
double priorityValue(const QString &text);

// The pattern that recognises a fax, or nullptr. lineNames: every name the line goes by (its name
// in qdlines and the device the server knows it as); remote: empty for a fax that came by modem.
const IncomingPattern *recognise(const QList<IncomingPattern> &patterns, const QString &identification,
                                 const QStringList &lineNames, const QString &remote);

} // namespace qdserver
