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

namespace {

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
