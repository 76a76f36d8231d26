// qdmx-faxprint: prints documents to fax through the exit library.
#include "faxdocument.h"
#include "faxprintagent.h"
#include "faxprinthost.h"
#include "faxprintsettings.h"
#include "faxspool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Printed for --help and after every usage error.
const char kHelp[] =
    "Usage: qdmx-faxprint [--agent] [--spool DIR]\n"
    "  or:  qdmx-faxprint FILE\n"
    "\n"
    "Prints PDF or PostScript documents to fax: Ghostscript rasterises each page (1-bit at\n"
    "204x196 dpi on a 1728-pixel fax line, or 24-bit colour), the exit library libexit32 writes\n"
    "the pages into a TIFF and starts the application configured in NEDPRINT.INI (the QDMX client\n"
    "with its option -p).\n"
    "Messages go to windows when the session has a display, else to standard error.\n"
    "\n"
    "Options:\n"
    "  FILE           print this one document and exit (status 0 when printed)\n"
    "  --agent        (also without arguments) the agent of the user's session: prints the jobs\n"
    "                 of the \"QDMX-Fax\" printer held in the user's spool folder, then each new one\n"
    "  --spool DIR    the spool root (default $QDMX_FAXPRINT_SPOOL, else /var/spool/qdmx-faxprint)\n"
    "  -h, --help     display this help and exit\n"
    "  --version      output version information and exit\n"
    "\n"
    "Exit status:\n"
    "  0   done (FILE: printed)\n"
    "  1   FILE not printed\n"
    "  2   the spool folder is refused (not the user's, or a symbolic link)\n"
    "  3   another agent of the user runs\n"
    "  64  bad arguments\n"
    "\n"
    "Environment:\n"
    "  QDMX_FAXPRINT_SPOOL  the spool root when --spool is not given\n"
    "  XDG_CONFIG_HOME      the folder of qdmx/NEDPRINT.INI (default ~/.config)\n"
    "  XDG_CACHE_HOME       the folder of qdmx/NEDIP.TIF, the fax pages (default ~/.cache)\n"
    "  QDMX_GHOSTSCRIPT     the Ghostscript program (default gs)\n"
    "\n"
    "Files:\n"
    "  ${XDG_CONFIG_HOME:-~/.config}/qdmx/NEDPRINT.INI\n"
    "                      settings, section [Options]: Colour=1 makes colour pages (24-bit\n"
    "                      RGB) instead of black and white fax pages; Resolution=200 gives\n"
    "                      their dots per inch\n"
    "  /var/spool/qdmx-faxprint/USER\n"
    "                      the user's jobs of the \"QDMX-Fax\" printer\n";

// Set from the signal handler and read by the printing code, hence atomic.
std::atomic<bool> g_cancel{false};
int g_signalPipe[2] = {-1, -1};

// Does only a store to the atomic flag and a write to the pipe, both usable in a signal handler;
// the byte wakes the socket notifier in the event loop, and the pipe is non-blocking so a full
// pipe cannot block the handler.
void OnSignal(int)
{
    g_cancel = true;
    const char c = 'q';
    [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &c, 1);
}

int Usage(const char *problem)
{
    std::fprintf(stderr, "qdmx-faxprint: %s\n\n%s", problem, kHelp);
    // 64 is the "bad arguments" status listed in the help.
    return 64;
}

} // namespace

int main(int argc, char **argv)
{
    QString file, spool;
    bool agent = false;
    // A lone "-" is taken as a document name, and a second document is an error.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == QLatin1String("--version")) {
            std::printf("qdmx-faxprint %s\n", QDMX_VERSION);
            return 0;
        } else if (arg == QLatin1String("--agent")) {
            agent = true;
        } else if (arg == QLatin1String("--spool")) {
            // --spool takes the next argument as its folder; missing, it is a usage error.
            if (++i >= argc)
                return Usage("--spool needs a folder");
            spool = QString::fromLocal8Bit(argv[i]);
        } else if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            return Usage("unknown option");
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            return Usage("one document at a time");
        }
    }
    // Without a document the program runs as the agent whether or not --agent is given; the flag
    // only makes a document an error.
    if (agent && !file.isEmpty())
        return Usage("--agent takes no document");

    // A failed copy of the printer settings is reported but does not stop the run.
    if (!faxprint::SeedPrinterSettings())
        std::fprintf(stderr, "qdmx-faxprint: cannot copy the installation's printer settings to %s\n",
                     faxprint::PrinterSettingsFile().toLocal8Bit().constData());
    const bool windows = faxprint::SessionHasDisplay();
    std::unique_ptr<QCoreApplication> app;
    // Windows are used only when the session has a display; closing the last one must not quit the
    // agent.
    if (windows)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (windows)
        QApplication::setQuitOnLastWindowClosed(false);
    faxprint::InstallFaxPrintHost(windows);

    // The pipe exists before the handlers are installed, so a signal never writes to -1; O_CLOEXEC
    // keeps it out of child processes such as Ghostscript.
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    // Quits the event loop with status 0; g_cancel, set by the same signal, is what the printing
    // code sees.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, app.get(), [] { QCoreApplication::exit(0); });

    if (!file.isEmpty()) {
        const faxprint::FaxPrintOutcome outcome = faxprint::PrintDocumentToFax(
            file, faxprint::ReadFaxPrintOptions(), &g_cancel,
            [](const faxprint::FaxPrintOutcome &o) { faxprint::SetFailureReason(o.reason); });
        // Status 0 only for Printed; every other outcome logs its reason and exits 1.
        if (outcome.result == faxprint::FaxPrintOutcome::Printed)
            return 0;
        faxprint::Log(QStringLiteral("could not print %1 to fax: %2").arg(file, outcome.reason));
        return 1;
    }

    if (spool.isEmpty())
        spool = QString::fromStdString(faxspool::SpoolRoot());
    faxprint::FaxPrintAgent printer(spool, &g_cancel);
    // The code carried by stopped becomes the process's exit status.
    QObject::connect(&printer, &faxprint::FaxPrintAgent::stopped, app.get(), [](int code) { QCoreApplication::exit(code); });
    QString error;
    // Started and Waiting go on to the event loop; the refusal and a second agent exit with
    // statuses 2 and 3 as the help lists.
    switch (printer.Start(&error)) {
    case faxprint::FaxPrintAgent::Started:
    case faxprint::FaxPrintAgent::Waiting:
        break;
    case faxprint::FaxPrintAgent::AlreadyRunning:
        faxprint::Log(error);
        return 3;
    case faxprint::FaxPrintAgent::Refused:
        faxprint::Log(error);
        return 2;
    }
    return app->exec();
}
