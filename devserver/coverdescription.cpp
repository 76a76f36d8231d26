/*
 * Turns the bytes of a cover description into a CoverDescription, refusing anything malformed or
 * past a coverlimits bound. parseCoverDescription checks the size, empties out and runs a Reader
 * over the children of the FAXcover root. ImgType must say TIF, and Img is decoded once. Each Font
 * or Variabile is flattened by children() into name/text pairs that font() and field() check and
 * append. Unknown elements are skipped and Filler entries are dropped. Each refusal puts an
 * Italian reason in *error and may leave out partly filled.
 */
#include "coverdescription.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>

namespace qdserver {

namespace {

using namespace coverlimits;

// A Font or Variabile with this name is a placeholder: it is read and its shape checked, but it
// adds nothing to the description.
const QString Filler = QStringLiteral("Filler");

// Base64 text of at most maxBytes once decoded; characters outside the alphabet are skipped.
bool decodeBase64(const QString &text, qint64 maxBytes, QByteArray &out)
{
    // Cheap bound before decoding: every four alphabet characters give at most three bytes, so
    // text much longer than maxBytes * 4 / 3 is refused before any decoding. The slack of 3 covers
    // the rounding down, and the exact limit is checked on the result.
    if (qint64(text.size()) / 4 * 3 > maxBytes + 3)
        return false;
    out = QByteArray::fromBase64(text.toLatin1());
    return !out.isEmpty() && out.size() <= maxBytes;
}

// A decimal number written with "," or "." as the separator.
bool number(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    // NaN is refused here because it would pass the callers' < 0 and > 1 range checks.
    return ok && std::isfinite(value);
}

bool integer(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok && value >= low && value <= high;
}

class Reader {
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    bool read(CoverDescription &out, QString *error)
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("FAXcover"))
            return m_xml.hasError() ? invalid(error) : fail(error, QStringLiteral("non è una descrizione di copertina"));
        // Exactly one Img is allowed: a second one fails at once, and none at all fails after the
        // loop.
        bool haveImage = false;
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("ImgType")) {
                const QString type = m_xml.readElementText().trimmed();
                if (type.compare(QLatin1String("TIF"), Qt::CaseInsensitive) != 0)
                    return fail(error, QStringLiteral("tipo immagine non gestito: ") + type.left(10));
            } else if (name == QLatin1String("Img")) {
                const QString text = m_xml.readElementText();
                // A nested element or broken markup inside Img ends the loop, so it is reported as
                // invalid XML with its line, not as a missing image.
                if (m_xml.hasError())
                    break;
                if (haveImage || !decodeBase64(text, MaxImageBytes, out.image))
                    return fail(error, QStringLiteral("immagine assente o troppo grande"));
                haveImage = true;
            } else if (name == QLatin1String("Font")) {
                if (!font(out, error))
                    return false;
            } else if (name == QLatin1String("Variabile")) {
                if (!field(out, error))
                    return false;
            } else {
                m_xml.skipCurrentElement();
            }
            if (m_xml.hasError())
                break;
        }
        if (m_xml.hasError())
            return invalid(error);
        if (!haveImage)
            return fail(error, QStringLiteral("immagine assente"));
        return true;
    }

private:
    // The children of the current element as name -> text; false on a nested element.
    bool children(QList<QPair<QString, QString>> &out)
    {
        // ErrorOnUnexpectedElement turns any grandchild into a reader error. The count is checked
        // before appending, so 21 pairs are kept and a 22nd child fails. Repeated names are kept
        // in order.
        while (m_xml.readNextStartElement()) {
            const QString name = m_xml.name().toString();
            const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError() || out.size() > 20)
                return false;
            out.append({name, text});
        }
        return !m_xml.hasError();
    }

    // The first pair with that exact name wins; a missing name gives a null QString, which callers
    // treat as empty text.
    static QString child(const QList<QPair<QString, QString>> &list, const char *name)
    {
        for (const auto &c : list)
            if (c.first == QLatin1String(name))
                return c.second;
        return {};
    }

    bool font(CoverDescription &out, QString *error)
    {
        QList<QPair<QString, QString>> c;
        if (!children(c))
            return fail(error, QStringLiteral("elemento Font non valido"));
        const QString face = child(c, "FontName").trimmed();
        const QString file = child(c, "FontFile");
        if (face == Filler || (face.isEmpty() && file.trimmed() == Filler))
            return true;
        if (face.isEmpty() || face.size() > MaxNameLength)
            return fail(error, QStringLiteral("nome del carattere non valido"));
        // The count is checked before decoding, so a ninth font is refused without its file being
        // decoded. Repeated face names are not refused, and fontFile() then returns the first.
        if (out.fonts.size() >= MaxFonts)
            return fail(error, QStringLiteral("troppi caratteri (massimo %1)").arg(MaxFonts));
        QByteArray data;
        if (!decodeBase64(file, MaxFontBytes, data))
            return fail(error, QStringLiteral("file del carattere \"%1\" assente o troppo grande").arg(face));
        out.fonts.append({face, data});
        return true;
    }

    bool field(CoverDescription &out, QString *error)
    {
        QList<QPair<QString, QString>> c;
        if (!children(c))
            return fail(error, QStringLiteral("elemento Variabile non valido"));
        CoverField f;
        f.name = child(c, "Name").trimmed();
        if (f.name == Filler)
            return true;
        if (f.name.isEmpty() || f.name.size() > MaxNameLength)
            return fail(error, QStringLiteral("variabile senza nome"));
        if (out.fields.size() >= MaxFields)
            return fail(error, QStringLiteral("troppe variabili (massimo %1)").arg(MaxFields));
        const QString bad = QStringLiteral("variabile %1: ").arg(f.name);
        // The face is cut, not refused, and need not match any Font entry; the renderer then looks
        // for a system face of that name.
        f.font = child(c, "Font").trimmed().left(MaxNameLength);
        if (!integer(child(c, "FontSize"), 1, MaxFontSize, f.fontSize))
            return fail(error, bad + QStringLiteral("dimensione del carattere non valida"));
        if (!integer(child(c, "Length"), 1, MaxLength, f.length))
            return fail(error, bad + QStringLiteral("numero di caratteri non valido"));
        if (!number(child(c, "PosX"), f.posX) || f.posX < 0 || f.posX > 1)
            return fail(error, bad + QStringLiteral("posizione orizzontale non valida"));
        if (!number(child(c, "PosY"), f.posY) || f.posY < 0 || f.posY > 1)
            return fail(error, bad + QStringLiteral("posizione verticale non valida"));
        const QString inter = child(c, "Inter");
        if (!inter.isEmpty() && !integer(inter, 0, MaxInter, f.inter))
            return fail(error, bad + QStringLiteral("interlinea non valida"));
        // Only the exact text S, after trimming, turns a style on; anything else, absent included,
        // leaves it off.
        f.bold = child(c, "Bold").trimmed() == QLatin1String("S");
        f.italic = child(c, "Italic").trimmed() == QLatin1String("S");
        f.underline = child(c, "Underline").trimmed() == QLatin1String("S");
        // Names that are not comment lines give 0 and pass; "Comment31" or "CommentX" (which gives
        // -1) fail.
        const int line = commentLine(f.name);
        if (line < 0 || line > MaxCommentLines)
            return fail(error, bad + QStringLiteral("riga di commento oltre %1").arg(MaxCommentLines));
        out.fields.append(f);
        return true;
    }

    bool invalid(QString *error) const
    {
        return fail(error, QStringLiteral("XML non valido (riga %1)").arg(m_xml.lineNumber()));
    }

    static bool fail(QString *error, const QString &why)
    {
        *error = why;
        return false;
    }

    QXmlStreamReader m_xml;
};

} // namespace

const QByteArray *CoverDescription::fontFile(const QString &face) const
{
    for (const auto &f : fonts)
        if (f.first == face)
            return &f.second;
    return nullptr;
}

// Strips the seven letters of "Comment" and parses the rest: "Comment12" gives 12, while
// "Comment0" or "Commentx" give -1.
int commentLine(const QString &fieldName)
{
    if (!fieldName.startsWith(QLatin1String("Comment")))
        return 0;
    const QString n = fieldName.mid(7);
    if (n.isEmpty())
        return 1;
    bool ok = false;
    const int line = n.toInt(&ok);
    return ok && line >= 1 ? line : -1;
}

bool parseCoverDescription(const QByteArray &xml, CoverDescription &out, QString *error)
{
    // The size is checked before any parsing, and out is emptied only after it passes, so a
    // refused oversize document leaves out untouched.
    if (xml.size() > MaxDescriptionBytes) {
        *error = QStringLiteral("descrizione della copertina troppo grande");
        return false;
    }
    out = {};
    return Reader(xml).read(out, error);
}

} // namespace qdserver
