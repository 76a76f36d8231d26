// Simple text pages as PostScript, and their rasterisation into fax TIFFs with Ghostscript.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qdserver {

class Spool;

struct TextPage {
    QString heading;       // large type at the top (may be empty)
    QStringList lines;     // body text, one line each
};

// An A4 PostScript document with one page per TextPage. Text is written as PostScript strings
// with every special character escaped, in ISO Latin-1 (other characters become '?').
QByteArray textPagesPostScript(const QList<TextPage> &pages);

// Rasterises a PostScript file into a 1-bit CCITT G4 TIFF at 204x196 dpi with Ghostscript ("gs",
// started with an argument list, -dSAFER). Waits at most timeoutMs.
bool renderPostScript(const QString &psPath, const QString &tiffPath, QString *error, int timeoutMs = 60000);

// Both steps: the pages as PostScript in a temporary spool file, rasterised into tiffPath.
bool renderTextPages(const Spool &spool, const QList<TextPage> &pages, const QString &tiffPath, QString *error);

} // namespace qdserver
