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
#include "adminprint.h"
#include "reportpainter.h"
#include "trpadmin.h"
#include "catalogtables.h"
#include "remotetable.h"
#include "patterntables.h"
#include "ruletables.h"
#include "tfmrule.h"
#include "tfmruledett.h"
#include "tfmtestin.h"
#include "tfmlistversion.h"
#include "tfmversionfiles.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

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

// The rules: the list, a rule with its operations, an operation of users and one of a command;
// the patterns with their edit window; the incoming-fax test after a run.
void rulePictures(TDmDB &dm, const QString &dir)
{
    std::unique_ptr<qdadmin::TfmTableList> rules = qdadmin::MakeRuleList(dm, nullptr);
    qdtest::saveWindowPicture(*rules, dir, QStringLiteral("rules-list"));
    qdadmin::TfmRuleDett rule(dm);
    if (rule.Open(qdadmin::EditMode::Modify, {QStringLiteral("qdmx")}))
        qdtest::saveWindowPicture(rule, dir, QStringLiteral("rules-rule"));
    qdadmin::TfmRuleDett fresh(dm);
    fresh.Open(qdadmin::EditMode::Insert, {});
    qdtest::saveWindowPicture(fresh, dir, QStringLiteral("rules-rule-new"));
    for (int row : {1, 2, 4}) {
        for (const char *name : {"qdmx", "notte", "vendite"}) {
            qdadmin::TfmRule operation(dm, QLatin1String(name));
            if (operation.Open(qdadmin::EditMode::Modify, {QLatin1String(name), row})) {
                operation.show();
                operation.AddNode(operation.NodeAt({QStringLiteral("REPARTI")}));
                qdtest::saveWindowPicture(operation, dir,
                                          QStringLiteral("rules-operation-%1-%2").arg(QLatin1String(name)).arg(row));
            }
        }
    }
    std::unique_ptr<qdadmin::TfmTableList> patterns = qdadmin::MakePatternList(dm, nullptr);
    qdtest::saveWindowPicture(*patterns, dir, QStringLiteral("patterns-list"));
    patterns->Tabs()->setCurrentIndex(1);
    qdtest::saveWindowPicture(*patterns, dir, QStringLiteral("patterns-list-post"));
    for (bool pre : {true, false}) {
        qdadmin::TableDescriptor table = qdadmin::PatternTable(pre);
        qdadmin::TableListPanel *panel = patterns->Panel(pre ? 0 : 1);
        const QVariantList first = panel->Model()->keyAt(0);
        qdadmin::TfmTableEdit stored(dm, table);
        if (!first.isEmpty() && stored.Open(qdadmin::EditMode::Modify, first))
            qdtest::saveWindowPicture(stored, dir, QStringLiteral("patterns-edit-%1").arg(pre ? "pre" : "post"));
    }
    qdadmin::TfmTableEdit newPattern(dm, qdadmin::PatternTable(true));
    newPattern.Open(qdadmin::EditMode::Insert, {});
    qdtest::saveWindowPicture(newPattern, dir, QStringLiteral("patterns-new"));
    qdadmin::TfmTestIn test(dm);
    test.show();
    test.stringa->setText(QStringLiteral("0212345678"));
    test.stringa1->setText(QStringLiteral("ttyS1"));
    test.RunTest();
    qdtest::saveWindowPicture(test, dir, QStringLiteral("testin"));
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
    test.cbUserDial->setCurrentText(QStringLiteral("mario"));
    test.RunTest();
    qdtest::saveWindowPicture(test, dir, QStringLiteral("testdial"));
}

// "Aggiornamenti Client" on each of its tabs, and the upload window with a descriptor loaded.
void updatePictures(TDmDB &dm, const QString &dir)
{
    // Two versions of the client stored for Linux (the demo's own system), the newer with its
    // signature, as the upload leaves them.
    QTemporaryDir files;
    const auto write = [&files](const QString &name, const QByteArray &bytes) {
        QFile f(files.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    };
    dm.OsName = QStringLiteral("Linux");
    const QString program = write(QStringLiteral("qdmx"), "program");
    dm.Conn.StoreClientPackage(true, QStringLiteral("qdmx"), dm.OsName, 4, 10, 0, QStringLiteral("Client 4.10.0"), program);
    dm.Conn.StoreClientPackage(false, QStringLiteral("qdmx"), dm.OsName, 5, 0, 1, QStringLiteral("Client 5.0.1"), program);
    dm.Conn.StoreClientPackage(false, QStringLiteral("qdmx.sig"), dm.OsName, 5, 0, 1, QStringLiteral("Client 5.0.1"),
                               write(QStringLiteral("qdmx.sig"), QByteArray(64, 'x')));

    qdupdates::TfmListVersion list(dm);
    for (int i = 0; i < 3; ++i) {
        list.Tabs()->setCurrentIndex(i);
        qdtest::saveWindowPicture(list, dir, QStringLiteral("clientupdates-%1").arg(i + 1));
    }
    const QString descriptor = write(QStringLiteral("qdmx-5.0.1.qud"),
                                     "RELMAJ=5\nRELMIN=0\nRELFIX=1\nFILENAME=qdmx\nKEY=qdmx\nDESC=Client 5.0.1\n");
    qdupdates::TfmVersionFiles upload(dm);
    upload.LoadDescriptor(descriptor);
    qdtest::saveWindowPicture(upload, dir, QStringLiteral("clientupdates-upload"));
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
    rulePictures(dm, dir);

    // The printed list of users, as a PDF beside the pictures.
    QList<qdreport::ReportRow> rows;
    QString error;
    qddb::TableRowsQuery users = qdadmin::UsersTable().rowsQuery();
    users.columns << QStringLiteral("qdtype") << QStringLiteral("qdconf");
    if (qdadmin::ReadReportRows(dm.ODBCqdmx, users, &rows, &error))
        qdreport::WriteReportPdf(qdreport::TrpUsers::Document(rows, dm.AppCaption, dm.Ui().Now()),
                                 QDir(dir).filePath(QStringLiteral("users-printed.pdf")), &error);

    // Catalogues, archiving types and remote servers.
    tablePictures(dm, qdadmin::DocTypesTable(), dir, QStringLiteral("doctypes"));
    tablePictures(dm, qdadmin::TimeTypesTable(), dir, QStringLiteral("timetypes"));
    tablePictures(dm, qdadmin::RemoteServersTable(), dir, QStringLiteral("remote"));
    tablePictures(dm, qdadmin::LinesTable(), dir, QStringLiteral("lines"));
    tablePictures(dm, qdadmin::DialTypesTable(), dir, QStringLiteral("dialtypes"));
    dialoutPictures(dm, dir);
    updatePictures(dm, dir);

    dm.Conn.Disconnect();
    return 0;
}
