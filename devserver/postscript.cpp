#include "postscript.h"

#include "spool.h"

#include <QFile>
#include <QProcess>

namespace qdserver {

namespace {

// A PostScript string literal: ( ) and \ escaped, bytes outside printable ASCII as octal.
QByteArray psString(const QString &text)
{
    QByteArray out("(");
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '(' || u == ')' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x7f) {
            out += char(u);
        } else if (u >= 0xa0 && u <= 0xff) {
            out += '\\' + QByteArray::number(int(u), 8).rightJustified(3, '0');
        } else {
            out += '?';
        }
    }
    out += ')';
    return out;
}

const char *const Prologue =
    "%!PS-Adobe-3.0\n"
    "%%Creator: qdmx-devserver\n"
    "%%DocumentMedia: A4 595 842 0 () ()\n"
    "%%EndComments\n"
    "/latin { dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
    "  /Encoding ISOLatin1Encoding def currentdict end } def\n"
    "/Helvetica-Latin /Helvetica findfont latin definefont pop\n"
    "/Helvetica-Bold-Latin /Helvetica-Bold findfont latin definefont pop\n"
    "/heading { /Helvetica-Bold-Latin findfont 26 scalefont setfont 56 770 moveto show\n"
    "  2 setlinewidth 56 755 moveto 539 755 lineto stroke } def\n"
    "/body { /Helvetica-Latin findfont 12 scalefont setfont } def\n"
    "/ln { exch 56 exch moveto show } def\n";

} // namespace

QByteArray textPagesPostScript(const QList<TextPage> &pages)
{
    QByteArray ps(Prologue);
    int n = 0;
    for (const TextPage &page : pages) {
        ++n;
        ps += "%%Page: " + QByteArray::number(n) + ' ' + QByteArray::number(n) + '\n';
        ps += "<< /PageSize [595 842] >> setpagedevice\n";
        if (!page.heading.isEmpty())
            ps += psString(page.heading) + " heading\n";
        ps += "body\n";
        int y = 725;
        for (const QString &line : page.lines) {
            if (y < 50)
                break;
            ps += QByteArray::number(y) + ' ' + psString(line) + " ln\n";
            y -= 17;
        }
        ps += "1 setlinewidth 56 40 moveto 539 40 lineto stroke\n";
        ps += "showpage\n";
    }
    ps += "%%EOF\n";
    return ps;
}

bool renderPostScript(const QString &psPath, const QString &tiffPath, QString *error, int timeoutMs)
{
    QProcess gs;
    gs.setProgram(QStringLiteral("gs"));
    gs.setArguments({QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                     QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=tiffg4"),
                     QStringLiteral("-r204x196"), QStringLiteral("-sPAPERSIZE=a4"),
                     // '%' in the output name would be read as a page-number format.
                     QStringLiteral("-sOutputFile=") + QString(tiffPath).replace(QLatin1Char('%'), QStringLiteral("%%")),
                     QStringLiteral("--"), psPath});
    gs.setProcessChannelMode(QProcess::MergedChannels);
    gs.start();
    if (!gs.waitForStarted(10000)) {
        *error = QStringLiteral("Ghostscript non disponibile");
        return false;
    }
    if (!gs.waitForFinished(timeoutMs)) {
        gs.kill();
        gs.waitForFinished(5000);
        *error = QStringLiteral("conversione PostScript scaduta");
        return false;
    }
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0 || !QFile::exists(tiffPath)) {
        const QByteArray out = gs.readAll().trimmed().split('\n').value(0);
        *error = QStringLiteral("conversione PostScript fallita");
        if (!out.isEmpty())
            qWarning("gs: %s", out.left(200).constData());
        return false;
    }
    return true;
}

bool renderTextPages(const Spool &spool, const QList<TextPage> &pages, const QString &tiffPath, QString *error)
{
    const QString ps = spool.newTempPath(QStringLiteral("ps"));
    if (ps.isEmpty()) {
        *error = QStringLiteral("impossibile creare un file temporaneo");
        return false;
    }
    QFile f(ps);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(textPagesPostScript(pages)) > 0;
    f.close();
    if (!ok)
        *error = QStringLiteral("impossibile scrivere il file PostScript");
    ok = ok && renderPostScript(ps, tiffPath, error);
    QFile::remove(ps);
    return ok;
}

} // namespace qdserver
