// Not a test: logs in to a running server as an administrator and saves a picture of each
// administration window over its data, to look at them as a user does:
//
//   admin_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin --password admin
//              --shots DIR
#include "demologin.h"
#include "dialtables.h"
#include "dmdb.h"
#include "guitest.h"
#include "tfmtableedit.h"
#include "tfmtablelist.h"
#include "tfmtestdial.h"
#include "usertables.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QCommandLineParser>
#include <QDir>

namespace {

// The list of a table, then its edit window on the list's first row and on a new row.
void tablePictures(TDmDB &dm, const qdadmin::TableDescriptor &table, const QString &dir, const QString &name)
{
    qdadmin::TfmTableList list(dm, table);
    qdtest::saveWindowPicture(list, dir, name + QStringLiteral("-list"));
    const QVariantList first = list.Panel()->Model()->keyAt(0);
    qdadmin::TfmTableEdit stored(dm, table);
    if (!first.isEmpty() && stored.Open(qdadmin::EditMode::Modify, first))
        qdtest::saveWindowPicture(stored, dir, name + QStringLiteral("-edit"));
    qdadmin::TfmTableEdit fresh(dm, table);
    fresh.Open(qdadmin::EditMode::Insert, {});
    qdtest::saveWindowPicture(fresh, dir, name + QStringLiteral("-new"));
}

// The dial-out properties: the list on each tab, then a stored and a new property of each kind,
// a stored one also with its remote server switched on; and the dial-out test after a test.
void dialoutPictures(TDmDB &dm, const QString &dir)
{
    qdadmin::TfmListDialout list(dm);
    qdtest::saveWindowPicture(list, dir, QStringLiteral("dialout-list-fax"));
    list.Tabs()->setCurrentIndex(1);
    qdtest::saveWindowPicture(list, dir, QStringLiteral("dialout-list-sms"));
    const QList<std::pair<qdadmin::TableListPanel *, QString>> panels{{list.FaxPanel(), QStringLiteral("fax")},
                                                                      {list.SmsPanel(), QStringLiteral("sms")}};
    for (const auto &[panel, kind] : panels) {
        if (!panel)
            continue;
        const QVariantList first = panel->Model()->keyAt(0);
        qdadmin::TfmTableEdit stored(dm, panel->Table());
        if (!first.isEmpty() && stored.Open(qdadmin::EditMode::Modify, first)) {
            qdtest::saveWindowPicture(stored, dir, QStringLiteral("dialout-edit-") + kind);
            stored.Control<QCheckBox>(QStringLiteral("cbxRemoto"))->setChecked(true);
            qdtest::saveWindowPicture(stored, dir, QStringLiteral("dialout-remote-") + kind);
        }
        qdadmin::TfmTableEdit fresh(dm, panel->Table());
        fresh.Open(qdadmin::EditMode::Insert, {});
        qdtest::saveWindowPicture(fresh, dir, QStringLiteral("dialout-new-") + kind);
    }

    qdadmin::TfmTestDial test(dm);
    test.show();
    test.stringa->setText(QStringLiteral("0612345678"));
    test.RunTest();
    qdtest::saveWindowPicture(test, dir, QStringLiteral("testdial"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "admin_demo"))
        return 1;
    TDmDB &dm = session.dm;
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);

    tablePictures(dm, qdadmin::UsersTable(), dir, QStringLiteral("users"));
    tablePictures(dm, qdadmin::DepartmentsTable(), dir, QStringLiteral("departments"));
    tablePictures(dm, qdadmin::LinesTable(), dir, QStringLiteral("lines"));
    tablePictures(dm, qdadmin::DialTypesTable(), dir, QStringLiteral("dialtypes"));
    dialoutPictures(dm, dir);

    dm.Conn.Disconnect();
    return 0;
}
