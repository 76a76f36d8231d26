// The cover description made by the cover page editor: an XML document ("FAXcover") that carries
// the page image (a TIFF, base64), the TrueType files of the faces it uses (base64), and the
// placed fields, each with its face, size, length and position as fractions of the page.
//
// The file comes from a user: everything in it is checked and bounded before use.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace qdserver {

struct CoverField {
    QString name;          // "Object", "Dest", ..., "Comment<n>"
    QString font;          // face name
    int fontSize = 10;     // points
    int length = 0;        // characters; a longer value is cut
    double posX = 0;       // left edge, fraction of the page image area's width
    double posY = 0;       // baseline, fraction of the page image area's height
    bool bold = false, italic = false, underline = false;
    int inter = 0;         // pixels between comment lines in the editor (informative)
};

struct CoverDescription {
    QByteArray image;                              // the page image, a TIFF file
    QList<QPair<QString, QByteArray>> fonts;       // face name, TrueType file
    QList<CoverField> fields;

    const QByteArray *fontFile(const QString &face) const;
};

namespace coverlimits {
constexpr qint64 MaxDescriptionBytes = 24 * 1024 * 1024;
constexpr qint64 MaxImageBytes = 8 * 1024 * 1024;
constexpr qint64 MaxFontBytes = 4 * 1024 * 1024;
constexpr int MaxFonts = 8;
constexpr int MaxFields = 64;
constexpr int MaxCommentLines = 30;
constexpr int MaxFontSize = 144;
constexpr int MaxLength = 500;
constexpr int MaxInter = 300;
constexpr int MaxNameLength = 64;
} // namespace coverlimits

// Reads a description. False with a reason (in Italian, for the user) in *error when the document
// is not a readable cover description or passes a limit.
bool parseCoverDescription(const QByteArray &xml, CoverDescription &out, QString *error);

// The comment line a field name stands for ("Comment3" -> 3, "Comment" -> 1); 0 when it is not a
// comment line.
int commentLine(const QString &fieldName);

} // namespace qdserver
