// qdmx: the desktop client of the QDMX messaging server.
#include "commandline.h"
#include "dmdb.h"
#include "qtuiservices.h"
#include "startup.h"
#include "tfmlistfax.h"
#include "tfmsendfax.h"

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>

#include <cstdio>
#include <string_view>

namespace {

const char Help[] =
    "Usage: qdmx [OPTION]...\n"
    "Desktop client of the QDMX fax and SMS messaging server.\n"
    "\n"
    "Without a document it opens the fax list; with -p or -s it runs in send mode: a small\n"
    "window asks whether to add the document to the group waiting to be sent, send the group, or\n"
    "hand it to an external program.\n"
    "\n"
    "Options:\n"
    "  -p FILE        send mode with the TIFF fax document FILE\n"
    "  -s FILE        send mode with the PostScript document FILE\n"
    "  -d DIR         working folder of the local settings and the document group\n"
    "  -D             working folder $USERPROFILE/QDMX, else $HOME/QDMX\n"
    "  -e VAR         suffix of the local file names: the value of environment variable VAR\n"
    "  -j HOST        messaging server address (default: the database's parameters)\n"
    "  -c PORT        messaging server TCP port, 1 to 65535 (default: as -j)\n"
    "  -b DSN         ODBC data source of the QDMX database (default qdmx)\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Arguments are read left to right; an option that takes a value consumes the next argument,\n"
    "a repeated option overrides the earlier one, any other argument is ignored.\n"
    "\n"
    "Exit status:\n"
    "  0  normal end\n"
    "  1  the start-up failed (database, server or login)\n"
    "  2  bad command line\n"
    "\n"
    "Environment:\n"
    "  USERPROFILE, HOME  the folder of -D\n"
    "  DISPLAY, WAYLAND_DISPLAY  without either, errors go to standard error only\n"
    "\n"
    "Files:\n"
    "  DIR/qdmxSUFFIX.ini  local settings: last user, remembered password, address sources\n"
    "  DIR/qdmxSUFFIXgrp.txt  documents waiting to be sent as one fax\n"
    "DIR is the working folder (the current folder without -d and -D), SUFFIX the value\n"
    "of -e (empty without it).\n";

// --help and --version are answered before anything else, without a display. Returns the exit
// status, or -1 when neither was asked for.
int answerInformationOptions(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help") {
            std::fputs(Help, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("qdmx %s\n", QDMX_VERSION);
            return 0;
        }
    }
    return -1;
}

const QString Title = QStringLiteral("Q.D.M.X.");

// A desktop session to show windows on; without one the program may only write to stderr.
bool hasDisplay(const QProcessEnvironment &environment)
{
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty()
        || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("qdmx"));
    QApplication::setApplicationDisplayName(Title);
    QApplication::setApplicationVersion(QStringLiteral(QDMX_VERSION));
    // The desktop entry's name lets Wayland desktops and task bars match the windows to the
    // entry and its icon; the window icon is the same picture for the others.
    QGuiApplication::setDesktopFileName(QStringLiteral("qdmx"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qdmx/qdmx.svg")));
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status = answerInformationOptions(argc, argv); status >= 0)
        return status;

    // The command line is read before anything is shown: a bad value ends the program here, on
    // stderr, and in a message box too when there is a display to show it on.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    qdcore::CommandLine commandLine;
    QString error;
    if (!qdcore::ParseCommandLine(arguments, environment, commandLine, &error)) {
        std::fprintf(stderr, "qdmx: %s\n", error.toLocal8Bit().constData());
        if (hasDisplay(environment)) {
            QApplication app(argc, argv);
            setUpApplication();
            QDQtUiServices(Title).ShowMessage(nullptr, error);
        }
        return 2;
    }

    QApplication app(argc, argv);
    setUpApplication();

    QDQtUiServices ui(Title);
    TDmDB dm(ui);
    const qdcore::StartupResult started = qdcore::RunStartup(dm, commandLine);
    switch (started.next) {
    case qdcore::StartupResult::Next::MainWindow: {
        // Closing the list window ends the run: it stores the configuration, disconnects and
        // deletes the temporary files.
        TfmListFax window(dm);
        window.show();
        return app.exec();
    }
    case qdcore::StartupResult::Next::SendWindow: {
        // The send-fax window on the print group is the run's main window; closing it ends the
        // run (the configuration stored, the connection closed, the temporary files deleted).
        qdsend::TfmSendFax window(dm, QStringLiteral("G"));
        ui.Exec(window);
        qdcore::EndRun(dm);
        return 0;
    }
    case qdcore::StartupResult::Next::Quit:
        break;
    }
    return started.exitCode;
}
