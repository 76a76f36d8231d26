// qdupdate: puts a downloaded client in place of the installed one and restarts it.
#include "newexecutable.h"
#include "qdutil.h"
#include "tfmupdate.h"

#include <QApplication>

#include <cstdio>
#include <string_view>

namespace {

// Printed as is by --help; the default key path is spliced in at compile time from
// QDUPDATE_DEFAULT_KEY_FILE.
const char Help[] =
    "Usage: qdupdate NEWFILE PROGRAM MESSAGE [ARGUMENT]...\n"
    "Puts a downloaded QDMX client in place of the installed one and restarts it.\n"
    "\n"
    "The client starts it when it has downloaded a new release, and then ends. After a pause\n"
    "that lets the client go, the updater checks NEWFILE, keeps PROGRAM under the backup name\n"
    "PROGRAM.yyyyMMddhhmmss, renames NEWFILE to PROGRAM and shows MESSAGE. \"OK\" starts PROGRAM\n"
    "again with the ARGUMENTs, the client's own command line. A failure leaves the old program\n"
    "where it was, and its window says why.\n"
    "\n"
    "NEWFILE must be a program for this machine. When the update key exists, NEWFILE.sig must\n"
    "hold its Ed25519 signature by that key; a refused NEWFILE is deleted.\n"
    "\n"
    "Options:\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed; whether the update succeeded is what the window (or, unattended,\n"
    "     standard error) says\n"
    "\n"
    "Environment:\n"
    "  QDUPDATE_KEY_FILE    the update key to use instead of " QDUPDATE_DEFAULT_KEY_FILE "\n"
    "  QDUPDATE_WAIT_MS     milliseconds to wait before the renames (default 3000)\n"
    "  QDUPDATE_UNATTENDED  1: \"OK\" presses itself and the outcome goes to standard error too\n"
    "\n"
    "Files:\n"
    "  " QDUPDATE_DEFAULT_KEY_FILE "  public Ed25519 key (PEM) that must sign every update\n"
    "  NEWFILE.sig  the signature of NEWFILE (64 bytes)\n";

} // namespace

// Only --help and --version are handled before Qt starts, so no display is needed for them; every
// other command line goes to the update window.
int main(int argc, char **argv)
{
    // The positional arguments may be anything; only a lone first argument asks for information.
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(Help, stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        // QDMX_VERSION is a compile-time string.
        std::printf("qdupdate %s\n", QDMX_VERSION);
        return 0;
    }

    QApplication app(argc, argv);
    QStringList arguments;
    // The arguments are taken again through qdutil rather than from argv, and go to the window
    // whole.
    qdutil::GetCommandLine(arguments);
    // The window is given the command line, the key path (environment or default) and the pause
    // before the renames; the replacement itself runs from there.
    qdupdate::TfmUpdate window(arguments, qdupdate::UpdateKeyFile(), qdupdate::TfmUpdate::ConfiguredWaitMs());
    // In unattended mode OK presses itself and the outcome also goes to standard error, as the
    // help text says.
    window.SetUnattended(qdupdate::TfmUpdate::ConfiguredUnattended());
    window.show();
    // The exit status is the event loop's, returned once the window closes, whatever the outcome
    // of the update.
    return app.exec();
}
