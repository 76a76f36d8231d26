/*
 * Converts text between Unicode and Windows-1252 and packs it into the fixed 128-byte command and
 * reply blocks, then lays out and reads back the quoted argument forms of commands. toWire and
 * fromWire carry every text that goes into or comes out of a block, and both consult the same
 * 32-entry table for the bytes 0x80 to 0x9F. Commands go out through commandBlock and are read
 * back with commandText. Replies are built with replyBlock or replyBlocks and read back with
 * parseReplyBlock. The Q and QQ layout functions each have a split function that reverses them on
 * the server side.
 */
#include "framing.h"

#include <array>

namespace qdframing {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 where the byte is unassigned.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are the same bytes in both encodings. Anything else
// is looked up in the table, skipping its zero slots so that a zero never matches. A miss gives
// '?', so a surrogate pair becomes two '?'.
char encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < int(HighControls.size()); ++i)
        if (HighControls[i] == c && c != 0)
            return char(0x80 + i);
    return '?';
}

} // namespace

// One output byte per UTF-16 unit, so the reserve is exact.
QByteArray toWire(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text)
        out.append(encodeChar(ch.unicode()));
    return out;
}

QString fromWire(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // An unassigned byte in this range has a zero table entry and comes back as the code point
        // with its own value. Only assigned bytes survive a round trip unchanged.
        if (u >= 0x80 && u < 0xA0) {
            const char16_t c = HighControls[u - 0x80];
            out.append(QChar(c ? c : char16_t(u)));
        } else {
            out.append(QChar(char16_t(u)));
        }
    }
    return out;
}

bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QByteArray commandBlock(const QByteArray &text)
{
    // Longer input is cut at BlockSize with no terminating zero, and shorter input is padded with
    // zeros.
    QByteArray block(BlockSize, '\0');
    const int n = int(std::min<qsizetype>(text.size(), BlockSize));
    std::copy_n(text.constData(), n, block.data());
    return block;
}

QByteArray commandBlock(const QString &text)
{
    return commandBlock(toWire(text));
}

QString commandText(const QByteArray &block)
{
    // Taking the left BlockSize bytes means a block longer than 128 bytes is ignored past that
    // length. The text stops at the first zero, or uses all 128 bytes when there is none.
    const QByteArray head = block.left(BlockSize);
    const int zero = head.indexOf('\0');
    return fromWire(zero < 0 ? head : head.left(zero));
}

QByteArray replyBlock(bool ok, More more, const QByteArray &line)
{
    QByteArray block(BlockSize, '\0');
    block[0] = ok ? 'O' : 'K';
    // The last block spells the status word: ok gives "OK" and failure gives "KO". Other blocks
    // carry 'N' or 'T' instead.
    block[1] = more == More::Last ? (ok ? 'K' : 'O') : char(more);
    QByteArray text = line;
    // The line is cut at any embedded zero, because the reader stops at the first zero anyway.
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    std::copy_n(text.constData(), std::min<qsizetype>(text.size(), LineSize), block.data() + 2);
    return block;
}

ReplyBlock parseReplyBlock(const QByteArray &block)
{
    ReplyBlock r;
    // A block shorter than two bytes yields the defaults: failure, continuation 0 and an empty
    // line.
    if (block.size() < 2)
        return r;
    r.ok = block[0] == 'O';
    r.more = block[1];
    const QByteArray rest = block.mid(2, LineSize);
    const int zero = rest.indexOf('\0');
    r.line = zero < 0 ? rest : rest.left(zero);
    return r;
}

QByteArray replyBlocks(bool ok, const QStringList &lines, bool continues)
{
    // With three lines and continues false, the blocks carry 'N', 'N' and then the status letter.
    const QStringList all = lines.isEmpty() ? QStringList{QString()} : lines;
    QByteArray out;
    out.reserve(all.size() * BlockSize);
    for (int i = 0; i < all.size(); ++i) {
        const bool last = i == all.size() - 1;
        const More more = !last ? More::NextBlock : (continues ? More::NextReply : More::Last);
        out += replyBlock(ok, more, toWire(all[i]));
    }
    return out;
}

QString quote(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString layoutQ(const QString &word, const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted << quote(v);
    // For values a and b this gives: word "a" "b". With no values it gives the word and one
    // trailing blank.
    return word + QLatin1Char(' ') + quoted.join(QLatin1Char(' '));
}

QString layoutQQ(const QString &word, const QStringList &values)
{
    QString out = word + QLatin1Char(' ');
    for (const QString &v : values)
        out += quote(v);
    return out;
}

bool splitQ(const QString &text, QStringList &values)
{
    values.clear();
    int i = 0;
    const int n = int(text.size());
    // For the input "a""b" c this gives the two values a"b and c.
    while (i < n) {
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        QString value;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            // A closing quote must be followed by a blank or the end of the text, so "ab"x is
            // rejected.
            if (!closed || (i < n && text[i] != QLatin1Char(' ')))
                return false;
        } else {
            while (i < n && text[i] != QLatin1Char(' '))
                value += text[i++];
        }
        values << value;
    }
    return true;
}

bool splitQQ(const QString &text, int count, QStringList &values)
{
    values.clear();
    const QString t = text.trimmed();
    // For the input "1""Bob""say ""hi""" with count 3, the inner text yields 1 and Bob. The rest,
    // say ""hi"", becomes say "hi".
    if (count < 1 || t.size() < 2 || !t.startsWith(QLatin1Char('"')) || !t.endsWith(QLatin1Char('"')))
        return false;
    const QString inner = t.mid(1, t.size() - 2);
    const QString sep = QStringLiteral("\"\"");
    int from = 0;
    for (int k = 0; k < count - 1; ++k) {
        // The first count-1 values are cut at each doubled quote, so none of them can contain a
        // quote.
        const int at = int(inner.indexOf(sep, from));
        if (at < 0)
            return false;
        values << inner.mid(from, at - from);
        from = at + 2;
    }
    QString last = inner.mid(from);
    last.replace(sep, QStringLiteral("\""));
    values << last;
    return true;
}

} // namespace qdframing
