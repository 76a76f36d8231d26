// PostScript: the server's own text pages written as PostScript, and the rasterisation of a
// PostScript file (the server's or a user's) into a fax TIFF with Ghostscript, bounded in CPU
// time, wall-clock time and output size, so a document that never ends cannot hold the server.
#pragma once

#include "textpages.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qdserver {

// An A4 PostScript document with one page per TextPage. Text is written as PostScript strings
// with every special character escaped, in ISO Latin-1 (other characters become '?').
QByteArray textPagesPostScript(const QList<TextPage> &pages);

struct ConversionLimits {
    int cpuSeconds = 20;
    int timeoutMs = 30000;
    qint64 maxOutputBytes = 256LL * 1024 * 1024;
};

// Rasterises a PostScript file into a 1-bit CCITT G4 TIFF at 204x196 dpi with Ghostscript ("gs",
// started with an argument list, -dSAFER). A conversion past its limits is killed and reported in
// *error with the limit it hit. Blocks the calling thread: run it on a worker.
bool renderPostScript(const QString &psPath, const QString &tiffPath, const ConversionLimits &limits,
                      QString *error);

} // namespace qdserver
