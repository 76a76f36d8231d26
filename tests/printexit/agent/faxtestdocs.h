// Small documents for the fax printer's tests, made with Ghostscript: two A4 pages with a filled
// 100 x 100 pt square each (page 1 near the bottom left, page 2 near the top right), and a file
// Ghostscript rejects.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

namespace faxtest {

// Centre of each page's square in points from the bottom left of the A4 page.
inline constexpr double kSquareCentre[2][2] = {{122, 122}, {473, 720}};

inline QByteArray SquaresPostScript(const char *colour = "0 setgray")
{
    return QByteArray("%!PS\n<< /PageSize [595 842] >> setpagedevice\n") + colour
           + "\n72 72 100 100 rectfill showpage\n" + colour + "\n423 670 100 100 rectfill showpage\n";
}

// Writes the document as PDF (through Ghostscript) or as the PostScript itself.
inline bool WriteSquaresDocument(const QString &path, bool pdf, const char *colour = "0 setgray")
{
    const QString ps = pdf ? path + QStringLiteral(".ps") : path;
    QFile f(ps);
    if (!f.open(QIODevice::WriteOnly) || f.write(SquaresPostScript(colour)) < 0)
        return false;
    f.close();
    if (!pdf)
        return true;
    const int rc = QProcess::execute(QStringLiteral("gs"),
                                     {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                      "-sOutputFile=" + path, ps});
    QFile::remove(ps);
    return rc == 0;
}

inline bool WriteGarbage(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("%!PS\nthis is { not ] PostScript at all (\n") > 0;
}

} // namespace faxtest
