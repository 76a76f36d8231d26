// The cover description: a background page image with named fields placed on it, each with its
// face, size, length and position, kept as an XML document ("FAXcover") that carries the image
// (a TIFF) and the TrueType files of the faces in base64. The server fills the fields with each
// fax's data when it builds the cover page.
//
// The eleven fields are described once, in CoverVariables; the editor's markers, buttons and
// swatches and the reader and writer all read that table. Positions are pixels of the editor's
// picture area (CoverAreaWidth x CoverAreaHeight), in which the background is shown scaled
// proportionally from the top left corner; the document keeps them as fractions of that area.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace qdcore {

struct CoverVariableInfo {
    int number;            // 1 to 11
    const char *caption;   // shown in the editor
    const char *name;      // written into the description
    const char *button;    // the button that places it
    const char *hint;      // the marker's hint
    const char *panel;     // the marker's object name
    const char *buttonName; // the button's object name
    quint32 colour;        // the marker's colour, 0xRRGGBB
};

constexpr int CoverVariableCount = 11;
// The one field that may have several lines.
constexpr int CommentVariable = 8;
extern const std::array<CoverVariableInfo, CoverVariableCount> CoverVariables;   // by number - 1
// The numbers of the placing buttons from the top.
extern const std::array<int, CoverVariableCount> CoverButtonOrder;
const CoverVariableInfo &CoverVariableOf(int number);

constexpr int CoverAreaWidth = 385;
constexpr int CoverAreaHeight = 521;

// Limits of the field properties.
constexpr int MinCharacters = 3, MaxCharacters = 500;
constexpr int MinLines = 1, MaxLines = 30;
constexpr int MinInterline = 0, MaxInterline = 300;

// The face a field starts with.
inline const QString DefaultCoverFace = QStringLiteral("Arial");
// The face new fields get on this machine: DefaultCoverFace when it has a TrueType file, else the
// first of "Liberation Sans" (the same metrics) and "DejaVu Sans" that has one, else
// DefaultCoverFace all the same (a save then names the missing file). The editor shows it.
QString InstalledCoverFace();

// Marker size in pixels. Integer divisions truncate toward zero.
int CoverMarkerWidth(int characters, int fontSize);
int CoverLineHeight(int fontSize);
int CoverMarkerHeight(int lines, int fontSize, int interline);

struct CoverVariable {
    bool placed = false;
    QString caption;
    QString name;
    int lines = 1;
    int interline = 0;
    int characters = MinCharacters;
    int left = 16, top = 16;
    int height = 6, width = 10;
    QString fontName = DefaultCoverFace;
    int fontSize = 10;
    bool bold = false, italic = false, underline = false;

    // The field's defaults: not placed, one line of three characters at 16,16 in `face`, size 10.
    void reset(int number, const QString &face = DefaultCoverFace);
    // Width and height from characters, lines, interline and size.
    void resize();
};

// The eleven fields of a cover and the selected one.
struct CoverDesign {
    std::array<CoverVariable, CoverVariableCount> variables;   // by number - 1
    int selected = 0;                                          // 0: none

    explicit CoverDesign(const QString &face = DefaultCoverFace);
    CoverVariable &variable(int number) { return variables[size_t(number - 1)]; }
    const CoverVariable &variable(int number) const { return variables[size_t(number - 1)]; }
    bool anyPlaced() const;
    // The faces of the placed fields, each once, in the order of first use by field number.
    QStringList fontNames() const;
};

// The TrueType file of a face (empty when there is none); GetFontFile by default.
using FontFileLookup = std::function<QString(const QString &face)>;

// The document of a design over the background TIFF `image`. The decimal separator of the
// positions is the one of QLocale(). False with the reason in *error when a face has no readable
// TrueType file.
bool BuildCoverDescription(const CoverDesign &design, const QByteArray &image, QByteArray &document,
                           QString *error, const FontFileLookup &fontFile = {});
// The same, read from the background file and written to a new registered temporary file
// ("xml...xml"), whose path goes to `path`. Nothing is left behind on failure.
bool WriteCoverDescription(const CoverDesign &design, const QString &imagePath, QString &path, QString *error,
                           const FontFileLookup &fontFile = {});

// Reads a document into a fresh design (the first placed field selected) and its background
// TIFF. Positions may use "," or "." as the separator. False with the reason in *error for a
// document that is not well formed, not a cover description, or whose image or a value cannot be
// read.
bool ReadCoverDescription(const QByteArray &document, CoverDesign &design, QByteArray &image, QString *error,
                          const QString &face = DefaultCoverFace);
// The same from a file; the background goes to a new registered temporary file ("img...tif").
bool LoadCoverDescription(const QString &path, CoverDesign &design, QString &imagePath, QString *error,
                          const QString &face = DefaultCoverFace);

// Base64 as the description holds it: the standard alphabet with "=" padding and no line breaks.
// Decoding skips characters outside the alphabet (white space, line breaks) and fails on a text
// that is not whole base64 groups once they are skipped.
QByteArray EncodeCoverBase64(const QByteArray &data);
bool DecodeCoverBase64(const QByteArray &text, QByteArray &data);

} // namespace qdcore
