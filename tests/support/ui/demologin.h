// What the picture programs share: their command line (--db, --host, --port, --user, --password,
// --shots) and the login to a running server with it, as the start-up logs in but without the
// login window.
#pragma once

#include "dmdb.h"
#include "qtuiservices.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QTemporaryDir>

class QCommandLineParser;

namespace qdtest {

QList<QCommandLineOption> demoOptions();

// Logs `dm` in as the options say, its local files in `workDir`, and connects it to the server;
// false with the reason on stderr, prefixed with `program`.
bool demoLogin(TDmDB &dm, const QCommandLineParser &parser, const QString &workDir, const char *program);

// A picture program's session: the real dialogs, the data module and its local files' folder.
struct DemoSession {
    QDQtUiServices ui{QStringLiteral("Q.D.M.X.")};
    TDmDB dm{ui};
    QTemporaryDir work;

    // demoLogin in the session's folder.
    bool login(const QCommandLineParser &parser, const char *program)
    {
        return demoLogin(dm, parser, work.path(), program);
    }
};

// Runs the event loop for `ms` milliseconds.
void demoWait(int ms);
// After a moment for the windows to settle, saves the whole screen as DIR/NAME.png.
void demoShot(const QString &dir, const QString &name, int settleMs = 500);

} // namespace qdtest
