/*
 * Reads a vCard file into a list of contacts and hands them out by position. ReadVCards walks the
 * bytes with LineCursor, unfolds continued lines into one logical line, splits it with
 * splitProperty and parseParams, decodes the value with CardReader and collects what it keeps in a
 * CardDraft, which finish() turns into a TOutlookContact. SetConnected reads the file named by
 * m_file once, from a memory map when one can be made, and keeps the contacts and warnings until
 * the component disconnects. ContactCount and Contact answer only while connected.
 */
#include "outlookconnect.h"

#include "localsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <array>

namespace {

// A logical line longer than this is cut: no name or number comes near it, and a picture or a
// note that long is never kept anyway.
constexpr qsizetype MaxLogicalLine = 64 * 1024;

// Other stands for a CHARSET label the reader does not map itself; CardReader::text then tries
// QStringDecoder with that label.
enum class Charset { Utf8, Windows1252, Other };

// The characters of bytes 0x80..0x9F in Windows-1252 (the rest of the upper half is Latin-1);
// the five unassigned codes keep their Latin-1 value.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One QChar per byte, so the result has exactly bytes.size() characters. Bytes 0x80..0x9F take
// their character from Cp1252High[u - 0x80]; every other byte becomes the code point of the same
// value, e.g. 0x41 -> 'A' and 0xE9 -> U+00E9.
QString fromWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (char c : bytes) {
        const uchar u = uchar(c);
        *d++ = QChar(u >= 0x80 && u < 0xA0 ? Cp1252High[u - 0x80] : char16_t(u));
    }
    return out;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or codes past U+10FFFF).
bool isValidUtf8(QByteArrayView data)
{
    // Read as uchar so that tests such as *p < 0x80 see bytes above 127 as large values even where
    // char is signed.
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    const auto *end = p + data.size();
    while (p < end) {
        // Runs of ASCII are the common case.
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        uint min = 0;
        uint cp = 0;
        // The lead byte sets the sequence length: 110xxxxx has one continuation byte, 1110xxxx two
        // and 11110xxx three. min is the smallest code point that needs that length, which rejects
        // overlong forms. A stray continuation byte (10xxxxxx) or a byte from 0xF8 up falls into
        // the else branch.
        if ((*p & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = *p & 0x07;
        } else {
            return false;
        }
        // The lead byte plus `extra` continuation bytes must fit before end: a three-byte lead
        // with only two bytes left gives end - p = 2 <= 2, so the text is rejected.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Worked example: C3 A9 gives cp = 0x03 from the lead, then (0x03 << 6) | 0x29 = 0xE9,
            // which is at least min 0x80, so the pair is accepted.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// Checks the sizes before qstrnicmp, so neither view is read past its end. Letters compare without
// regard to ASCII case.
bool startsWithCI(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && qstrnicmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool equalsCI(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), b.data(), a.size()) == 0;
}

// A plain scan that tries each start position. It is used only on short parameter text.
bool containsCI(QByteArrayView text, QByteArrayView word)
{
    for (qsizetype i = 0; i + word.size() <= text.size(); ++i) {
        if (qstrnicmp(text.data() + i, word.data(), word.size()) == 0)
            return true;
    }
    return false;
}

// Only a space and a tab count. A physical line that begins with one of them continues the line
// before it.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One physical line at a time, without its end (CRLF, LF or a lone CR).
class LineCursor
{
public:
    // Skips a leading UTF-8 byte order mark. None of its bytes is a letter, so the
    // case-insensitive compare is an exact one here.
    explicit LineCursor(QByteArrayView data) : m_data(data)
    {
        if (startsWithCI(m_data, "\xEF\xBB\xBF"))
            m_pos = 3;
    }
    bool atEnd() const { return m_pos >= m_data.size(); }
    // The next line, without taking it.
    QByteArrayView peek(qsizetype *next) const
    {
        const char *begin = m_data.data() + m_pos;
        const qsizetype left = m_data.size() - m_pos;
        qsizetype len = 0;
        while (len < left && begin[len] != '\n' && begin[len] != '\r')
            ++len;
        // Consumes one line end: a CR, an LF, or a CR followed by an LF. Each ending counts once,
        // so "a\n\nb" gives "a", "" and "b", and "a\r\r\nb" also gives three lines, the second one
        // empty.
        qsizetype after = m_pos + len;
        if (after < m_data.size() && m_data[after] == '\r')
            ++after;
        if (after < m_data.size() && m_data[after] == '\n' && (after == m_pos + len || m_data[after - 1] == '\r'))
            ++after;
        *next = after;
        return QByteArrayView(begin, len);
    }
    QByteArrayView take()
    {
        qsizetype next = 0;
        const QByteArrayView line = peek(&next);
        m_pos = next;
        return line;
    }
    // Only ever given a value that peek() wrote to *next, which keeps m_pos on a line start.
    void skipTo(qsizetype next) { m_pos = next; }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// "[group.]NAME;params:value" split at the first ":" outside double quotes.
struct PropertyLine {
    QByteArrayView name;    // without the group
    QByteArrayView params;  // from the first ";" up to the ":", or empty
    QByteArrayView value;
    bool valid = false;
};

// Quotes toggle `quoted`, so a ";" or ":" inside a quoted parameter value does not split the line.
// nameEnd is the first unquoted ";" or ":", and params runs from there to the ":", so it begins
// with ";" whenever it is not empty. Example: item1.TEL;TYPE="fax,work":+39 051 gives name TEL,
// params ;TYPE="fax,work" and value +39 051. Without an unquoted ":" the result stays invalid,
// with empty fields.
PropertyLine splitProperty(QByteArrayView line)
{
    PropertyLine p;
    qsizetype nameEnd = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ';' || c == ':')) {
            if (nameEnd < 0)
                nameEnd = i;
            if (c == ':') {
                p.params = line.sliced(nameEnd, i - nameEnd);
                p.value = line.sliced(i + 1);
                p.valid = true;
                break;
            }
        }
    }
    if (!p.valid)
        return p;
    QByteArrayView name = line.first(nameEnd);
    // The group prefix ends at the last dot of the name part, e.g. item1.EMAIL -> EMAIL.
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.sliced(dot + 1);
    p.name = name.trimmed();
    return p;
}

// The parameters a reader needs: the types (lower case), the encoding and the character set.
struct Params {
    QList<QByteArray> types;
    bool quotedPrintable = false;
    bool base64 = false;
    QByteArray charset;  // upper case, empty when none is given

    // An exact compare. parseParams stores every type in lower case, so callers pass lower-case
    // names.
    bool hasType(QByteArrayView type) const
    {
        for (const QByteArray &t : types) {
            if (t == type)
                return true;
        }
        return false;
    }
};

// Any other encoding, such as 8BIT, sets neither flag, and the value is then used as it stands.
void addEncoding(Params &p, QByteArrayView value)
{
    if (equalsCI(value, "QUOTED-PRINTABLE"))
        p.quotedPrintable = true;
    else if (equalsCI(value, "B") || equalsCI(value, "BASE64"))
        p.base64 = true;
}

// The loop runs one step past the end (i == text.size()) so that the last parameter is flushed
// too. The leading ";" yields an empty first piece, which is skipped. Example:
// ;TYPE=work,FAX;CHARSET=utf-8 gives the types work and fax and the charset UTF-8.
Params parseParams(QByteArrayView text)
{
    Params p;
    // Split at ";" outside quotes; text begins with ";" when not empty.
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '"')
            quoted = !quoted;
        if (i < text.size() && (quoted || text[i] != ';'))
            continue;
        const QByteArrayView param = text.sliced(start, i - start).trimmed();
        start = i + 1;
        if (param.isEmpty())
            continue;
        const qsizetype eq = param.indexOf('=');
        if (eq < 0) {
            // vCard 2.1 writes bare values: TEL;FAX;WORK, EMAIL;INTERNET, N;QUOTED-PRINTABLE.
            if (equalsCI(param, "QUOTED-PRINTABLE") || equalsCI(param, "BASE64"))
                addEncoding(p, param);
            else
                p.types << param.toByteArray().toLower();
            continue;
        }
        const QByteArrayView key = param.first(eq).trimmed();
        QByteArray value = param.sliced(eq + 1).trimmed().toByteArray();
        // Removing every quote lets TYPE="fax,work" split exactly like TYPE=fax,work.
        value.replace('"', QByteArray());
        if (equalsCI(key, "TYPE")) {
            for (const QByteArray &t : value.split(','))
                p.types << t.trimmed().toLower();
        } else if (equalsCI(key, "ENCODING")) {
            addEncoding(p, value);
        } else if (equalsCI(key, "CHARSET")) {
            p.charset = value.toUpper();
        }
    }
    return p;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "=XX" sequences decoded (soft line breaks are already joined); a stray "=" stays as it is.
QByteArray decodeQuotedPrintable(QByteArrayView text, char marker = '=')
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == marker && i + 2 < text.size()) {
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Everything the reader knows while it reads one file.
class CardReader
{
public:
    explicit CardReader(Charset fileCharset) : m_fileCharset(fileCharset) {}

    // The transfer encoding (quoted-printable or base64) is undone first, and the character set is
    // applied to the bytes this gives. A CHARSET parameter replaces the file-wide guess for this
    // one value. When the bytes are labelled UTF-8 but are not valid UTF-8, they are still read as
    // Windows-1252, so fromUtf8 is only called on valid input.
    QString text(const Params &p, QByteArrayView raw) const
    {
        QByteArray bytes;
        QByteArrayView v = raw;
        if (p.quotedPrintable) {
            bytes = decodeQuotedPrintable(raw);
            v = bytes;
        } else if (p.base64) {
            bytes = QByteArray::fromBase64(raw.toByteArray());
            v = bytes;
        }
        Charset charset = m_fileCharset;
        if (!p.charset.isEmpty()) {
            if (p.charset == "UTF-8" || p.charset == "UTF8")
                charset = Charset::Utf8;
            else if (p.charset == "WINDOWS-1252" || p.charset == "CP1252" || p.charset == "ISO-8859-1"
                     || p.charset == "LATIN1" || p.charset == "US-ASCII")
                charset = Charset::Windows1252;  // the usual reading of these labels
            else
                charset = Charset::Other;
        }
        if (charset == Charset::Other) {
            QStringDecoder decoder(p.charset.constData());
            if (decoder.isValid()) {
                QString s = decoder.decode(v);
                if (!decoder.hasError())
                    return s;
            }
            // The label is unknown to QStringDecoder or the decoding reported an error, so the
            // value is judged by its own bytes.
            charset = isValidUtf8(v) ? Charset::Utf8 : Charset::Windows1252;
        }
        if (charset == Charset::Utf8 && isValidUtf8(v))
            return QString::fromUtf8(v);
        return fromWindows1252(v);
    }

private:
    Charset m_fileCharset;
};

// The components of a structured value (N, ORG): split at ";" not escaped by "\".
QStringList components(const QString &value)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current += c;
            current += value[++i];
        } else if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

// Backslash escapes of vCard 3.0 and 4.0 resolved; line breaks become blanks (a name or number
// is one line).
QString unescape(const QString &value)
{
    if (!value.contains(QLatin1Char('\\')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value.trimmed();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            c = value[++i];
            if (c == QLatin1Char('n') || c == QLatin1Char('N'))
                c = QLatin1Char(' ');
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            c = QLatin1Char(' ');
        }
        out += c;
    }
    return out.simplified();
}

// A telephone value; vCard 4.0 writes it as a URI (VALUE=uri): "tel:+39-051-1234;ext=5" ->
// "+39-051-1234", percent escapes decoded.
QString telUri(const QString &value)
{
    QString v = value.trimmed();
    if (!v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return v;
    v = v.mid(4);
    const qsizetype semicolon = v.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        v.truncate(semicolon);
    if (v.contains(QLatin1Char('%')))
        v = QString::fromUtf8(decodeQuotedPrintable(v.toUtf8(), '%'));
    return v.trimmed();
}

// A card while it is read.
struct CardDraft {
    TOutlookContact contact;
    QString fullName;
    QString organisation;
    int emails = 0;

    // The first value wins; later values for a filled slot are dropped.
    void setFirst(QString &slot, const QString &value)
    {
        if (slot.isEmpty())
            slot = value;
    }

    // Only fax and mobile numbers are kept; other TEL types are ignored. For a fax, "work" is
    // tested before "home", so a fax typed with both goes to the business slot. Example: three
    // TYPE=fax,work numbers go to the business slot, then the other slot, and the third is
    // dropped.
    void addTel(const Params &p, const QString &number)
    {
        if (number.isEmpty())
            return;
        if (p.hasType("fax")) {
            QString *slot = p.hasType("work") ? &contact.BusinessFaxNumber
                : p.hasType("home")          ? &contact.HomeFaxNumber
                                             : &contact.OtherFaxNumber;
            // A second fax of the same kind goes where "other" still has room.
            if (!slot->isEmpty())
                slot = &contact.OtherFaxNumber;
            setFirst(*slot, number);
        } else if (p.hasType("cell") || p.hasType("mobile") || p.hasType("iphone")) {
            setFirst(contact.MobileTelephoneNumber, number);
        }
    }

    // Keeps the first three non-empty addresses in file order. The counter only advances when an
    // address is stored.
    void addEmail(const QString &address)
    {
        if (address.isEmpty())
            return;
        QString *addresses[] = {&contact.Email1Address, &contact.Email2Address, &contact.Email3Address};
        if (emails < 3)
            *addresses[emails++] = address;
    }

    // A card without N falls back to FN, then to ORG, as its last name. It is called both at
    // END:VCARD and when a BEGIN opens a new card inside an open one.
    TOutlookContact finish()
    {
        if (contact.LastName.isEmpty() && contact.FirstName.isEmpty())
            contact.LastName = !fullName.isEmpty() ? fullName : organisation;
        return contact;
    }
};

} // namespace

// Example: LastName Rossi and FirstName Anna give "Rossi Anna". With only a first name, the
// leading blank is trimmed away.
QString TOutlookContact::DisplayName() const
{
    const QString name = (LastName + QLatin1Char(' ') + FirstName).trimmed();
    if (!name.isEmpty())
        return name;
    const QStringList numbers = Numbers();
    return numbers.isEmpty() ? QString() : numbers.first();
}

QStringList TOutlookContact::Numbers() const
{
    QStringList out;
    for (const QString *v : {&BusinessFaxNumber, &HomeFaxNumber, &OtherFaxNumber, &Email1Address, &Email2Address,
                             &Email3Address, &MobileTelephoneNumber}) {
        if (!v->isEmpty())
            out << *v;
    }
    return out;
}

// Works in two passes over the same cursor: one to check that the text opens with BEGIN:VCARD,
// then one to read the cards line by line. Each property is unfolded into `logical` before it is
// parsed.
VCardReadResult TOutlookConnect::ReadVCards(QByteArrayView data, int maxContacts)
{
    VCardReadResult result;
    LineCursor lines(data);

    // The first line with text must open a card.
    while (!lines.atEnd()) {
        qsizetype next = 0;
        const QByteArrayView line = lines.peek(&next).trimmed();
        if (!line.isEmpty()) {
            const PropertyLine p = splitProperty(line);
            result.isVCard = p.valid && equalsCI(p.name, "BEGIN") && equalsCI(p.value.trimmed(), "VCARD");
            break;
        }
        lines.skipTo(next);
    }
    if (!result.isVCard)
        return result;

    // Legacy exports in Windows-1252 are told by bytes that are not UTF-8 anywhere in the file;
    // a CHARSET parameter still wins for its own value.
    const CardReader reader(isValidUtf8(data) ? Charset::Utf8 : Charset::Windows1252);
    bool inCard = false;
    CardDraft card;
    QByteArray logical;

    while (!lines.atEnd()) {
        const QByteArrayView first = lines.take();
        if (first.isEmpty() || isBlank(first[0]))
            continue;  // a blank line, or the rest of a property that was not kept
        const PropertyLine head = splitProperty(first);
        const QByteArrayView name = head.name;
        // Outside a card only BEGIN is of interest, so any property between cards is skipped.
        const bool wanted = inCard
            ? (equalsCI(name, "N") || equalsCI(name, "FN") || equalsCI(name, "ORG") || equalsCI(name, "TEL")
               || equalsCI(name, "EMAIL") || equalsCI(name, "END") || equalsCI(name, "BEGIN"))
            : equalsCI(name, "BEGIN");
        // A quoted-printable value continues on the next line after a trailing "=" (soft break).
        const bool quotedPrintable = head.valid && containsCI(head.params, "QUOTED-PRINTABLE");

        // Unfold: a line that begins with a blank or a tab continues the one before.
        logical.clear();
        // An unwanted property is still unfolded, so that its continuation lines are consumed, but
        // nothing of it is copied. A long PHOTO value is therefore never buffered.
        if (wanted)
            logical.append(first.data(), std::min(first.size(), MaxLogicalLine));
        bool endsWithEquals = first.endsWith('=');
        while (!lines.atEnd()) {
            qsizetype next = 0;
            const QByteArrayView line = lines.peek(&next);
            QByteArrayView piece;
            if (!line.isEmpty() && isBlank(line[0])) {
                piece = line.sliced(1);
            } else if (quotedPrintable && endsWithEquals) {
                if (wanted && logical.endsWith('='))
                    logical.chop(1);
                piece = line;
            } else {
                break;
            }
            lines.skipTo(next);
            endsWithEquals = piece.endsWith('=');
            // logical never grows past MaxLogicalLine. Pieces beyond the limit are still consumed,
            // but they are not stored.
            if (wanted && logical.size() < MaxLogicalLine)
                logical.append(piece.data(), std::min(piece.size(), MaxLogicalLine - logical.size()));
        }
        if (!wanted)
            continue;

        // Split again because unfolding may have added text to the params or to the value.
        const PropertyLine p = splitProperty(logical);
        if (!p.valid)
            continue;
        if (equalsCI(p.name, "BEGIN")) {
            if (!equalsCI(p.value.trimmed(), "VCARD"))
                continue;
            // A card opened inside another (a missing END) ends the one before.
            if (inCard)
                result.contacts << card.finish();
            // Checked only when a new card opens. With maxContacts 2 and three cards, the third
            // BEGIN finds 2 contacts, sets limited and stops, so a file with exactly maxContacts
            // cards is not marked limited. inCard is cleared so the stop is not reported as
            // truncation.
            if (result.contacts.size() >= maxContacts) {
                result.limited = true;
                inCard = false;
                break;
            }
            card = CardDraft();
            inCard = true;
            continue;
        }
        if (equalsCI(p.name, "END")) {
            if (equalsCI(p.value.trimmed(), "VCARD")) {
                result.contacts << card.finish();
                inCard = false;
            }
            continue;
        }
        // Parameters are parsed only for the properties that are kept.
        const Params params = parseParams(p.params);
        const QString value = reader.text(params, p.value);
        if (equalsCI(p.name, "N")) {
            const QStringList parts = components(value);
            card.contact.LastName = unescape(parts.value(0));
            card.contact.FirstName = unescape(parts.value(1));
        } else if (equalsCI(p.name, "FN")) {
            card.fullName = unescape(value);
        } else if (equalsCI(p.name, "ORG")) {
            // Only the first component is used; later components of ORG are dropped.
            card.organisation = unescape(components(value).value(0));
        } else if (equalsCI(p.name, "TEL")) {
            // Escapes are resolved before the tel: scheme and its parameters are stripped.
            card.addTel(params, telUri(unescape(value)));
        } else if (equalsCI(p.name, "EMAIL")) {
            card.addEmail(unescape(value));
        }
    }
    // A card still open at the end has no END:VCARD. It is not added to the list.
    if (inCard)
        result.truncated = true;
    if (result.contacts.size() > maxContacts) {
        result.contacts.resize(maxContacts);
        result.limited = true;
    }
    return result;
}

TOutlookConnect::TOutlookConnect(QObject *parent) : QObject(parent) {}

// SetConnected(false) does nothing when the component is not connected; otherwise it clears the
// contacts and emits OnDisConnect.
TOutlookConnect::~TOutlookConnect()
{
    SetConnected(false);
}

// Returns false so that callers can write return fail(...). m_connected is left as it was.
bool TOutlookConnect::fail(const QString &reason)
{
    m_error.message = RegistrationFailed;
    m_error.detail = m_file + QStringLiteral(": ") + reason;
    return false;
}

// Setting the current state again returns true without reading the file again, so a reload needs a
// disconnect first. A disconnect clears the contacts and warnings but keeps m_error.
bool TOutlookConnect::SetConnected(bool connected)
{
    if (connected == m_connected)
        return true;
    if (!connected) {
        m_contacts.clear();
        m_warnings.clear();
        m_connected = false;
        emit OnDisConnect();
        return true;
    }
    m_error = {};
    m_warnings.clear();
    QFile file(m_file);
    // isFile() also rejects a directory or a path that does not exist.
    if (m_file.isEmpty() || !QFileInfo(m_file).isFile())
        return fail(QString::fromUtf8("il file dei contatti non esiste"));
    if (file.size() > MaxFileSize)
        return fail(QString::fromUtf8("il file dei contatti è troppo grande (più di 512 MB)"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QString::fromUtf8("il file dei contatti non può essere letto (") + file.errorString()
                    + QLatin1Char(')'));
    VCardReadResult read;
    // An empty file leaves `read` at its defaults, so it fails as not being a vCard file.
    if (file.size() > 0) {
        // The map is read page by page as the reader goes: only the contacts stay in memory.
        uchar *mapped = file.map(0, file.size());
        if (mapped) {
            read = ReadVCards(QByteArrayView(reinterpret_cast<const char *>(mapped), file.size()));
            // Unmapped only after ReadVCards returns, because its views point into the mapping.
            // The contacts hold decoded QStrings.
            file.unmap(mapped);
        } else {
            // The size was already checked against MaxFileSize, so this reads the whole file.
            read = ReadVCards(file.read(MaxFileSize));
        }
    }
    if (!read.isVCard)
        return fail(QString::fromUtf8("il file non è un file vCard (.vcf)"));
    m_contacts = std::move(read.contacts);
    if (read.truncated)
        m_warnings << TruncatedWarning;
    if (read.limited)
        m_warnings << LimitedWarning;
    m_connected = true;
    emit OnConnect();
    return true;
}

qddb::LookupValue<int> TOutlookConnect::ContactCount() const
{
    qddb::LookupValue<int> out;
    if (!m_connected)
        out.message = NoConnection;
    else
        out.value = int(m_contacts.size());
    return out;
}

// Positions count from 1: position 1 is m_contacts[0]. Anything outside 1..size gives
// CannotImportItem with the position and the count in the detail.
qddb::LookupValue<TOutlookContact> TOutlookConnect::Contact(int position) const
{
    qddb::LookupValue<TOutlookContact> out;
    if (!m_connected) {
        out.message = NoConnection;
    } else if (position < 1 || position > m_contacts.size()) {
        out.message = CannotImportItem;
        out.detail = QStringLiteral("no contact at position %1 of %2").arg(position).arg(m_contacts.size());
    } else {
        out.value = m_contacts.at(position - 1);
    }
    return out;
}

QString TOutlookConnect::DefaultFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("qdmx/contacts.vcf"));
}

// "~" alone gives the home folder itself, because mid(2) of "~" is empty; "~/a.vcf" gives
// home/a.vcf. Any other value is resolved against workDir, and an absolute path is kept as it is.
QString TOutlookConnect::FileFromSettings(const qdcore::LocalSettings &settings, const QString &workDir)
{
    const QString value = settings.Value(qdcore::LocalSettings::KeyVCard).trimmed();
    if (value.isEmpty())
        return DefaultFile();
    if (value == QLatin1String("~") || value.startsWith(QLatin1String("~/")))
        return QDir::home().filePath(value.mid(2));
    return QDir(workDir).absoluteFilePath(value);
}
