// Shows the fax list window logged in to a running server, without the login window:
//
//   tfmlistfax_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302
//                   --user admin --password admin [--shots DIR]
//
// With --shots the program saves pictures of the screen in DIR (the current section and the
// list's last row, the historic section, the trash, the grid's context menu and the main menus)
// and ends without storing anything; otherwise the window stays until it is closed, as in the client.
#include "dmdb.h"
#include "qtuiservices.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shoot(const QString &dir, const QString &name)
{
    wait(400);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void click(QWidget &window, const char *name)
{
    if (auto *button = window.findChild<QAbstractButton *>(QLatin1String(name)))
        button->click();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"db", "ODBC connection string or data source.", "db"},
                       {"host", "Server address.", "host", "127.0.0.1"},
                       {"port", "Server port.", "port"},
                       {"user", "User.", "user"},
                       {"password", "Password.", "password"},
                       {"shots", "Save pictures into this folder and end.", "dir"}});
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
        std::fprintf(stderr, "tfmlistfax_demo: %s\n", qPrintable(error.isEmpty() ? QStringLiteral("login refused") : error));
        return 1;
    }
    dm.ReadParameters(&error);
    dm.ServerHost = parser.value(QStringLiteral("host"));
    dm.ServerPort = parser.value(QStringLiteral("port")).toInt();
    if (!dm.ConnectServer(&error)) {
        std::fprintf(stderr, "tfmlistfax_demo: %s\n", qPrintable(error));
        return 1;
    }
    dm.LoadModules();
    dm.LoadUserConfig();

    QElapsedTimer clock;
    clock.start();
    TfmListFax window(dm);
    window.show();
    QCoreApplication::processEvents();
    std::fprintf(stderr, "tfmlistfax_demo: window with its list in %lld ms\n", clock.elapsed());
    if (!parser.isSet(QStringLiteral("shots")))
        return app.exec();

    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);
    shoot(dir, QStringLiteral("1-current"));
    clock.restart();
    click(window, "nbLast");
    QCoreApplication::processEvents();
    std::fprintf(stderr, "tfmlistfax_demo: last row in %lld ms\n", clock.elapsed());
    shoot(dir, QStringLiteral("1-current-last"));
    click(window, "nbFirst");
    click(window, "sbStorico");
    shoot(dir, QStringLiteral("2-historic"));
    click(window, "sbTrash");
    shoot(dir, QStringLiteral("3-historic-trash"));
    click(window, "sbAttuale");
    shoot(dir, QStringLiteral("4-current-trash"));
    click(window, "sbClean");

    auto *grid = window.findChild<qdfaxlist::FaxGridView *>(QStringLiteral("xdbgFax"));
    auto *popup = window.findChild<QMenu *>(QStringLiteral("PopupMenu2"));
    grid->goToRow(1);
    const QPoint at = grid->viewport()->mapToGlobal(QPoint(200, 60));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 60), at);
    QCoreApplication::sendEvent(grid->viewport(), &event);
    wait(200);
    if (auto *add = window.findChild<QMenu *>(QStringLiteral("mnAggiungiColonna")))
        popup->setActiveAction(add->menuAction());
    wait(200);
    if (auto *add = window.findChild<QMenu *>(QStringLiteral("mnAggiungiColonna")))
        add->popup(popup->geometry().topRight());
    shoot(dir, QStringLiteral("5-grid-menu"));
    popup->hide();

    for (const char *name : {"mnAmministratore", "mnUtente", "mnAiuto"}) {
        auto *menu = window.findChild<QMenu *>(QLatin1String(name));
        window.menuBar()->setActiveAction(menu->menuAction());
        shoot(dir, QStringLiteral("6-") + QLatin1String(name));
        menu->hide();
    }
    return 0;
}
