// Not a test: logs in to a running server and saves a picture of the cover windows over its data,
// to look at them as a user does:
//
//   cover_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin --password admin
//              --cover Standard --shots DIR
#include "dmdb.h"
#include "demologin.h"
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
    parser.addOptions(qdtest::demoOptions());
    parser.addOption({"cover", "Entry to show in the form.", "name", "Standard"});
    parser.process(app);

    QDQtUiServices ui(QStringLiteral("Q.D.M.X."));
    TDmDB dm(ui);
    QTemporaryDir work;
    if (!qdtest::demoLogin(dm, parser, work.path(), "cover_demo"))
        return 1;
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
