// Not a test: logs in to a running server and saves a picture of the cover windows over its data,
// to look at them as a user does:
//
//   cover_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin --password admin
//              --cover Standard --shots DIR [--store NAME]
//
// With --store the cover made in the editor is stored on the server under NAME (type XML), so the
// demo's faxes can carry it.
#include "dmdb.h"
#include "demologin.h"
#include "guitest.h"
#include "tfmcover.h"
#include "tfmcoveredit.h"
#include "tfmlistcover.h"
#include "testtiff.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QSpinBox>
#include <QTimer>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.addOption({"cover", "Entry to show in the form.", "name", "Standard"});
    parser.addOption({"store", "Store the cover made in the editor under this name.", "name"});
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "cover_demo"))
        return 1;
    TDmDB &dm = session.dm;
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

    // The editor over a letter page with the usual fields placed, the comment selected.
    const QString page = session.work.filePath(QStringLiteral("page.tif"));
    testtiff::write(page, {testtiff::faxPage(testtiff::letterImage(1728, 2292, 1, 1), 204, 196)});
    TfmCoverEdit editor(dm.Ui());
    if (editor.Start(QStringLiteral("S"), page)) {
        struct Field { int number, left, top, characters; };
        const Field fields[] = {{10, 40, 120, 30}, {2, 40, 140, 30}, {11, 230, 120, 16},
                                {1, 40, 170, 45}, {6, 230, 140, 16}, {7, 300, 170, 3}, {4, 40, 440, 25}};
        for (const Field &f : fields) {
            editor.PlaceVariable(f.number);
            editor.edCaratteri->setValue(f.characters);
            editor.MoveVariable(f.number, {f.left, f.top});
        }
        editor.PlaceVariable(8);
        editor.edCaratteri->setValue(60);
        editor.edRighe->setValue(5);
        editor.edInter->setValue(3);
        editor.MoveVariable(8, {40, 220});
        qdtest::saveWindowPicture(editor, dir, QStringLiteral("4-editor"));
        // Saved and opened again: the same fields from the description, the first one selected.
        editor.Save();
        TfmCoverEdit reopened(dm.Ui());
        if (editor.Ok() && reopened.Start(QStringLiteral("R"), editor.FileName()))
            qdtest::saveWindowPicture(reopened, dir, QStringLiteral("5-editor-reopened"));
        const QString storeAs = parser.value(QStringLiteral("store"));
        if (editor.Ok() && !storeAs.isEmpty()) {
            TfmCover form(dm);
            form.SetNew();
            form.show();
            form.edFile->setText(editor.FileName());
            form.cbTipo->setCurrentText(QStringLiteral("XML"));
            form.edNome->setText(storeAs);
            form.bbOK->click();
            if (form.isVisible()) {
                std::fprintf(stderr, "cover_demo: the cover %s was not stored\n", qPrintable(storeAs));
                return 1;
            }
        }
    }
    dm.Conn.Disconnect();
    return 0;
}
