// Shows the queue status of a running server, logged in without the login window:
//
//   handling_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin
//                 --password admin [--shots DIR]
//
// With --shots it saves pictures of the screen in DIR (the queue status, the schedule dialog, the
// catalogue dialog, the maintenance job window, the export and import windows) and ends; otherwise
// the queue status stays until it is closed.
#include "demologin.h"
#include "dmdb.h"
#include "tfmexphtml.h"
#include "tfmexpxml.h"
#include "tfmimpxml.h"
#include "tfmmodpri.h"
#include "tfmmodtipi.h"
#include "tfmstatus.h"
#include "tfmtoolprocess.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

namespace {

void shoot(QWidget &window, const QString &dir, const QString &name)
{
    window.move(0, 0);
    window.show();
    qdtest::demoShot(dir, name);
    window.hide();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "handling_demo"))
        return 1;
    TDmDB &dm = session.dm;
    dm.LoadUserConfig();
    if (!parser.isSet(QStringLiteral("shots"))) {
        TfmStatus window(dm);
        return window.exec();
    }
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);
    TfmStatus status(dm);
    shoot(status, dir, QStringLiteral("1-status"));
    TfmModPri schedule(120, QStringLiteral("2026-12-24"), QStringLiteral("08:30:00"), QDateTime::currentDateTime());
    shoot(schedule, dir, QStringLiteral("2-schedule"));
    TfmModTipi types(dm, QStringLiteral("FATTURE"), QString());
    shoot(types, dir, QStringLiteral("3-types"));
    TfmToolProcess job(dm, QStringLiteral("MD5"));
    shoot(job, dir, QStringLiteral("4-job"));
    TfmExpXML xml(dm);
    shoot(xml, dir, QStringLiteral("5-export-xml"));
    TfmExpHTML html(dm);
    shoot(html, dir, QStringLiteral("6-export-html"));
    TfmImpXML import(dm, QStringLiteral("qdhistory"));
    shoot(import, dir, QStringLiteral("7-import"));
    return 0;
}
