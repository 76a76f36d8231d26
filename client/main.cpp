// qdmx: the desktop client of the QDMX messaging server.
#include "commandline.h"
#include "dmdb.h"
#include "qtuiservices.h"
#include "sendmode.h"
#include "startup.h"
#include "tfmlistfax.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The command line is read before anything is shown: a bad value ends the program here, on
    // stderr, also where no display is available.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    qdcore::CommandLine commandLine;
    QString error;
    if (!qdcore::ParseCommandLine(arguments, QProcessEnvironment::systemEnvironment(), commandLine, &error)) {
        std::fprintf(stderr, "qdmx: %s\n", error.toLocal8Bit().constData());
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qdmx"));
    QApplication::setApplicationDisplayName(QStringLiteral("Q.D.M.X."));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(qdcore::RunState::ReleaseMajor)
                                            .arg(qdcore::RunState::ReleaseMinor)
                                            .arg(qdcore::RunState::ReleaseBuild));

    QDQtUiServices ui(QStringLiteral("Q.D.M.X."));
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
    case qdcore::StartupResult::Next::SendWindow:
        // The document stays in the group until the send-fax window can send it.
        qdcore::ShowSendWindowPending(dm);
        qdcore::EndRun(dm);
        return 0;
    case qdcore::StartupResult::Next::Quit:
        break;
    }
    return started.exitCode;
}
