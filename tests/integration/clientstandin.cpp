// A stand-in for an installed client program, built once as the installed version and once as
// the new version a package brings. Started, it reports its version to the server the way the
// client does at start-up ("qdwksopupg" over a logged-in connection), then writes down how it was
// started: its working folder, its program path, its arguments one per line, and last "reported"
// or "not reported". The record is written in one go (renamed into place), so a reader never
// sees half of it.
//
// The server, the user and the record's path come from the environment (QDMX_STANDIN_SERVER as
// host:port, QDMX_STANDIN_USER, QDMX_STANDIN_PASSWORD, QDMX_STANDIN_OS, QDMX_STANDIN_RECORD),
// which the updater passes on untouched.
#include "qdmxconn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    const QString server = qEnvironmentVariable("QDMX_STANDIN_SERVER");
    TQDMXConn conn;
    conn.SetServer(server.section(QLatin1Char(':'), 0, 0));
    conn.SetPort(server.section(QLatin1Char(':'), 1).toInt());
    conn.SetUser(qEnvironmentVariable("QDMX_STANDIN_USER"));
    conn.SetPassword(qEnvironmentVariable("QDMX_STANDIN_PASSWORD"));
    const bool reported = conn.Connect()
        && conn.CheckClientUpdate(QStringLiteral("qdmx"), qEnvironmentVariable("QDMX_STANDIN_OS"), STANDIN_MAJOR,
                                  STANDIN_MINOR, STANDIN_FIX);
    conn.Disconnect();

    QStringList lines{QDir::currentPath()};
    for (int i = 0; i < argc; ++i)
        lines << QString::fromLocal8Bit(argv[i]);
    lines << (reported ? QStringLiteral("reported") : QStringLiteral("not reported"));
    const QString record = qEnvironmentVariable("QDMX_STANDIN_RECORD");
    QFile file(record + QStringLiteral(".part"));
    if (record.isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0)
        return 2;
    file.close();
    return QFile::rename(file.fileName(), record) && reported ? 0 : 1;
}
