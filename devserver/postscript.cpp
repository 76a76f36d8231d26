/*
 * Builds A4 PostScript from text pages and turns any PostScript file into a fax TIFF by running
 * Ghostscript as a child process. textPagesPostScript writes a fixed prologue defining Latin-1
 * fonts and the procedures heading, body and ln, then one page per TextPage that calls them;
 * psString turns each text into a literal those procedures take. renderPostScript does not depend
 * on the writer: it sets kernel limits in the child, waits with a wall-clock limit in the parent,
 * and maps each way of failing to an error text.
 */
#include "postscript.h"

#include "serverlimits.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

#include <sys/resource.h>
#include <sys/stat.h>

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
            // Latin-1 bytes above 0x9f go as three-digit octal escapes, e.g. é (0xe9) becomes
            // \351, which the prologue's ISOLatin1Encoding fonts show as the same letter; 0x7f to
            // 0x9f and anything beyond Latin-1 become '?'.
            out += '\\' + QByteArray::number(int(u), 8).rightJustified(3, '0');
        } else {
            out += '?';
        }
    }
    out += ')';
    return out;
}

// ln expects "y (text)" on the stack: exch and 56 exch turn it into (text) 56 y, moveto places the
// point at x 56, and show draws the text.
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
        // Lines start at 725, below the heading rule at 755, and step down 17 points; any line
        // whose y would fall under 50 is dropped, so a page shows at most 40 lines (725 down to
        // 62).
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

bool renderPostScript(const QString &psPath, const QString &tiffPath, const ConversionLimits &limits,
                      QString *error)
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
    gs.setStandardInputFile(QProcess::nullDevice());
    // In the child, before Ghostscript runs: the kernel ends it past its CPU time or output size.
    const rlim_t cpu = rlim_t(std::max(1, limits.cpuSeconds));
    const rlim_t size = rlim_t(std::max<qint64>(1, limits.maxOutputBytes));
    // The modifier runs in the forked child before Ghostscript starts, so the limits bind only
    // that process; umask 077 leaves the TIFF it creates readable only by the server's user.
    gs.setChildProcessModifier([cpu, size] {
        const rlimit c{cpu, cpu};
        ::setrlimit(RLIMIT_CPU, &c);
        const rlimit f{size, size};
        ::setrlimit(RLIMIT_FSIZE, &f);
        ::umask(077);
    });
    gs.start();
    if (!gs.waitForStarted(10000)) {
        *error = QStringLiteral("Ghostscript non disponibile");
        return false;
    }
    // The figure reported is the larger of the CPU limit and the wall timeout rounded up to whole
    // seconds, e.g. cpuSeconds 20 and timeoutMs 30000 give 30.
    const int seconds = std::max(limits.cpuSeconds, (limits.timeoutMs + 999) / 1000);
    if (!gs.waitForFinished(limits.timeoutMs)) {
        // After the kill the process gets up to five seconds to exit before the QProcess is
        // destroyed.
        gs.kill();
        gs.waitForFinished(5000);
        *error = refusal::conversionTooLong(seconds);
        return false;
    }
    if (gs.exitStatus() != QProcess::NormalExit) {
        // SIGXCPU or SIGXFSZ: past a limit of the kernel's.
        *error = refusal::conversionTooLong(seconds);
        return false;
    }
    // A zero exit code is not enough, the TIFF must exist too. Only the first line of the merged
    // output, cut to 200 bytes, goes to the log; the caller gets a fixed error text.
    if (gs.exitCode() != 0 || !QFile::exists(tiffPath)) {
        const QByteArray out = gs.readAll().trimmed().split('\n').value(0);
        *error = QStringLiteral("conversione PostScript fallita");
        if (!out.isEmpty())
            qWarning("gs: %s", out.left(200).constData());
        return false;
    }
    return true;
}

} // namespace qdserver
