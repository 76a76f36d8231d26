// Shows the fax list window logged in to a running server, without the login window:
//
//   tfmlistfax_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302
//                   --user admin --password admin [--shots DIR]
//
// With --shots the program saves pictures of the screen in DIR (the current section and the
// list's last row, the historic section, the trash, the grid's context menu and the main menus)
// and ends without storing anything; otherwise the window stays until it is closed, as in the client.
#include "demologin.h"
#include "dmdb.h"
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
#include <QTimer>

#include <cstdio>

namespace {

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
    parser.addOptions(qdtest::demoOptions());
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "tfmlistfax_demo"))
        return 1;
    TDmDB &dm = session.dm;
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
    qdtest::demoShot(dir, QStringLiteral("1-current"));
    clock.restart();
    click(window, "nbLast");
    QCoreApplication::processEvents();
    std::fprintf(stderr, "tfmlistfax_demo: last row in %lld ms\n", clock.elapsed());
    qdtest::demoShot(dir, QStringLiteral("1-current-last"));
    click(window, "nbFirst");
    click(window, "sbStorico");
    qdtest::demoShot(dir, QStringLiteral("2-historic"));
    click(window, "sbTrash");
    qdtest::demoShot(dir, QStringLiteral("3-historic-trash"));
    click(window, "sbAttuale");
    qdtest::demoShot(dir, QStringLiteral("4-current-trash"));
    click(window, "sbClean");

    auto *grid = window.findChild<qdfaxlist::FaxGridView *>(QStringLiteral("xdbgFax"));
    auto *popup = window.findChild<QMenu *>(QStringLiteral("PopupMenu2"));
    grid->goToRow(1);
    const QPoint at = grid->viewport()->mapToGlobal(QPoint(200, 60));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 60), at);
    QCoreApplication::sendEvent(grid->viewport(), &event);
    qdtest::demoWait(200);
    if (auto *add = window.findChild<QMenu *>(QStringLiteral("mnAggiungiColonna")))
        popup->setActiveAction(add->menuAction());
    qdtest::demoWait(200);
    if (auto *add = window.findChild<QMenu *>(QStringLiteral("mnAggiungiColonna")))
        add->popup(popup->geometry().topRight());
    qdtest::demoShot(dir, QStringLiteral("5-grid-menu"));
    popup->hide();

    for (const char *name : {"mnAmministratore", "mnUtente", "mnAiuto"}) {
        auto *menu = window.findChild<QMenu *>(QLatin1String(name));
        window.menuBar()->setActiveAction(menu->menuAction());
        qdtest::demoShot(dir, QStringLiteral("6-") + QLatin1String(name));
        menu->hide();
    }
    return 0;
}
