// The client's start-up: from the parsed command line to the point where the main window opens.
//
// RunStartup opens the databases, prepares the working directory and its two files, reads the
// local settings, in send mode lets the user file the document into the document group, reads
// the user's rights and the server's address, identifies the user (the login window, or the
// remembered credentials in send mode), connects and logs in to the messaging server, and loads
// the server's modules and the user's configuration; in management mode it runs the client update
// check, which may end the run to let the updater replace the program. Every message and window
// goes through the data module's UI services. It tells the program what to do next.
#pragma once

#include <QString>

class TDmDB;

namespace qdcore {

struct CommandLine;

struct StartupResult {
    enum class Next {
        MainWindow,     // management mode: open the fax list window as the main window
        SendWindow,     // send mode: open the send-fax window on the document group
        Quit,           // the run is over (cancelled, stopped, handed over or failed)
    };
    Next next = Next::Quit;
    int exitCode = 0;   // for Quit: 0 after a normal end, 1 after a failure
};

// "Errore di connessione al Data Base (" + source + ")", any password of a connection string
// masked.
QString DatabaseErrorMessage(const QString &source);

StartupResult RunStartup(TDmDB &dm, const CommandLine &commandLine);

// The end of a run with a server connection: stores the user configuration when it changed,
// disconnects (the transmission error window when there was no connection left) and deletes
// every temporary file of the run.
void EndRun(TDmDB &dm);

} // namespace qdcore
