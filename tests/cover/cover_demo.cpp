// Not a test: logs in to a running server and saves a picture of the cover windows over its data,
// to look at them as a user does:
//
//   cover_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin --password admin
//              --cover Standard --shots DIR
#include "dmdb.h"
#include "guitest.h"
#include "qtuiservices.h"
#include "tfmcover.h"
#include "tfmlistcover.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"db", "ODBC connection string or data source.", "db"},
                       {"host", "Server address.", "host", "127.0.0.1"},
                       {"port", "Server port.", "port"},
                       {"user", "User.", "user"},
                       {"password", "Password.", "password"},
                       {"cover", "Entry to show in the form.", "name", "Standard"},
                       {"shots", "Save pictures into this folder.", "dir", "."}});
    parser.process(app);

    QDQtUiServices ui(QStringLiteral("Q.D.M.X."));
    TDmDB dm(ui);
    QTemporaryDir work;
    dm.WorkDir = work.path();
    dm.GroupFile = work.filePath(QStringLiteral("qdmxgrp.txt"));
    dm.LocalIniFile = work.filePath(QStringLiteral("qdmx.ini"));
    dm.DataSource = parser.value(QStringLiteral("db"));
    dm.User = parser.value(QStringLiteral("user"));
    dm.Password = parser.value(QStringLiteral("password"));
    QString error;
    if (!dm.OpenDatabases(&error) || dm.VerifyUser(dm.User, dm.Password, &error) != TDmDB::UserCheck::Verified) {
        std::fprintf(stderr, "cover_demo: %s\n", qPrintable(error.isEmpty() ? QStringLiteral("login refused") : error));
        return 1;
    }
    dm.ServerHost = parser.value(QStringLiteral("host"));
    dm.ServerPort = parser.value(QStringLiteral("port")).toInt();
    if (!dm.ConnectServer(&error)) {
        std::fprintf(stderr, "cover_demo: %s\n", qPrintable(error));
        return 1;
    }
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);
    using namespace qdcover;

    TfmListCover list(dm);
    qdtest::saveWindowPicture(list, dir, QStringLiteral("1-list"));
    TfmCover existing(dm);
    if (existing.SetCover(parser.value(QStringLiteral("cover"))))
        qdtest::saveWindowPicture(existing, dir, QStringLiteral("2-existing"));
    TfmCover fresh(dm);
    fresh.SetNew();
    qdtest::saveWindowPicture(fresh, dir, QStringLiteral("3-new"));
    dm.Conn.Disconnect();
    return 0;
}
