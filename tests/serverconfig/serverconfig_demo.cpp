// Not a test: logs in to a running server as an administrator and saves pictures of the server
// configuration editor (on a section, on a line, in "Nuovo gruppo"), the release and the modules
// pages, to look at them as a user does:
//
//   serverconfig_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin
//                     --password admin --shots DIR
#include "demologin.h"
#include "guitest.h"
#include "tfmcfgserver.h"
#include "tfmdati.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "serverconfig_demo"))
        return 1;
    TDmDB &dm = session.dm;
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);

    TfmCFGserver editor(dm);
    editor.show();
    QTreeWidget *tree = editor.TreeView1;
    if (tree->topLevelItemCount() > 0) {
        tree->setCurrentItem(tree->topLevelItem(0));
        qdtest::saveWindowPicture(editor, dir, QStringLiteral("cfgserver-section"));
        editor.show();
        if (tree->topLevelItem(0)->childCount() > 0)
            tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        qdtest::saveWindowPicture(editor, dir, QStringLiteral("cfgserver-line"));
        editor.show();
        editor.btGruppo->click();
        qdtest::saveWindowPicture(editor, dir, QStringLiteral("cfgserver-newgroup"));
    }
    const QStringList unnamed = qdtest::unnamedControls(&editor);
    if (!unnamed.isEmpty())
        qWarning("controls without a name: %s", qPrintable(unnamed.join(QLatin1Char(' '))));

    TfmDati release(dm, TfmDati::Kind::Release);
    qdtest::saveWindowPicture(release, dir, QStringLiteral("release"));
    TfmDati modules(dm, TfmDati::Kind::Modules);
    qdtest::saveWindowPicture(modules, dir, QStringLiteral("modules"));

    dm.Conn.Disconnect();
    return 0;
}
