// What a user-to-user message needs before it goes to the server: whom it reaches, read from the
// line it starts from (an item of the connected users' list or a received "M" line) and the
// addressing mode, and its text in the form one command can carry.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qdcore {

// The two values "qdmsgusrsend" takes before the text.
struct MessageRecipient {
    QString user;
    QString processId;

    bool operator==(const MessageRecipient &) const = default;
};

// The addressing modes of a new message: one connection, every connection of everybody, every
// connection of the chosen line's user. An answer has no mode.
inline const QString OneConnection = QStringLiteral("U");
inline const QString Everybody = QStringLiteral("B");
inline const QString SameUser = QStringLiteral("A");
// The directions: a new message, an answer to a received one.
inline const QString NewMessage = QStringLiteral("I");
inline const QString ReceivedMessage = QStringLiteral("R");

// The recipient of a message.
// For a new message `reference` is an item of the connected users' list ("Utente:" + user +
// "  PID:" + process id + "  IP:" + ...): the user is what lies between "Utente:" and "  PID:",
// the process id what lies between "PID:" and "  IP:". For an answer it is the received
// "M " + sender + "," + process id + "," + ... line: the sender and the process id are its first
// two fields. Then mode "B" gives an empty user and the process id "BROADCAST", mode "A" keeps the
// user with the process id "ALL".
// Nothing when the line names no connection (no "PID:", no process id, not an "M" line); for
// mode "B" the line is not needed.
std::optional<MessageRecipient> RecipientFromReference(const QString &reference, const QString &direction,
                                                       const QString &mode);

// The memo's text as one protocol value: the server takes no control characters, so every run of
// line breaks, tabs and other control characters becomes one blank (none where a blank already
// stands beside it), and the ends are trimmed.
QString MessageTextToSend(const QString &memo);

// The text in the fewest parts that each fit one command block together with the recipient (the
// command is cut at the block's end otherwise). A part ends at its last blank when it has one, so
// words stay whole; the blank at a cut is dropped. Nothing when not even one character fits.
QStringList MessageParts(const MessageRecipient &to, const QString &text);

} // namespace qdcore
