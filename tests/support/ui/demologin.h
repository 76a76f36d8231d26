// What the picture programs share: their command line (--db, --host, --port, --user, --password,
// --shots) and the login to a running server with it, as the start-up logs in but without the
// login window.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;
class TDmDB;

namespace qdtest {

QList<QCommandLineOption> demoOptions();

// Logs `dm` in as the options say, its local files in `workDir`, and connects it to the server;
// false with the reason on stderr, prefixed with `program`.
bool demoLogin(TDmDB &dm, const QCommandLineParser &parser, const QString &workDir, const char *program);

// Runs the event loop for `ms` milliseconds.
void demoWait(int ms);
// After a moment for the windows to settle, saves the whole screen as DIR/NAME.png.
void demoShot(const QString &dir, const QString &name, int settleMs = 500);

} // namespace qdtest
