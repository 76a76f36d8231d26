// "Aggiornamenti Client" on real widgets (offscreen), logged in as admin through the reference
// server, on SQLite and on PostgreSQL: a package uploaded through the upload window (with its
// signature) appears in the list with its state, the grid's columns and state texts, the order by
// version numbers, the pop-up's state items and a state change, a deletion after its question,
// an installation that starts the updater with the package and its signature next to it, the
// signature never offered by the poll, the operating systems kept through the table pair, and the
// connected workstations.
//
// Seed rows used: operating system Linux of family Unix; package qdmx for Linux 4.3.9 ("N").
// Each case that writes works on rows of its own (program names "t<case>").
#include "tst_tfmlistfax_support.h"

#include "guitest.h"
#include "packagelistmodel.h"
#include "rowgridview.h"
#include "tfmlistfax.h"
#include "tfmlistversion.h"
#include "tfmtableedit.h"
#include "tempfiles.h"
#include "tfmversionfiles.h"
#include "versionostable.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qdupdates;

// The slots run in the order declared, all against one fixture started once, so rows a case
// inserts stay for the cases after it; that is why each writing case uses program names of its own
// and why windowAndColumns, which checks the seed's package list, comes first. init and cleanup
// give every case a fresh ScriptedUi.
class TestClientUpdates : public QObject
{
    Q_OBJECT

private slots:
    // Starts the shared fixture once for the whole class; its error text becomes the failure
    // message.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowAndColumns();
    void upload_data();
    void upload();
    void sortsByVersionNumbers();
    void popupStates_data();
    void popupStates();
    void deleteAsks();
    void install_data();
    void install();
    void signatureNeverOffered();
    void operatingSystems();
    void connectedUsers();
    void menuOpensWindow();

private:
    // Runs the statements through the fixture's database. A failing QVERIFY here returns from this
    // helper only, so the calling case goes on, already marked failed.
    void exec(const QStringList &statements);
    // The grid's rows, cells joined by "|" (only rows of program `file` when given).
    static QStringList listed(const TfmListVersion &window, const QString &file = QString());
    // Exact match on the program name, unlike listed(); the first matching row becomes the grid's
    // current index, and false means no row has that name.
    static bool select(TfmListVersion &window, const QString &file);
    QString stored(TDmDB &dm, const QString &sql);
    // A package of `file` for Linux, version major.minor.fix, state `state`.
    static QString packageRow(const QString &file, const QString &version, const QString &state);

    // Started in initTestCase and stopped in cleanupTestCase; each case logs in through it.
    ListWinFixture m_fixture;
    // Replaced in init and destroyed in cleanup, so no expectation or failure of one case reaches
    // the next.
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestClientUpdates::exec(const QStringList &statements)
{
    QString error;
    // The error text filled in by the database call is the failure message.
    QVERIFY2(m_fixture.database().exec(statements, &error), qPrintable(error));
}

QString TestClientUpdates::packageRow(const QString &file, const QString &version, const QString &state)
{
    // The version must have three dot-separated parts: "1.10.0" gives 1, 10 and 0, spliced
    // unquoted into qdrelmaj, qdrelmin and qdrelfix; fewer parts index past the list.
    const QStringList v = version.split(QLatin1Char('.'));
    return QStringLiteral("insert into qdwksfiles (qdfile, qdos, qdrelmaj, qdrelmin, qdrelfix, qdpath, qdautoupl, "
                          "qddesc, qddate, qdtime) values ('%1', 'Linux', %2, %3, %4, 'none', '%5', 'd', "
                          "'2025-01-01', '08:00:00')")
        .arg(file, v[0], v[1], v[2], state);
}

QStringList TestClientUpdates::listed(const TfmListVersion &window, const QString &file)
{
    QStringList rows;
    const PackageListModel *model = window.Packages();
    for (int r = 0; r < model->rowCount(); ++r) {
        // A prefix match: "tdel" also takes "tdel.sig", which is how signature rows show up next
        // to their package in the checks below.
        if (!file.isEmpty() && !model->Row(r).file.startsWith(file))
            continue;
        QStringList cells;
        // Every column, date and time included, so callers that compare without them cut the
        // joined row with section().
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

bool TestClientUpdates::select(TfmListVersion &window, const QString &file)
{
    for (int r = 0; r < window.Packages()->rowCount(); ++r)
        if (window.Packages()->Row(r).file == file) {
            // Column 0 of the matching row; the grid's current index is what the window's buttons
            // and pop-up act on.
            window.Grid()->setCurrentIndex(window.Packages()->index(r, 0));
            return true;
        }
    return false;
}

QString TestClientUpdates::stored(TDmDB &dm, const QString &sql)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    if (!q.exec(sql))
        return QStringLiteral("<error>");
    // Only the first row is read; trimming drops any padding the column adds around a value such
    // as "Be".
    return q.next() ? q.value(0).toString().trimmed() : QStringLiteral("<none>");
}

void TestClientUpdates::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestClientUpdates::cleanupTestCase()
{
    m_fixture.stop();
}

void TestClientUpdates::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestClientUpdates::cleanup()
{
    // A passed case must have used its whole script. After a failure the check is skipped; reset()
    // then runs the destructor, which reports leftovers itself when verifyAllUsed was not called.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

// Run first: the seed's package as it is.
void TestClientUpdates::windowAndColumns()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListVersion window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Aggiornamenti Client"));
    QCOMPARE(window.minimumSize(), QSize(400, 250));
    QStringList tabs;
    for (int i = 0; i < window.Tabs()->count(); ++i)
        tabs << window.Tabs()->tabText(i);
    QCOMPARE(tabs, (QStringList{"Versioni", "Sistemi operativi", "Utenti connessi"}));
    QStringList titles;
    for (int c = 0; c < window.Packages()->columnCount(); ++c)
        titles << window.Packages()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"File update", "Sistema Operativo", "Versione", "Stato", "Descrizione", "Data",
                                  "Ora"}));
    // The seed row as the grid shows it: the three version numbers joined by "-" and state "N" as
    // "Nothing".
    QCOMPARE(listed(window, QStringLiteral("qdmx")),
             QStringList{"qdmx|Linux|4-3-9|Nothing|Client 4.3.9|2024-01-15|10:30:00"});
    for (const char *name : {"sbNuovoFiles", "sbCancellaFiles", "sbDown", "sbReset"})
        QVERIFY2(window.findChild<QToolButton *>(QLatin1String(name)), name);
    QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("sbDown"))->toolTip(), QStringLiteral("Download"));
    QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("sbNuovoFiles"))->toolTip(), QStringLiteral("Upload"));
    QStringList items;
    for (QAction *a : window.Popup()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"Cancella", "-", "Upgrade", "Nothing", "Downgrade"}));
    // An empty list means every control of the window carries an object name; the same check
    // follows for the upload dialog.
    QCOMPARE(qdtest::unnamedControls(&window), QStringList());
    TfmVersionFiles upload(*dm, &window);
    upload.show();
    QCOMPARE(qdtest::unnamedControls(&upload), QStringList());
    // Equal minimum and maximum sizes: the upload dialog cannot be resized.
    QVERIFY(upload.minimumSize() == upload.maximumSize());
    // Every state text is non-empty, an unknown code included; an unknown code such as "X" reads
    // "Nothing", and "U" reads "Upload" here although the pop-up item is "Upgrade".
    for (const QString &state : {QStringLiteral("U"), QStringLiteral("D"), QStringLiteral("N"), QStringLiteral("?")})
        QVERIFY(!PackageStateText(state).isEmpty());
    QCOMPARE(PackageStateText(QStringLiteral("U")), QStringLiteral("Upload"));
    QCOMPARE(PackageStateText(QStringLiteral("D")), QStringLiteral("Downgrade"));
    QCOMPARE(PackageStateText(QStringLiteral("X")), QStringLiteral("Nothing"));
}

void TestClientUpdates::upload_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("family");
    QTest::addColumn<bool>("signed_");
    // The key becomes the program name: with the family button the rows carry the family "Unix",
    // with "this system" the login's OS "Linux"; a signed upload adds a ".sig" row of the same
    // version.
    QTest::addColumn<QStringList>("rows");   // the list's rows of the program, date and time left out

    QTest::newRow("family, signed") << "tup1" << true << true
                                    << QStringList{"tup1|Unix|1-10-0|Nothing|Prova", "tup1.sig|Unix|1-10-0|Nothing|Prova"};
    QTest::newRow("this system, unsigned") << "tup2" << false << false << QStringList{"tup2|Linux|1-10-0|Nothing|Prova"};
}

void TestClientUpdates::upload()
{
    QFETCH(QString, key);
    QFETCH(bool, family);
    QFETCH(bool, signed_);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // The .qud descriptor: FILENAME names the program file beside it, KEY the program name shown,
    // DESC the description.
    const QByteArray text = "RELMAJ=1\nRELMIN=10\nRELFIX=0\nFILENAME=pkg.bin\nKEY=" + key.toUtf8() + "\nDESC=Prova\n";
    QVERIFY(write(QStringLiteral("a.qud"), text) && write(QStringLiteral("pkg.bin"), "new program"));
    if (signed_)
        QVERIFY(write(QStringLiteral("pkg.bin.sig"), QByteArray(64, '\x5a')));

    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    // Gives "this system" a known operating system, Linux, for the expected rows.
    dm->OsName = QStringLiteral("Linux");
    TfmListVersion window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The prompts come in the order of the script: the upload dialog's Exec, then the file dialog
    // opened by bbApri, then the message after the upload, so prompts() index 1 is the file
    // dialog.
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto &upload = static_cast<TfmVersionFiles &>(dialog);
            auto *ok = upload.findChild<QPushButton *>(QStringLiteral("bbOK"));
            auto *rel = upload.findChild<QPushButton *>(QStringLiteral("bbRel"));
            // QCOMPARE and QVERIFY return from the function they are in, so they sit in a void
            // lambda; the outer callback must still return the dialog's result.
            [&] {
                QCOMPARE(upload.windowTitle(), QStringLiteral("Tabella File qud"));
                QVERIFY(!ok->isEnabled() && !rel->isEnabled());
                QVERIFY(upload.findChild<QRadioButton *>(QStringLiteral("rbDispFam"))->isChecked());
                // Reading the .qud fills the fields and enables OK and bbRel, which were disabled
                // while no file was loaded.
                upload.findChild<QPushButton *>(QStringLiteral("bbApri"))->click();
                QVERIFY(ok->isEnabled() && rel->isEnabled());
                QCOMPARE(upload.findChild<QLineEdit *>(QStringLiteral("edExe"))->text(), key);
                QCOMPARE(upload.findChild<QLineEdit *>(QStringLiteral("edV2"))->text(), QStringLiteral("10"));
                QCOMPARE(upload.findChild<QLineEdit *>(QStringLiteral("edFile"))->text(),
                         QFileInfo(dir.filePath(QStringLiteral("pkg.bin"))).absoluteFilePath());
                QVERIFY(upload.findChild<QLineEdit *>(QStringLiteral("edDesc"))->isReadOnly());
                if (!family)
                    upload.findChild<QRadioButton *>(QStringLiteral("rbDispSe"))->click();
                ok->click();
            }();
            return upload.result();
        },
        QStringLiteral("TfmVersionFiles"));
    m_ui->expectOpenFile(dir.filePath(QStringLiteral("a.qud")));
    m_ui->expectMessage(QStringLiteral("Upload eseguito"));
    // One click runs the whole script above; the results are checked only afterwards.
    window.findChild<QToolButton *>(QStringLiteral("sbNuovoFiles"))->click();

    QStringList shown;
    // Fields 0 to 4 drop the date and time, which the upload sets itself.
    for (const QString &row : listed(window, key))
        shown << row.section(QLatin1Char('|'), 0, 4);
    QCOMPARE(shown, rows);
    // The file dialog's recorded text is its start directory, the user's home.
    QCOMPARE(m_ui->prompts().value(1).text, QDir::homePath());
}

void TestClientUpdates::sortsByVersionNumbers()
{
    exec({packageRow("tsort", "1.9.0", "N"), packageRow("tsort", "1.10.0", "N"), packageRow("tsort", "2.0.0", "N")});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListVersion window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto versions = [&] {
        QStringList v;
        for (const QString &row : listed(window, QStringLiteral("tsort")))
            v << row.section(QLatin1Char('|'), 2, 2);
        return v;
    };
    // Descending by number, not by text: text order would put "1-9-0" above "1-10-0".
    QCOMPARE(versions(), (QStringList{"2-0-0", "1-10-0", "1-9-0"}));
    QHeaderView *titles = window.Grid()->horizontalHeader();
    // A click on the version title reverses the order to ascending.
    emit titles->sectionClicked(PackageListModel::VersionColumn);
    QCOMPARE(versions(), (QStringList{"1-9-0", "1-10-0", "2-0-0"}));
    // The row position is kept across the reload.
    window.Grid()->setCurrentIndex(window.Packages()->index(1, 0));
    emit titles->sectionClicked(PackageListModel::VersionColumn);
    QCOMPARE(versions(), (QStringList{"2-0-0", "1-10-0", "1-9-0"}));
    QCOMPARE(window.Grid()->currentIndex().row(), 1);
    // "Stato" does not sort.
    emit titles->sectionClicked(PackageListModel::StateColumn);
    // The sort column stays on the version after a click on "Stato".
    QCOMPARE(window.Packages()->SortColumn(), int(PackageListModel::VersionColumn));
}

void TestClientUpdates::popupStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("enabled");   // the state items enabled: "Upgrade Nothing Downgrade"
    QTest::addColumn<QString>("choose");    // the item chosen
    QTest::addColumn<QString>("after");     // the stored state

    // Each state leaves enabled just the two other state items; choosing one stores its letter: U
    // to D, N to U, D to N.
    QTest::newRow("U") << "U" << "Nothing Downgrade" << "miDowngrade" << "D";
    QTest::newRow("N") << "N" << "Upgrade Downgrade" << "miUpgrade" << "U";
    QTest::newRow("D") << "D" << "Upgrade Nothing" << "miNothing" << "N";
}

void TestClientUpdates::popupStates()
{
    QFETCH(QString, state);
    QFETCH(QString, enabled);
    QFETCH(QString, choose);
    QFETCH(QString, after);

    // One program per row, for example "tpopu" for state U, so the three rows do not clash.
    const QString file = QStringLiteral("tpop") + state.toLower();
    exec({packageRow(file, "3.0.0", state)});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListVersion window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(select(window, file));
    const int row = window.Grid()->currentIndex().row();

    // The pop-up opens on the grid's context menu request from the keyboard (the menu key).
    QMenu *popup = window.Popup();
    // Sent straight to the grid, as the menu key would, without a real key press.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10));
    QApplication::sendEvent(window.Grid(), &menuKey);
    QTRY_VERIFY(popup->isVisible());
    QStringList on;
    // Separators and "Cancella" are skipped, so only the enabled state items are joined.
    for (QAction *a : popup->actions())
        if (!a->isSeparator() && a->text() != QLatin1String("Cancella") && a->isEnabled())
            on << a->text();
    QCOMPARE(on.join(QLatin1Char(' ')), enabled);
    // Closed first; the item is then triggered directly, by the action's object name.
    popup->close();

    popup->findChild<QAction *>(choose)->trigger();
    // The state written to the table, then the same row still current and the model updated with
    // it.
    QCOMPARE(stored(*dm, QStringLiteral("select qdautoupl from qdwksfiles where qdfile = '%1'").arg(file)), after);
    QCOMPARE(window.Grid()->currentIndex().row(), row);
    QCOMPARE(window.Packages()->Row(row).state, after);
}

void TestClientUpdates::deleteAsks()
{
    // A signed package: its signature goes with it.
    exec({packageRow("tdel", "1.0.0", "N"), packageRow("tdel.sig", "1.0.0", "N")});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListVersion window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *remove = window.findChild<QToolButton *>(QStringLiteral("sbCancellaFiles"));

    QVERIFY(select(window, QStringLiteral("tdel")));
    // Answered No: both rows must still be listed.
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), false, QStringLiteral("CANCELLAZIONE"));
    remove->click();
    QCOMPARE(listed(window, QStringLiteral("tdel")).size(), 2);   // the package and its signature

    QVERIFY(select(window, QStringLiteral("tdel")));
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    remove->click();
    QVERIFY(listed(window, QStringLiteral("tdel")).isEmpty());
    // Checked in the table too, not only in the reloaded list.
    QCOMPARE(stored(*dm, QStringLiteral("select count(*) from qdwksfiles where qdfile in ('tdel', 'tdel.sig')")),
             QStringLiteral("0"));
}

void TestClientUpdates::install_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("signed_");
    QTest::newRow("signed") << "tins1" << true;
    QTest::newRow("unsigned") << "tins2" << false;
}

void TestClientUpdates::install()
{
    QFETCH(QString, key);
    QFETCH(bool, signed_);

    // The package (and its signature) stored through the server, as an upload leaves them.
    QTemporaryDir dir;
    const QByteArray program = "program 5.1.2 " + key.toUtf8(), signature(64, '\x11');
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(write(QStringLiteral("p"), program) && write(QStringLiteral("p.sig"), signature));
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    dm->OsName = QStringLiteral("Linux");
    // Stored through the server connection, the same way an upload stores it, rather than by a
    // plain insert.
    QVERIFY(dm->Conn.StoreClientPackage(false, key, dm->OsName, 5, 1, 2, QStringLiteral("d"), dir.filePath("p")));
    if (signed_)
        QVERIFY(dm->Conn.StoreClientPackage(false, key + QStringLiteral(".sig"), dm->OsName, 5, 1, 2,
                                            QStringLiteral("d"), dir.filePath("p.sig")));
    // The client's own arguments, blanks included, which the updater must pass on after the
    // message.
    dm->Arguments = QStringList{QStringLiteral("-a"), QStringLiteral("due parole")};

    TfmListVersion window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(select(window, key));
    m_ui->expectQuestion(QStringLiteral("Confermi aggiornamento Workstation alla 5.1.2 ?"), true,
                         QStringLiteral("CONFERMA"));
    const QFileInfo installed(dm->ExePath + QStringLiteral("/qdupdate"));
    // The expected updater is the executable qdupdate in ExePath when there is one, otherwise the
    // bare name.
    const QString updater = installed.isFile() && installed.isExecutable() ? installed.absoluteFilePath()
                                                                           : QStringLiteral("qdupdate");
    // The first argument is the downloaded temporary file, whose name is not known in advance;
    // then the program's place in ExePath and the message carrying the version, e.g. "5.1.2".
    m_ui->expectStartProgram(updater,
                             QStringList{ScriptedUi::AnyArgument, dm->ExePath + QLatin1Char('/') + key,
                                         QStringLiteral("Aggiornamento alla versione 5.1.2 effettuato"),
                                         QStringLiteral("-a"), QStringLiteral("due parole")});
    window.findChild<QToolButton *>(QStringLiteral("sbDown"))->click();
    QVERIFY(window.UpdaterStarted());
    // Starting the updater ends the server connection.
    QVERIFY(!dm->Conn.IsConnected());

    // The recorded prompt keeps the real name that AnyArgument matched.
    const QString downloaded = m_ui->prompts().last().arguments.value(0);
    QFile package(downloaded), sig(downloaded + QStringLiteral(".sig"));
    QVERIFY(package.open(QIODevice::ReadOnly));
    QCOMPARE(package.readAll(), program);
    QCOMPARE(sig.exists(), signed_);
    if (signed_) {
        QVERIFY(sig.open(QIODevice::ReadOnly));
        QCOMPARE(sig.readAll(), signature);
    }
    // Both belong to the updater now: the end of the run leaves them.
    QVERIFY(!qdutil::RegisteredTempFiles().contains(downloaded));
    QVERIFY(!qdutil::RegisteredTempFiles().contains(sig.fileName()));
    package.remove();
    sig.remove();
}

void TestClientUpdates::signatureNeverOffered()
{
    // Both rows are in state U and at version 9.0.0, newer than the 1.0.0 the polls report.
    exec({packageRow("tsig", "9.0.0", "U"), packageRow("tsig.sig", "9.0.0", "U")});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    QVERIFY(dm->Conn.PollClientPackages(QStringLiteral("tsig.sig"), QStringLiteral("Linux"), 1, 0, 0));
    QStringList lines = dm->Conn.ReplyLines();
    // The first field of the reply line differs between the signature and the program it belongs
    // to.
    QCOMPARE(lines.value(1), QStringLiteral("F,tsig.sig,Linux,9,0,0"));
    QVERIFY(dm->Conn.PollClientPackages(QStringLiteral("tsig"), QStringLiteral("Linux"), 1, 0, 0));
    QCOMPARE(dm->Conn.ReplyLines().value(1), QStringLiteral("T,tsig,Linux,9,0,0"));
}

void TestClientUpdates::operatingSystems()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListVersion window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qdadmin::TableListPanel *panel = window.Panel(0);
    // Panel 0 lists the operating systems; the seed row Linux of family Unix comes first.
    QCOMPARE(panel->Model()->index(0, 0).data().toString().trimmed(), QStringLiteral("Linux"));
    QCOMPARE(panel->Model()->index(0, 1).data().toString().trimmed(), QStringLiteral("Unix"));
    const QString family = QStringLiteral("select qdfamily from qdwksos where qdos = 'Haiku'");

    // Insert: both fields are required.
    qdadmin::TfmTableEdit edit(*dm, VersionOsTable());
    // Insert mode starts with no key values.
    QVERIFY(edit.Open(qdadmin::EditMode::Insert, {}));
    edit.show();
    QCOMPARE(edit.objectName(), QStringLiteral("TfmVersionOs"));
    QCOMPARE(edit.windowTitle(), QStringLiteral("Tabella Sistema Operativo"));
    edit.SetValue(QStringLiteral("dbeSO"), QStringLiteral("Haiku"));
    // With the family empty, OK shows this message and stores nothing.
    m_ui->expectMessage(QStringLiteral("Campi S.O. e Famiglia obbligatori"));
    edit.bbOK->click();
    QCOMPARE(stored(*dm, family), QStringLiteral("<none>"));
    edit.SetValue(QStringLiteral("dbeFamiglia"), QStringLiteral("BeOS"));
    edit.bbOK->click();
    QCOMPARE(stored(*dm, family), QStringLiteral("BeOS"));

    // Update.
    qdadmin::TfmTableEdit change(*dm, VersionOsTable());
    // Modify mode opens the row by its key, the OS name.
    QVERIFY(change.Open(qdadmin::EditMode::Modify, {QStringLiteral("Haiku")}));
    change.show();
    change.SetValue(QStringLiteral("dbeFamiglia"), QStringLiteral("Be"));
    change.bbOK->click();
    QCOMPARE(stored(*dm, family), QStringLiteral("Be"));

    // Delete through the list.
    panel->Refresh();
    for (int r = 0; r < panel->Model()->rowCount(); ++r)
        if (panel->Model()->keyAt(r).value(0).toString().trimmed() == QLatin1String("Haiku"))
            panel->Grid()->setCurrentIndex(panel->Model()->index(r, 0));
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    panel->DeleteCurrent();
    QCOMPARE(stored(*dm, family), QStringLiteral("<none>"));
}

void TestClientUpdates::connectedUsers()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    // A second session; reset() further down ends it.
    auto other = m_fixture.connect(QStringLiteral("bianchi"));
    QVERIFY(other);
    TfmListVersion window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *users = window.findChild<QListWidget *>(QStringLiteral("lbxUsers"));
    const auto names = [users] {
        QStringList n;
        for (int i = 0; i < users->count(); ++i)
            n << users->item(i)->text().section(QStringLiteral("  "), 0, 0);
        return n;
    };
    QVERIFY2(names().contains(QStringLiteral("Utente:admin")), qPrintable(names().join(';')));
    QVERIFY2(names().contains(QStringLiteral("Utente:bianchi")), qPrintable(names().join(';')));
    other.reset();
    // QTRY_VERIFY evaluates its expression again on each retry, so the lambda clicks refresh each
    // time until the ended session is gone.
    QTRY_VERIFY([&] {
        window.findChild<QToolButton *>(QStringLiteral("sbRefreshUser"))->click();
        return !names().contains(QStringLiteral("Utente:bianchi"));
    }());
}

void TestClientUpdates::menuOpensWindow()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax main(*dm);
    main.show();
    // miAggClient is the main window's menu item that opens the client updates.
    QAction *item = listwin::action(main, QStringLiteral("miAggClient"));
    QVERIFY(item && item->isEnabled());
    QString shown;
    // The window comes through Exec; the callback only reads its title and rejects, so it is never
    // run.
    m_ui->expectExec(
        [&](QDialog &dialog) {
            shown = dialog.windowTitle();
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmListVersion"));
    item->trigger();
    QCOMPARE(shown, QStringLiteral("Aggiornamenti Client"));
}

// Runs the slots in declaration order with a QApplication.
QTEST_MAIN(TestClientUpdates)
#include "tst_clientupdates.moc"
