// The client's command line.
//
// Arguments are read left to right. An option that takes a value consumes the next argument; any
// other argument is skipped; a repeated option overrides the earlier one.
//
//   -p file       send mode with a TIFF document (SendFile = file, SendFileType = "tiff")
//   -s file       send mode with a PostScript document (SendFile = file, SendFileType = "ps")
//   -d directory  working directory
//   -D            working directory = USERPROFILE + "/QDMX"; USERPROFILE is a Windows variable,
//                 so when it is unset or empty HOME stands in for it (and the user's home folder
//                 as the system knows it when HOME is unset too)
//   -e variable   IniSuffix = value of the named environment variable (empty when unset)
//   -j host       server address (the parameters table is not consulted for it)
//   -c number     server port (the parameters table is not consulted for it)
//   -b source     ODBC data source name, or a whole connection string when it holds "="
//
// Choices made here:
// - An option that is the last argument and lacks its value is ignored: it sets nothing.
// - A -c value that is not a port number (a decimal number 1..65535, leading blanks allowed) is
//   an error: the parser returns false with a message, which the program prints on stderr before
//   ending with a non-zero status, before any window is shown.
// - The working directory stays empty when neither -d nor -D is given; the run state reads an
//   empty working directory as the current directory.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qdcore {

struct CommandLine {
    QString SendFile;           // -p / -s; empty in management mode
    QString SendFileType;       // "tiff" (-p) or "ps" (-s)
    QString WorkDir;            // -d / -D; empty when not given
    QString IniSuffix;          // -e
    QString ServerHost;         // -j; empty when not given
    int ServerPort = 0;         // -c; 0 when not given
    QString DataSource = QStringLiteral("qdmx");    // -b
    QStringList Arguments;      // every argument as given, for a restart with the same ones
};

// Parses the arguments that follow the program's own path. Returns false and sets *error (when
// given) on a bad -c value; `out` is then incomplete and must not be used.
bool ParseCommandLine(const QStringList &arguments, const QProcessEnvironment &environment,
                      CommandLine &out, QString *error = nullptr);

} // namespace qdcore
