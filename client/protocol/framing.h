// Block framing of the messaging server protocol, shared by the client connection and the
// reference server.
//
// Every command and every reply travels in fixed blocks of 128 bytes. A command block holds the
// command text (Windows-1252) padded with zero bytes; a text of 128 bytes or more is cut to 128
// bytes and carries no terminating zero. A reply block carries a status byte ('O' = success), a
// continuation byte ('N' = another block of this reply follows, 'T' = this reply is complete and a
// further reply follows without a new command, anything else = last block) and one line of at
// most 126 bytes, ended by the first zero byte.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qdframing {

constexpr int BlockSize = 128;
constexpr int LineSize = BlockSize - 2;   // text bytes of a reply block
constexpr int PieceSize = 256;            // transfer pieces of the socket stream

// Windows-1252 <-> Unicode. Characters that Windows-1252 cannot represent become '?'.
QByteArray toWire(const QString &text);
QString fromWire(const QByteArray &bytes);

// A command block: the text cut to 128 bytes, zero-padded.
QByteArray commandBlock(const QByteArray &text);
QByteArray commandBlock(const QString &text);
// The command text of a received command block (up to the first zero byte).
QString commandText(const QByteArray &block);

// Continuation values of a reply block. The last block of a reply carries the second letter of
// its status word: "OK" for success, "KO" for failure.
enum class More : char { Last = 0, NextBlock = 'N', NextReply = 'T' };

// One reply block: status 'O' for success or 'K' for failure, the continuation byte and one line
// (cut to 126 bytes).
QByteArray replyBlock(bool ok, More more, const QByteArray &line);

struct ReplyBlock {
    bool ok = false;        // byte 1 is 'O'
    char more = 0;          // byte 2 as received
    QByteArray line;        // bytes 3..128 up to the first zero byte
};
ReplyBlock parseReplyBlock(const QByteArray &block);

// A whole reply as the blocks that carry it: one block per line, 'N' on all but the last; the last
// block carries 'T' when continues is true. A reply with no lines is sent as one empty line.
QByteArray replyBlocks(bool ok, const QStringList &lines, bool continues = false);

// True when the name is a bare file name: not empty, not "." or "..", no '/' or '\\'. File
// names that commands carry (client update packages, documents of a group) name a file, never a
// path; both sides check them with this.
bool isBareFileName(const QString &name);

// Argument layouts of the command catalogue.
QString quote(const QString &value);                       // "value" with inner quotes doubled
QString layoutQ(const QString &word, const QStringList &values);   // word "a" "b" "c"
QString layoutQQ(const QString &word, const QStringList &values);  // word "a""b""c"

// The inverse, used by the server. splitQ reads values in the Q layout (quoted values separated
// by blanks, a doubled quote inside a value stands for one quote; bare words are accepted too) and
// returns false on an unterminated quote or on garbage after a closing quote.
bool splitQ(const QString &text, QStringList &values);
// splitQQ reads the QQ layout, in which a doubled quote is both the boundary between two values and
// the escape of a quote inside a value. The layout is ambiguous in itself, so the reader is told how
// many values the command has: the first count-1 values are taken as plain (ids, names, codes) and
// whatever remains forms the last value, inner doubled quotes becoming single ones. Returns false
// when the text is not one quoted run or holds fewer values than count.
bool splitQQ(const QString &text, int count, QStringList &values);

} // namespace qdframing
