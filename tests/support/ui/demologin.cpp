/*
 * Prepares a TDmDB the way start-up does, from the options of demoOptions. Its local files go in
 * the work folder; then the databases are opened, the user is verified, the parameters are read
 * and the server is connected before the modules load. Each step needs the ones before it, and the
 * first failure ends the login with a message on stderr. demoWait and demoShot spin a local event
 * loop so windows can paint before the screen is grabbed.
 */
#include "demologin.h"

#include "dmdb.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace qdtest {

QList<QCommandLineOption> demoOptions()
{
    // Only host and shots have defaults, the loopback address and the current folder. The others
    // are empty when omitted, and an empty port becomes 0 through toInt.
    return {{"db", "ODBC connection string or data source.", "db"},
            {"host", "Server address.", "host", "127.0.0.1"},
            {"port", "Server port.", "port"},
            {"user", "User.", "user"},
            {"password", "Password.", "password"},
            {"shots", "Save pictures into this folder.", "dir", "."}};
}

bool demoLogin(TDmDB &dm, const QCommandLineParser &parser, const QString &workDir, const char *program)
{
    const QDir work(workDir);
    dm.WorkDir = workDir;
    dm.GroupFile = work.filePath(QStringLiteral("qdmxgrp.txt"));
    dm.LocalIniFile = work.filePath(QStringLiteral("qdmx.ini"));
    dm.DataSource = parser.value(QStringLiteral("db"));
    dm.User = parser.value(QStringLiteral("user"));
    dm.Password = parser.value(QStringLiteral("password"));
    QString error;
    if (!dm.OpenDatabases(&error) || dm.VerifyUser(dm.User, dm.Password, &error) != TDmDB::UserCheck::Verified) {
        // An empty error text is replaced by "login refused", for example when verification fails
        // without giving a reason.
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(error.isEmpty() ? QStringLiteral("login refused") : error));
        return false;
    }
    dm.ReadParameters(&error);
    // Assigned after ReadParameters, so the command line's host and port replace anything it may
    // have set.
    dm.ServerHost = parser.value(QStringLiteral("host"));
    dm.ServerPort = parser.value(QStringLiteral("port")).toInt();
    if (!dm.ConnectServer(&error)) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(error));
        return false;
    }
    dm.LoadModules();
    return true;
}

void demoWait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void demoShot(const QString &dir, const QString &name, int settleMs)
{
    demoWait(settleMs);
    // grabWindow(0) takes the whole primary screen, not a single window.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace qdtest
