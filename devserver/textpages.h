// Simple text pages (a heading and lines of body text on an A4 page) rendered into fax TIFFs.
// In a process with a QGuiApplication the pages are painted in-process (QPainter onto a 1-bit
// image, written as CCITT G4): a few milliseconds a page, safe on any thread. Without one (fonts
// need it) they go through Ghostscript as PostScript.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace qdserver {

class Spool;

struct TextPage {
    QString heading;       // large type at the top (may be empty)
    QStringList lines;     // body text, one line each
};

struct BilevelPage;

// The pages as bilevel images at fax resolution (204x196 dpi, A4).
bool paintTextPages(const Spool &spool, const QList<TextPage> &pages, std::vector<BilevelPage> &out,
                    QString *error);
// The same, written as a TIFF.
bool renderTextPages(const Spool &spool, const QList<TextPage> &pages, const QString &tiffPath, QString *error);

// True when pages are painted in-process.
bool paintsInProcess();

} // namespace qdserver
