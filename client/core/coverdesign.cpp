/*
 * Keeps a cover page design as a set of text fields numbered from 1, each placed or not over a
 * background image, and turns it into and back from an ISO-8859-1 XML description. Writing embeds
 * the image and the font file of each face in use as base64. It gives each placed field its left
 * edge and bottom edge as fractions of the cover area, and the comment field gets one element per
 * line. Reading rebuilds a default design, places fields from the elements, grows the comment by
 * one line per further comment element and extracts the TIFF image. Loading and writing go through
 * temporary files from qdutil.
 */
#include "coverdesign.h"

#include "fontfile.h"
#include "tempfiles.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>

namespace qdcore {

// Static facts of each field, indexed by number minus one. The number in each entry must match its
// position, since CoverVariableOf relies on it.
const std::array<CoverVariableInfo, CoverVariableCount> CoverVariables = {{
    {1, "Oggetto", "Object", "Oggetto", "Oggetto", "pOgg", "bOgg", 0xFF0000},
    {2, "Alla C.A.", "Dest", "Alla C.A.", "Destinatario", "pDes", "bDes", 0x00FF00},
    {3, "Reparto", "Branch", "Reparto", "Reparto des.", "pRepDes", "bRepDes", 0x800080},
    {4, "Mittente", "From", "Mittente", "Mittente", "pMit", "bMit", 0xFFFF00},
    {5, "Reparto mitt.", "FromBranch", "Reparto mitt.", "Reparto mitt.", "pRepMit", "bRepMit", 0x800000},
    {6, "Data e ora", "Time", "Data e ora", "Data e ora", "pDao", "bDao", 0x0000FF},
    {7, "Pagine", "Pages", "Pagine", "Pagine", "pPag", "bPag", 0x00FFFF},
    {8, "Commento", "Comment", "Commento", "Righe commento", "pCom", "bCom", 0xFF00FF},
    // The classic desktop background colour.
    {9, "Verso", "Type", "Verso", "Righe commento", "pVer", "bVer", 0x3A6EA5},
    {10, "Destinatario", "Ext", "Destinatario", "Esterno", "pExt", "bExt", 0x008080},
    {11, "Identificativo fax", "FaxNum", "Identificativo fax", "Identificativo fax", "pID", "bID", 0x808000},
}};

const std::array<int, CoverVariableCount> CoverButtonOrder = {10, 1, 11, 2, 3, 4, 5, 6, 7, 8, 9};

// Numbers run from 1 to CoverVariableCount; any other number indexes outside the table.
const CoverVariableInfo &CoverVariableOf(int number)
{
    return CoverVariables[size_t(number - 1)];
}

// The first of DefaultCoverFace, Liberation Sans and DejaVu Sans for which GetFontFile finds a
// file. When none is found it returns DefaultCoverFace, even without a file.
QString InstalledCoverFace()
{
    for (const QString &face : {DefaultCoverFace, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")})
        if (!GetFontFile(face).isEmpty())
            return face;
    return DefaultCoverFace;
}

// Integer arithmetic: 30 characters at size 12 give 30 * 12 / 3 = 120.
int CoverMarkerWidth(int characters, int fontSize)
{
    return characters * fontSize / 3;
}

// Truncating division: size 12 gives 2 + 5 = 7, and size 9 gives 0 + 5 = 5.
int CoverLineHeight(int fontSize)
{
    return (fontSize - 8) / 2 + 5;
}

// The lines plus the gaps between them: 3 lines at size 12 with interline 2 give 3 * 7 + 2 * 2 =
// 25.
int CoverMarkerHeight(int lines, int fontSize, int interline)
{
    return lines * CoverLineHeight(fontSize) + interline * (lines - 1);
}

// Restores the defaults of a fresh CoverVariable, then sets caption and name from the table and
// the font to the given face. Width follows the default characters and size, and height is lines *
// 6.
void CoverVariable::reset(int number, const QString &face)
{
    const CoverVariableInfo &info = CoverVariableOf(number);
    *this = CoverVariable();
    caption = QString::fromUtf8(info.caption);
    name = QString::fromUtf8(info.name);
    fontName = face;
    width = CoverMarkerWidth(characters, fontSize);
    height = lines * 6;
}

// Recomputes both extents from characters, fontSize, lines and interline; call it after changing
// any of them.
void CoverVariable::resize()
{
    width = CoverMarkerWidth(characters, fontSize);
    height = CoverMarkerHeight(lines, fontSize, interline);
}

CoverDesign::CoverDesign(const QString &face)
{
    for (int n = 1; n <= CoverVariableCount; ++n)
        variable(n).reset(n, face);
}

bool CoverDesign::anyPlaced() const
{
    for (const CoverVariable &v : variables)
        if (v.placed)
            return true;
    return false;
}

// Faces of placed fields only, each once, in field order; these are the fonts
// BuildCoverDescription embeds.
QStringList CoverDesign::fontNames() const
{
    QStringList names;
    for (const CoverVariable &v : variables)
        if (v.placed && !names.contains(v.fontName))
            names << v.fontName;
    return names;
}

// ---- Base64 ------------------------------------------------------------------------------------

namespace {

// The 64 symbols of standard base64; the decoder handles "=" apart.
bool inAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

// One unbroken text, without line breaks (encoding in blocks of a multiple of three bytes, as
// other writers of the format do, gives the same text).
QByteArray EncodeCoverBase64(const QByteArray &data)
{
    return data.toBase64();
}

// Characters outside the alphabet, such as line breaks and blanks, are skipped, and an alphabet
// character after any "=" refuses the text. data is changed only on success.
bool DecodeCoverBase64(const QByteArray &text, QByteArray &data)
{
    QByteArray clean;
    clean.reserve(text.size());
    int padding = 0;
    for (const char c : text) {
        if (c == '=')
            ++padding;
        else if (inAlphabet(c)) {
            if (padding > 0)
                return false;   // text after the padding
            clean += c;
        }
    }
    // Whole groups of four: the padding makes up what the last group lacks.
    if (padding > 2 || (clean.size() + padding) % 4 != 0 || (padding > 0 && clean.size() % 4 == 0))
        return false;
    // "QUI=" has 3 alphabet characters and 1 padding, 4 in all, so it passes the checks above and
    // is decoded here; any decoding error Qt still reports refuses the text.
    const auto decoded = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors
                                                                   | QByteArray::OmitTrailingEquals);
    if (!decoded)
        return false;
    data = *decoded;
    return true;
}

// ---- Writing -----------------------------------------------------------------------------------

namespace {

// Text of the placeholder Font and Variabile elements written ahead of the real ones; the reader
// skips a Variabile with this name.
const char *const Filler = "Filler";

// Text content in ISO-8859-1: markup characters and anything outside Latin-1 as references.
QByteArray latin1Text(const QString &text)
{
    // "A&B" gives "A&amp;B", a newline gives "&#10;" and "€" (U+20AC) gives "&#8364;"; a tab is
    // kept as it is.
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&')
            out += "&amp;";
        else if (u == '<')
            out += "&lt;";
        else if (u == '>')
            out += "&gt;";
        else if (u > 0xFF || (u < 0x20 && u != '\t'))
            out += "&#" + QByteArray::number(int(u)) + ';';
        else
            out += char(u);
    }
    return out;
}

QByteArray element(const char *name, const QByteArray &content)
{
    return QByteArray("<") + name + '>' + content + "</" + name + '>';
}

// A fraction with up to 15 significant digits and the separator of the user's locale.
QByteArray fraction(double value)
{
    // Written in C format, then the point is swapped for the locale's separator: 0.25 becomes
    // "0,25" in a comma locale. toFraction reads either separator back.
    QString text = QLocale::c().toString(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return latin1Text(text);
}

QByteArray mark(bool on)
{
    return on ? "S" : "N";
}

// PosX is the left edge over CoverAreaWidth; the caller gives posY. Inter is 0 for a single-line
// field.
QByteArray fieldElement(const CoverVariable &v, const QString &name, double posY)
{
    return "  <Variabile>" + element("Name", latin1Text(name)) + element("Font", latin1Text(v.fontName))
           + element("FontSize", QByteArray::number(v.fontSize)) + element("Length", QByteArray::number(v.characters))
           + element("PosX", fraction(double(v.left) / CoverAreaWidth)) + element("PosY", fraction(posY))
           + element("Bold", mark(v.bold)) + element("Italic", mark(v.italic))
           + element("Underline", mark(v.underline))
           + element("Inter", QByteArray::number(v.lines > 1 ? v.interline : 0))
           + "</Variabile>\n";
}

// True only when the file opened and was read without error. An empty file also returns true, so
// callers test for empty bytes themselves.
bool readWhole(const QString &path, QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return f.error() == QFile::NoError;
}

} // namespace

// Builds the whole document in memory; document is set only when every font file is found and
// read.
bool BuildCoverDescription(const CoverDesign &design, const QByteArray &image, QByteArray &document, QString *error,
                           const FontFileLookup &fontFile)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<FAXcover>\n";
    xml += "  " + element("ImgType", "TIF") + '\n';
    xml += "  " + element("Img", EncodeCoverBase64(image)) + '\n';
    // A placeholder Font element comes first, then one real Font for each face in use.
    xml += "  <Font>" + element("FontName", Filler) + element("FontFile", Filler) + "</Font>\n";
    for (const QString &face : design.fontNames()) {
        // A given fontFile lookup replaces GetFontFile.
        const QString path = fontFile ? fontFile(face) : GetFontFile(face);
        QByteArray bytes;
        // A face without a path, or whose file is unreadable or empty, stops the build with its
        // name in *error.
        if (path.isEmpty() || !readWhole(path, bytes) || bytes.isEmpty()) {
            *error = path.isEmpty() ? QStringLiteral("File del carattere \"%1\" non trovato").arg(face)
                                    : QStringLiteral("File del carattere \"%1\" non leggibile: %2").arg(face, path);
            return false;
        }
        xml += "  <Font>" + element("FontName", latin1Text(face)) + element("FontFile", EncodeCoverBase64(bytes))
               + "</Font>\n";
    }
    xml += "  <Variabile>";
    for (const char *child : {"Name", "Font", "FontSize", "Length", "PosX", "PosY", "Bold", "Italic", "Underline"})
        xml += element(child, Filler);
    xml += "</Variabile>\n";
    // Placed fields follow in number order; PosY is the bottom of the marker over CoverAreaHeight.
    for (int n = 1; n <= CoverVariableCount; ++n) {
        const CoverVariable &v = design.variable(n);
        if (!v.placed)
            continue;
        if (n != CommentVariable) {
            xml += fieldElement(v, v.name, double(v.top + v.height) / CoverAreaHeight);
            continue;
        }
        // One element per comment line, each at the bottom of its line.
        const double lineHeight = double(v.height - (v.lines - 1) * v.interline) / v.lines;
        // lineHeight is the marker height less the gaps, shared out over the lines. Height 40, 3
        // lines and interline 5 give (40 - 10) / 3 = 10, so the lines end at top + 10, top + 25
        // and top + 40, named with "1", "2" and "3" appended.
        for (int line = 1; line <= v.lines; ++line)
            xml += fieldElement(v, v.name + QString::number(line),
                                (v.top + line * lineHeight + (line - 1) * v.interline) / CoverAreaHeight);
    }
    xml += "</FAXcover>\n";
    document = xml;
    return true;
}

// Reads the background image, builds the description and writes it into a new temporary .xml file.
// path is set only on success, and on a write failure the temporary file is discarded.
bool WriteCoverDescription(const CoverDesign &design, const QString &imagePath, QString &path, QString *error,
                           const FontFileLookup &fontFile)
{
    QByteArray image, document;
    // An empty image counts as unreadable.
    if (!readWhole(imagePath, image) || image.isEmpty()) {
        *error = QStringLiteral("Immagine di sfondo non leggibile: %1").arg(imagePath);
        return false;
    }
    if (!BuildCoverDescription(design, image, document, error, fontFile))
        return false;
    const QString target = qdutil::MakeTempFile(QStringLiteral("xml"), QStringLiteral("xml"));
    QFile out(target);
    if (target.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(document) != document.size() || !out.flush()) {
        *error = QStringLiteral("Impossibile scrivere la descrizione della copertina");
        if (!target.isEmpty())
            qdutil::DiscardTempFile(target);
        return false;
    }
    path = target;
    return true;
}

// ---- Reading -----------------------------------------------------------------------------------

namespace {

// The four-byte TIFF and BigTIFF signatures, little-endian ("II") and big-endian ("MM").
bool isTiffHeader(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("II*\0")) || bytes.startsWith(QByteArrayLiteral("MM\0*"))
           || bytes.startsWith(QByteArrayLiteral("II+\0")) || bytes.startsWith(QByteArrayLiteral("MM\0+"));
}

// Surrounding blanks are allowed. Values outside low..high are refused, and value is then left
// unchanged.
bool toInteger(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    value = v;
    return true;
}

// Accepts a comma or a point as separator, so the locale form that fraction writes reads back.
// Values must be finite and within -1..2.
bool toFraction(const QString &text, double &value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok || !std::isfinite(v) || v < -1 || v > 2)
        return false;
    value = v;
    return true;
}

// The number of the field a name stands for; 0 when none.
int variableNumber(const QString &name)
{
    // Any name holding "Comment" is the comment field, so the line elements "Comment1", "Comment2"
    // and so on all map to it.
    if (name.contains(QLatin1String("Comment")))
        return CommentVariable;
    for (const CoverVariableInfo &info : CoverVariables)
        if (name == QLatin1String(info.name))
            return info.number;
    return 0;
}

// Raw texts of one Variabile's children; a null string means the child was absent.
struct Field {
    QString name, font, fontSize, length, posX, posY, bold, italic, underline, inter;
};

class Reader {
public:
    explicit Reader(const QByteArray &document) : m_xml(document) {}

    // The root must be FAXcover. Only the first Img is decoded, and it must be valid base64
    // holding a TIFF header; later Img elements and unknown children are skipped. Each Variabile
    // other than the placeholder is placed as it comes.
    bool read(CoverDesign &design, QByteArray &image, QString *error)
    {
        if (!m_xml.readNextStartElement())
            return malformed(error);
        if (m_xml.name() != QLatin1String("FAXcover"))
            return fail(error, QStringLiteral("il documento non è una descrizione di copertina"));
        bool haveImage = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("Img") && !haveImage) {
                const QString text = m_xml.readElementText();
                if (m_xml.hasError())
                    return malformed(error);
                if (!DecodeCoverBase64(text.toLatin1(), image))
                    return fail(error, QStringLiteral("l'immagine (Img) non è codificata correttamente in base64"));
                if (!isTiffHeader(image))
                    return fail(error, QStringLiteral("l'immagine (Img) non è un file TIFF"));
                haveImage = true;
            } else if (m_xml.name() == QLatin1String("Variabile")) {
                Field f;
                if (!readField(f))
                    return malformed(error);
                if (f.name.trimmed() != QLatin1String("Filler") && !place(design, f, error))
                    return false;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // The end of the root must be there too: a cut document is refused.
        m_xml.readNext();
        // Reading on to the end also catches a bad tail after the root.
        while (!m_xml.atEnd() && !m_xml.hasError())
            m_xml.readNext();
        if (m_xml.hasError())
            return malformed(error);
        // A document without an image is refused even when its fields were read.
        if (!haveImage)
            return fail(error, QStringLiteral("manca l'immagine (Img)"));
        return true;
    }

private:
    // Reads the children of one Variabile, keeping their text only; elements nested inside a child
    // are skipped.
    bool readField(Field &f)
    {
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            const QString text = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (m_xml.hasError())
                return false;
            // Children with other names get no slot and are ignored. An empty child is stored as
            // "" rather than null, so a later duplicate still cannot replace it.
            QString *slot = name == QLatin1String("Name")        ? &f.name
                            : name == QLatin1String("Font")      ? &f.font
                            : name == QLatin1String("FontSize")  ? &f.fontSize
                            : name == QLatin1String("Length")    ? &f.length
                            : name == QLatin1String("PosX")      ? &f.posX
                            : name == QLatin1String("PosY")      ? &f.posY
                            : name == QLatin1String("Bold")      ? &f.bold
                            : name == QLatin1String("Italic")    ? &f.italic
                            : name == QLatin1String("Underline") ? &f.underline
                            : name == QLatin1String("Inter")     ? &f.inter
                                                                 : nullptr;
            // The first of each kind counts.
            if (slot && slot->isNull())
                *slot = text.isNull() ? QStringLiteral("") : text;
        }
        return !m_xml.hasError();
    }

    // The first element for a field sets it; an unknown name is accepted and ignored.
    bool place(CoverDesign &design, const Field &f, QString *error)
    {
        const int number = variableNumber(f.name.trimmed());
        if (number == 0)
            return true;   // a field this editor does not know
        CoverVariable &v = design.variable(number);
        // A repeat of a non-comment field, or a comment line past MaxLines, changes nothing.
        if (v.placed) {
            // A further comment line: one line more.
            if (number == CommentVariable && v.lines < MaxLines) {
                ++v.lines;
                v.resize();
            }
            return true;
        }
        const QString bad = QStringLiteral("valore non valido nella variabile %1: ").arg(f.name.trimmed());
        int fontSize = 0, characters = 0, interline = 0;
        double posX = 0, posY = 0;
        // FontSize must be 1..999 and Length 1..MaxCharacters. A missing child is a null string
        // and fails here.
        if (!toInteger(f.fontSize, 1, 999, fontSize))
            return fail(error, bad + QStringLiteral("FontSize"));
        if (!toInteger(f.length, 1, MaxCharacters, characters))
            return fail(error, bad + QStringLiteral("Length"));
        // Inter is optional: absent or blank leaves 0; otherwise it must lie within
        // MinInterline..MaxInterline.
        if (!f.inter.isNull() && !f.inter.trimmed().isEmpty() && !toInteger(f.inter, MinInterline, MaxInterline, interline))
            return fail(error, bad + QStringLiteral("Inter"));
        if (!toFraction(f.posX, posX))
            return fail(error, bad + QStringLiteral("PosX"));
        if (!toFraction(f.posY, posY))
            return fail(error, bad + QStringLiteral("PosY"));
        v.placed = true;
        v.fontName = f.font.trimmed();
        v.fontSize = fontSize;
        // A short Length is raised to MinCharacters rather than refused.
        v.characters = std::max(characters, MinCharacters);
        v.interline = interline;
        // Only "S" means on; any other text, or none, means off.
        v.bold = f.bold.trimmed() == QLatin1String("S");
        v.italic = f.italic.trimmed() == QLatin1String("S");
        v.underline = f.underline.trimmed() == QLatin1String("S");
        v.lines = 1;
        v.resize();
        // PosY marks the bottom of the first line: posY 0.5 over an area 1000 high with height 7
        // gives top 500 - 7 = 493. Later comment lines grow the marker downward from that top.
        v.left = int(std::lround(posX * CoverAreaWidth));
        v.top = int(std::lround(posY * CoverAreaHeight)) - v.height;
        // The first field placed becomes the selected one, unless one was already selected.
        if (design.selected == 0)
            design.selected = number;
        return true;
    }

    bool malformed(QString *error) const
    {
        // The reader's own line number and error text go into the message.
        return fail(error, QStringLiteral("XML incompleto o non valido (riga %1: %2)")
                               .arg(m_xml.lineNumber())
                               .arg(m_xml.errorString()));
    }

    // error is always written, so callers must pass a non-null pointer.
    static bool fail(QString *error, const QString &why)
    {
        *error = QStringLiteral("Descrizione della copertina non leggibile: ") + why;
        return false;
    }

    QXmlStreamReader m_xml;
};

} // namespace

bool ReadCoverDescription(const QByteArray &document, CoverDesign &design, QByteArray &image, QString *error,
                          const QString &face)
{
    // The design is reset to defaults with the given face, and the image is cleared, before
    // reading; on failure both hold whatever was read up to the error.
    design = CoverDesign(face);
    image.clear();
    return Reader(document).read(design, image, error);
}

// Reads the description file, then writes its decoded image to a new temporary .tif file.
// imagePath is set only when every step succeeds, and the temporary file is discarded if writing
// fails.
bool LoadCoverDescription(const QString &path, CoverDesign &design, QString &imagePath, QString *error,
                          const QString &face)
{
    QByteArray document, image;
    // An empty file passes here and then fails in the reader as malformed XML.
    if (!readWhole(path, document)) {
        *error = QStringLiteral("Descrizione della copertina non leggibile: %1").arg(path);
        return false;
    }
    if (!ReadCoverDescription(document, design, image, error, face))
        return false;
    const QString target = qdutil::MakeTempFile(QStringLiteral("img"), QStringLiteral("tif"));
    QFile out(target);
    if (target.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(image) != image.size()
        || !out.flush()) {
        *error = QStringLiteral("Impossibile scrivere l'immagine di sfondo");
        if (!target.isEmpty())
            qdutil::DiscardTempFile(target);
        return false;
    }
    imagePath = target;
    return true;
}

} // namespace qdcore
