// Printing to fax: a 50-page text document (PDF) to the finished TIFF through qdmx-faxprint and
// libexit32 (Ghostscript's pages into bands, the library's G3 TIFF), against Ghostscript writing
// a G4 (and a G3) TIFF of the same document at the same size directly. Best of three runs each.
#include "benchutil.h"
#include "testtiff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The page count drives both the generated document and every page check on the output TIFFs, so
// changing it changes both together.
const int kPages = 50;

// Pages of running text in Times, 56 lines of about 90 characters each.
QByteArray TextDocument()
{
    // The page is 595x842 points (A4), and the text is set in 10-point Times.
    QByteArray ps = "%!PS\n<< /PageSize [595 842] >> setpagedevice\n/Times-Roman findfont 10 scalefont setfont\n";
    const QByteArray words[] = {"fax", "printer", "document", "band", "Ghostscript", "page", "TIFF",
                                "messaging", "server", "queue", "resolution", "line", "client"};
    // The word index keeps counting across lines and pages, so the 13 words rotate through the
    // whole document instead of restarting on each line.
    int w = 0;
    for (int p = 0; p < kPages; ++p) {
        for (int l = 0; l < 56; ++l) {
            QByteArray line = "Page " + QByteArray::number(p + 1) + " line " + QByteArray::number(l + 1) + ":";
            while (line.size() < 90)
                line += ' ' + words[w++ % 13];
            ps += "50 " + QByteArray::number(790 - l * 13) + " moveto (" + line + ") show\n";
        }
        ps += "showpage\n";
    }
    return ps;
}

// Seconds of one run of the program, -1 when it failed.
double Run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Forwarding the child's stderr makes Ghostscript or program errors visible, while stdout
    // stays captured and unread.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    // The timer starts before the process launches, so process startup counts in every figure.
    t.start();
    p.start(program, args);
    // A failed start, a crash or a nonzero exit code all give -1, and waitForFinished(-1) waits
    // with no timeout.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ps = dir.filePath("text.ps"), pdf = dir.filePath("text.pdf"), tiff = dir.filePath("fax.tif");
    QFile f(ps);
    if (!f.open(QIODevice::WriteOnly) || f.write(TextDocument()) < 0)
        return 1;
    f.close();
    // The PDF is made once, outside any timing, and is the common input of every timed run.
    if (QProcess::execute("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps}) != 0)
        return 1;

    QDir().mkpath(dir.filePath("config/qdmx"));
    QFile ini(dir.filePath("config/qdmx/NEDPRINT.INI"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    // The settings file sits under the directory that XDG_CONFIG_HOME points to below, and names
    // the TIFF the program writes.
    ini.write(QStringLiteral("[File]\nPath=%1\n[Options]\nRunViewer=0\n").arg(tiff).toUtf8());
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    // Removing both display variables keeps the children from reaching a graphical session.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");

    // All three runs write the same TIFF path, so the page check reads the last run's output.
    const double ours = qdbench::Best(3, [&] { return Run(QStringLiteral(QDMX_FAXPRINT_PROGRAM), {pdf}, env); });
    if (ours < 0 || testtiff::pageCount(tiff) != kPages) {
        std::fprintf(stderr, "qdmx-faxprint failed (%d pages in the TIFF)\n", testtiff::pageCount(tiff));
        return 1;
    }
    auto direct = [&](const char *device) {
        const QString out = dir.filePath(QStringLiteral("%1.tif").arg(device));
        const double s = qdbench::Best(3, [&] {
            // At 204x196 dpi, FIXEDMEDIA with FitPage scales each A4 page into a fixed
            // 1728x2292-pixel page.
            return Run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", QStringLiteral("-sDEVICE=%1").arg(device),
                              "-r204x196", "-g1728x2292", "-dFIXEDMEDIA", "-dFitPage", "-sOutputFile=" + out, pdf},
                       env);
        });
        // The check s > 0 also rejects Run's -1, and a wrong page count turns a finished run into
        // -1.
        return s > 0 && testtiff::pageCount(out) == kPages ? s : -1;
    };
    const double g4 = direct("tiffg4"), g3 = direct("tiffg3");
    if (g4 < 0 || g3 < 0)
        return 1;

    std::printf("Print to fax, %d text pages (PDF) to a fax TIFF 1728x2292 at 204x196 dpi\n", kPages);
    std::printf("  qdmx-faxprint + libexit32 (G3): %6.2f s  %6.1f pages/s\n", ours, kPages / ours);
    std::printf("  Ghostscript tiffg4 directly:    %6.2f s  %6.1f pages/s\n", g4, kPages / g4);
    std::printf("  Ghostscript tiffg3 directly:    %6.2f s  %6.1f pages/s\n", g3, kPages / g3);
    // A ratio above 1 means the program is slower than Ghostscript writing the TIFF directly.
    std::printf("  ratio against tiffg4: %.2fx, against tiffg3: %.2fx (goal <= 1.3x)\n", ours / g4, ours / g3);
    return 0;
}
