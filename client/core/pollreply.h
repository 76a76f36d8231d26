// The reply of the server poll "qdgetntrans": "S" lines carry the history's change number (what
// follows their first two characters), "M" lines a message another user sent to this one:
// "M " + sender + "," + process id + "," + a third field + "," + text, the text holding commas of
// its own. Other lines say nothing to the client.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qdcore {

struct UserMessage {
    QString sender;
    QString processId;
    QString text;
    QString line;       // the reply line as received
};

struct PollReply {
    // The numbers of the "S" lines in order; -1 for a line with nothing after its code. A line
    // whose rest is not a number tells no change and is left out.
    QList<int> changeNumbers;
    QList<UserMessage> messages;
};

inline const QString ReceivedMessagePrefix = QStringLiteral("Messaggio ricevuto da: ");

PollReply ReadPollReply(const QStringList &lines);

// The messages as the user reads them: per message "Messaggio ricevuto da: " + sender +
// " (PID: " + process id + "):", then its text on a line of its own.
QStringList ReceivedMessageLines(const QList<UserMessage> &messages);

} // namespace qdcore
