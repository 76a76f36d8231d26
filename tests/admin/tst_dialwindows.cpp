// The lines, dial-out types, dial-out properties and the dial-out test windows on real widgets
// (offscreen), logged in through the reference server, on SQLite and on PostgreSQL.
//
// Seed: lines linea1 (in, out), linea2 (in), linea3 (out), linea4 (neither); dial-out types
// ESTERNO (named by the department COMMERCIALE and the property "prefisso") and INTERNO (unused);
// properties "prefisso" (fax, 0* -> "0,", priority 10, ESTERNO) and "sms" (SMS:3* -> "gsm:1",
// priority 5); remote servers milano and roma.
#include "tst_tfmlistfax_support.h"

#include "dialtables.h"
#include "guitest.h"
#include "rowgridview.h"
#include "tablepagemodel.h"
#include "tfmtableedit.h"
#include "tfmtestdial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace qdadmin;

namespace {

// The module codes handed to login so that every tab and control is present; tests pass shorter
// lists to check what goes missing or gets disabled. Without "SMS" the list has no SMS tab, and
// without "REM" and "DIA" the remote and dial-out type choices are disabled.
const QStringList AllModules{"SMS", "STO", "REM", "DIA"};

// The grid's rows, cells joined by "|".
QStringList rows(TableListPanel *panel)
{
    // Reads each cell's display text in model order, so an empty cell leaves two bars side by side
    // or a trailing bar. For example, linea2 is in only and reads "linea2|Solo
    // ricezione|ttyS1|X|".
    QStringList list;
    TablePageModel *model = panel->Model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        list << cells.join(QLatin1Char('|'));
    }
    return list;
}

// The horizontal header captions in column order, compared as a whole list so that a column that
// moved also fails.
QStringList headers(TableListPanel *panel)
{
    QStringList list;
    for (int c = 0; c < panel->Model()->columnCount(); ++c)
        list << panel->Model()->headerData(c, Qt::Horizontal).toString();
    return list;
}

// Matches the first value of each row's key against `key` and makes that row the grid's current
// one, which the Gestione and Cancella buttons then act on. Returns false when no row has the key,
// and callers wrap it in QVERIFY.
bool selectRow(TableListPanel *panel, const QString &key)
{
    for (int r = 0; r < panel->Model()->rowCount(); ++r) {
        if (panel->Model()->keyAt(r).value(0).toString() == key) {
            panel->Grid()->setCurrentIndex(panel->Model()->index(r, 0));
            return true;
        }
    }
    return false;
}

// Reads a field through the edit window by object name, so line edits and combo boxes such as
// cbRemoto and cbTyDial are read the same way.
QString text(TfmTableEdit &edit, const char *name)
{
    return edit.Value(QLatin1String(name));
}

// Writes a field through the edit window by object name, the same way for line edits and for combo
// boxes such as cbTyDial.
void type(TfmTableEdit &edit, const char *name, const QString &value)
{
    edit.SetValue(QLatin1String(name), value);
}

} // namespace

// Each test logs in on its own and builds its own windows. The fixture is started once for the
// whole run, while the scripted UI and the session are made and dropped around each test.
class TestDialWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lines();
    void dialTypesAndTheirUses();
    void dialoutTabs();
    void dialoutTabsWithoutSms();
    void dialoutStoredRow_data();
    void dialoutStoredRow();
    void dialoutNewRows();
    void dialoutModules_data();
    void dialoutModules();
    void testDial_data();
    void testDial();

private:
    // The row's columns joined by "|", empty when there is none.
    QString row(const QString &table, const QString &columns, const QString &keyColumn, const QString &key);
    // Runs SQL on the fixture's database directly, not through the logged-in session, so it can
    // seed rows before login. A failure reports the database error and returns only from this
    // helper.
    void exec(const QString &sql);
    // Opens the edit window of `panel` as a button does and lets `play` act as the user on it.
    using Play = std::function<void(TfmTableEdit &)>;
    // The expectation must be set before the click that opens the window, because the window is
    // run through m_ui and matched by its object name.
    void expectEdit(const QString &objectName, const Play &play);

    // Started in initTestCase and stopped in cleanupTestCase; shared by every test.
    ListWinFixture m_fixture;
    // Made anew in init for each test, so an expected message or window from one test cannot be
    // used up by the next.
    std::unique_ptr<ScriptedUi> m_ui;
    // Set by each test's login and reset in cleanup. row() reads through its connection, so it
    // works only after login.
    std::unique_ptr<TDmDB> m_dm;
};

// Reads one row by key with the key bound, not pasted in, and joins the columns with "|". After
// the new line is saved, this returns "Nuova dell'ufficio|ttyS4|N|S".
QString TestDialWindows::row(const QString &table, const QString &columns, const QString &keyColumn,
                             const QString &key)
{
    QSqlQuery q(m_dm->ODBCqdmx.db);
    q.prepare(QStringLiteral("select %1 from %2 where %3 = ?").arg(columns, table, keyColumn));
    q.addBindValue(key);
    // A failed query and a missing row both give an empty string, which the delete checks test
    // with isEmpty. The columns they read are never empty for the seeded rows.
    if (!q.exec() || !q.next())
        return {};
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i)
        values << q.value(i).toString();
    return values.join(QLatin1Char('|'));
}

// The statement is passed as a one-element list; the error text, if any, becomes the failure
// message.
void TestDialWindows::exec(const QString &sql)
{
    QString error;
    QVERIFY2(m_fixture.database().exec({sql}, &error), qPrintable(error));
}

// The handler runs in place of the dialog's own exec, so the test drives the window and then hands
// back its result.
void TestDialWindows::expectEdit(const QString &objectName, const Play &play)
{
    m_ui->expectExec(
        [play](QDialog &dialog) {
            // The object name matched by ScriptedUi is one of the table edit windows, and the cast
            // relies on that.
            auto &edit = static_cast<TfmTableEdit &>(dialog);
            // Shown so that isVisible checks, such as the SMS-only transport field, reflect the
            // real layout.
            edit.show();
            // A screen reader finds every control by its caption.
            [&edit] { QCOMPARE(qdtest::unnamedControls(&edit), QStringList()); }();
            play(edit);
            edit.hide();
            // The dialog's result becomes exec's result, so accept or reject reaches the list
            // window just as with a real user.
            return edit.result();
        },
        objectName);
}

// A fixture that will not start fails the whole test case, since every test logs in through it.
void TestDialWindows::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestDialWindows::cleanupTestCase()
{
    m_fixture.stop();
}

// A fresh script for each test, with no leftover expectations.
void TestDialWindows::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestDialWindows::cleanup()
{
    // Checked only when the test passed. A failed test stops early and leaves expectations unused,
    // which would only add a second, misleading failure.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    // The session was made from *m_ui at login, so it is dropped before the UI it refers to.
    m_dm.reset();
    m_ui.reset();
}

// The list with its marks; a new line needs a name and a line, its boxes write "S"/"N"; a stored
// line shows its boxes and is written back changed.
void TestDialWindows::lines()
{
    // The default modules are enough here; the lines table needs none of the optional ones.
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmTableList list(*m_dm, LinesTable());
    list.show();
    QCOMPARE(list.objectName(), QStringLiteral("TfmListLines"));
    QCOMPARE(list.windowTitle(), QStringLiteral("Elenco Linee"));
    QCOMPARE(list.minimumSize(), QSize(350, 200));
    TableListPanel *panel = list.Panel();
    QCOMPARE(headers(panel), (QStringList{"Nome linea", "Descrizione", "Linea", "IN", "OUT"}));
    // The stored S/N flags are shown as an X or as nothing in the IN and OUT columns.
    QCOMPARE(rows(panel), (QStringList{"linea1|Entrata e uscita|ttyS0|X|X", "linea2|Solo ricezione|ttyS1|X|",
                                       "linea3|Solo invio|ttyS2||X", "linea4|Spenta|ttyS3||"}));

    expectEdit(QStringLiteral("TfmLines"), [this](TfmTableEdit &edit) {
        QCOMPARE(edit.windowTitle(), QStringLiteral("Tabella Linee"));
        type(edit, "dbeNome", QStringLiteral("linea5"));
        // The first OK has a name but no line, so it must raise the required-fields message.
        m_ui->expectMessage(QStringLiteral("Campi Nome e Linea obbligatori"));
        edit.bbOK->click();
        // The refused OK keeps the window open for the rest of the input.
        QVERIFY(edit.isVisible());
        type(edit, "dbeLine", QStringLiteral("ttyS4"));
        type(edit, "dbeDescrizione", QStringLiteral("Nuova dell'ufficio"));
        // Only OUT is ticked, so the row must store N for IN and S for OUT.
        edit.Control<QCheckBox>(QStringLiteral("cbxOUT"))->click();
        edit.bbOK->click();
    });
    panel->Button(QStringLiteral("sbNuovo"))->click();
    QCOMPARE(row("qdlines", "qddescr, qdline, qdin, qdout", "qdname", "linea5"),
             QStringLiteral("Nuova dell'ufficio|ttyS4|N|S"));
    // The grid is read again after the insert and shows the new line with its marks.
    QVERIFY(rows(panel).contains(QStringLiteral("linea5|Nuova dell'ufficio|ttyS4||X")));

    QVERIFY(selectRow(panel, QStringLiteral("linea2")));
    expectEdit(QStringLiteral("TfmLines"), [](TfmTableEdit &edit) {
        auto *in = edit.Control<QCheckBox>(QStringLiteral("cbxIN"));
        auto *out = edit.Control<QCheckBox>(QStringLiteral("cbxOUT"));
        // Linea2 is stored in-only, so the boxes must open as IN ticked and OUT clear.
        QVERIFY(in->isChecked() && !out->isChecked());
        // The name is the key of a stored line and cannot be edited.
        QVERIFY(edit.Control<QLineEdit>(QStringLiteral("dbeNome"))->isReadOnly());
        // Toggling both boxes turns in-only into out-only, written as N|S.
        in->click();
        out->click();
        edit.bbOK->click();
    });
    panel->Button(QStringLiteral("sbGestione"))->click();
    QCOMPARE(row("qdlines", "qddescr, qdline, qdin, qdout", "qdname", "linea2"),
             QStringLiteral("Solo ricezione|ttyS1|N|S"));
}

// A type still named by a department or a property is not deleted, with the names of its users;
// an unused one is, after the question. A new type needs its name.
void TestDialWindows::dialTypesAndTheirUses()
{
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmTableList list(*m_dm, DialTypesTable());
    list.show();
    QCOMPARE(list.objectName(), QStringLiteral("TfmListTyDial"));
    QCOMPARE(list.windowTitle(), QStringLiteral("Elenco Tipi dial-out"));
    TableListPanel *panel = list.Panel();
    QCOMPARE(headers(panel), (QStringList{"Tipo dial-out", "Descrizione"}));
    QCOMPARE(rows(panel), (QStringList{"ESTERNO|Linea esterna", "INTERNO|Centralino interno"}));

    // Makes the user verdi point at ESTERNO, so the refusal lists users as well as the seeded
    // department and property.
    exec(QStringLiteral("update qdusers set qdtydial = 'ESTERNO' where qduser = 'verdi'"));
    QVERIFY(selectRow(panel, QStringLiteral("ESTERNO")));
    // Each kind of user is listed with its count and names, one kind per line.
    m_ui->expectMessage(QStringLiteral("Il record non può essere eliminato: è ancora usato da\n"
                                       "- utenti (1): verdi\n"
                                       "- reparti (1): COMMERCIALE\n"
                                       "- proprietà di composizione (1): prefisso"),
                        QStringLiteral("CANCELLAZIONE"));
    panel->Button(QStringLiteral("sbCancella"))->click();
    // The refused delete leaves ESTERNO in the table.
    QVERIFY(!row("qdtydial", "qddescr", "qdtydial", "ESTERNO").isEmpty());
    // Puts verdi back so that later tests see the seed.
    exec(QStringLiteral("update qdusers set qdtydial = '' where qduser = 'verdi'"));

    QVERIFY(selectRow(panel, QStringLiteral("INTERNO")));
    // Answering yes to the question lets the unused type be deleted.
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    panel->Button(QStringLiteral("sbCancella"))->click();
    QVERIFY(row("qdtydial", "qddescr", "qdtydial", "INTERNO").isEmpty());
    QCOMPARE(rows(panel), QStringList{"ESTERNO|Linea esterna"});

    // The first OK has only a description, so it must be refused for the missing type.
    expectEdit(QStringLiteral("TfmTyDial"), [this](TfmTableEdit &edit) {
        QCOMPARE(edit.windowTitle(), QStringLiteral("Tabella Tipi dial-out"));
        type(edit, "dbeDescrizione", QStringLiteral("Centralino interno"));
        m_ui->expectMessage(QStringLiteral("Campo Tipo obbligatorio"));
        edit.bbOK->click();
        type(edit, "dbeType", QStringLiteral("INTERNO"));
        edit.bbOK->click();
    });
    panel->Button(QStringLiteral("sbNuovo"))->click();
    // The re-created INTERNO shows again after ESTERNO.
    QCOMPARE(rows(panel), (QStringList{"ESTERNO|Linea esterna", "INTERNO|Centralino interno"}));
}

// "SMS:" anywhere in the pattern, in capitals, puts a property on the SMS tab; each tab orders by
// type, then by priority, highest first.
void TestDialWindows::dialoutTabs()
{
    // "SMS:" sits in the middle of the pattern, which still puts the row on the SMS tab.
    exec(QStringLiteral("insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) "
                        "values ('dentro', '', '39SMS:3*', 'gsm:2', '1', 'F', '')"));
    // Deletes all three inserted rows at scope exit, even when a check fails, so the seed stays
    // intact for other tests.
    const auto restore = qScopeGuard(
        [this] { exec(QStringLiteral("delete from qddialout where qdname in ('urgente', 'minuscolo', 'dentro')")); });
    // Lower-case "sms:" is not the mark, so this row belongs on the FAX tab.
    exec(QStringLiteral("insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) "
                        "values ('minuscolo', '', 'sms:4*', '4', '1', 'F', 'INTERNO')"));
    exec(QStringLiteral("insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) "
                        "values ('urgente', 'Dopo', '1*', 'milano', '9', 'T', 'ESTERNO')"));
    // Logging in after the inserts means the list reads them on opening.
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"), AllModules);
    TfmListDialout list(*m_dm);
    list.show();
    QCOMPARE(list.objectName(), QStringLiteral("TfmListDialout"));
    QCOMPARE(list.windowTitle(), QStringLiteral("Elenco Proprietà di composizione"));
    QCOMPARE(list.minimumSize(), QSize(600, 300));
    QCOMPARE(list.Tabs()->count(), 2);
    QCOMPARE(list.Tabs()->tabText(0), QStringLiteral("FAX"));
    QCOMPARE(list.Tabs()->tabText(1), QStringLiteral("SMS"));
    QCOMPARE(list.FaxPanel()->Grid()->objectName(), QStringLiteral("DBGrid1"));
    QCOMPARE(list.SmsPanel()->Grid()->objectName(), QStringLiteral("DBGrid2"));
    QCOMPARE(headers(list.FaxPanel()), (QStringList{"Proprietà", "Descrizione", "Tipo", "Priorità", "Pattern",
                                                    "Valore finale/Server remoto"}));
    // Priorities are numbers kept as text: 10 before 9.
    QCOMPARE(rows(list.FaxPanel()), (QStringList{"prefisso|Prefisso esterno|ESTERNO|10|0*|0,",
                                                 "urgente|Dopo|ESTERNO|9|1*|milano", "minuscolo||INTERNO|1|sms:4*|4"}));
    // Both rows have an empty or equal type, so priority decides: 5 comes before 1.
    QCOMPARE(rows(list.SmsPanel()), (QStringList{"sms|Invio SMS||5|SMS:3*|gsm:1", "dentro|||1|39SMS:3*|gsm:2"}));
    // Each tab has its own four buttons, named with the tab's suffix.
    for (const char *button : {"sbGestioneFax", "sbNuovoFax", "sbCancellaFax", "sbResetFax", "sbGestioneSms",
                               "sbNuovoSms", "sbCancellaSms", "sbResetSms"})
        QVERIFY2(list.findChild<QWidget *>(QLatin1String(button)), button);

    // A delete on the SMS tab reads both tabs again.
    exec(QStringLiteral("update qddialout set qddescr = 'letta di nuovo' where qdname = 'urgente'"));
    // The row is deleted from the SMS tab, while urgente was changed on the FAX side.
    QVERIFY(selectRow(list.SmsPanel(), QStringLiteral("dentro")));
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    list.SmsPanel()->Button(QStringLiteral("sbCancellaSms"))->click();
    QCOMPARE(rows(list.SmsPanel()), QStringList{"sms|Invio SMS||5|SMS:3*|gsm:1"});
    // The new description on the FAX tab shows that the SMS delete reloaded both tabs.
    QCOMPARE(rows(list.FaxPanel()).value(1), QStringLiteral("urgente|letta di nuovo|ESTERNO|9|1*|milano"));
}

// Without the SMS module the SMS properties cannot be reached at all.
void TestDialWindows::dialoutTabsWithoutSms()
{
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"), QStringList{"DIA", "REM"});
    TfmListDialout list(*m_dm);
    list.show();
    QCOMPARE(list.Tabs()->count(), 1);
    QCOMPARE(list.Tabs()->tabText(0), QStringLiteral("FAX"));
    // The SMS panel is never built, not merely hidden.
    QVERIFY(!list.SmsPanel());
    QVERIFY(!list.findChild<QWidget *>(QStringLiteral("DBGrid2")));
    // The SMS-marked "sms" row does not fall back onto the FAX tab.
    QCOMPARE(rows(list.FaxPanel()), QStringList{"prefisso|Prefisso esterno|ESTERNO|10|0*|0,"});
}

// A stored property opened from its tab: what the window shows, and what it writes back after
// the remote server was (or was not) switched on.
void TestDialWindows::dialoutStoredRow_data()
{
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("storedValue");      // set before the window opens (empty: the seed's)
    QTest::addColumn<QString>("shown");            // pattern|transport|value|remote server
    QTest::addColumn<QString>("remoteServer");     // chosen after switching remote on; empty: untouched
    QTest::addColumn<QString>("written");          // qdpattern|qdvalue|qdflagrem
    // The value "gsm:1" is split at its first colon into transport and value, and the "SMS:" mark
    // is left out of the shown pattern.
    QTest::newRow("sms unchanged") << true << "sms" << "" << "3*|gsm|1|" << "" << "SMS:3*|gsm:1|F";
    QTest::newRow("sms long final value")
        << true << "sms" << "gsm:+39 333 1234567 interno 45" << "3*|gsm|+39 333 1234567 interno 45|" << ""
        << "SMS:3*|gsm:+39 333 1234567 interno 45|F";
    // With no colon the transport is empty and the whole value is shown. Saving then writes
    // ":12345", so the row does not come back as it was.
    QTest::newRow("sms value without colon") << true << "sms" << "12345" << "3*||12345|" << "" << "SMS:3*|:12345|F";
    // Switching remote on replaces the value with the server name and sets the flag to T, while
    // the pattern keeps its "SMS:" mark.
    QTest::newRow("sms remote switched on") << true << "sms" << "" << "3*|gsm|1|" << "milano" << "SMS:3*|milano|T";
    QTest::newRow("fax unchanged") << false << "prefisso" << "" << "0*||0,|" << "" << "0*|0,|F";
    // On a fax property the server name likewise takes the place of "0,".
    QTest::newRow("fax remote switched on") << false << "prefisso" << "" << "0*||0,|" << "roma" << "0*|roma|T";
}

void TestDialWindows::dialoutStoredRow()
{
    QFETCH(bool, sms);
    QFETCH(QString, name);
    QFETCH(QString, storedValue);
    QFETCH(QString, shown);
    QFETCH(QString, remoteServer);
    QFETCH(QString, written);
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"), AllModules);
    // Read before any change so that the guard can write the seed row back.
    const QString seed = row("qddialout", "qdpattern, qdvalue, qdflagrem", "qdname", name);
    // Runs at scope exit whether or not the checks pass, restoring the pattern, value and remote
    // flag.
    const auto restore = qScopeGuard([&] {
        const QStringList back = seed.split(QLatin1Char('|'));
        exec(QStringLiteral("update qddialout set qdpattern = '%1', qdvalue = '%2', qdflagrem = '%3' where qdname = '%4'")
                 .arg(back.value(0), back.value(1), back.value(2), name));
    });
    // An empty column value keeps the seed's value.
    if (!storedValue.isEmpty())
        exec(QStringLiteral("update qddialout set qdvalue = '%1' where qdname = '%2'").arg(storedValue, name));
    TfmListDialout list(*m_dm);
    list.show();
    // The row is opened from the tab its kind belongs to.
    TableListPanel *panel = sms ? list.SmsPanel() : list.FaxPanel();
    QVERIFY(selectRow(panel, name));
    expectEdit(QStringLiteral("TfmDialout"), [&](TfmTableEdit &edit) {
        QCOMPARE(edit.windowTitle(), QStringLiteral("Tabella proprietà di composizione"));
        // cbRemoto reads empty while the property is not remote, which gives the trailing bar in
        // `shown`.
        QCOMPARE(QStringList({text(edit, "ePattern"), text(edit, "eTransport"), text(edit, "eValore"),
                              text(edit, "cbRemoto")})
                     .join(QLatin1Char('|')),
                 shown);
        // The transport field and its caption exist on both tabs but show only for SMS.
        QCOMPARE(edit.Control(QStringLiteral("eTransport"))->isVisible(), sms);
        QCOMPARE(edit.CaptionOf(QStringLiteral("eTransport"))->isVisible(), sms);
        // One caption serves the value and the remote server; switching remote changes both the
        // caption and which control shows.
        auto *label = edit.findChild<QLabel *>(QStringLiteral("Label3"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Valore finale:"));
        QVERIFY(edit.Control(QStringLiteral("eValore"))->isVisible());
        QVERIFY(!edit.Control(QStringLiteral("cbRemoto"))->isVisible());
        if (!remoteServer.isEmpty()) {
            // Ticking remote swaps the value field for the server list.
            edit.Control<QCheckBox>(QStringLiteral("cbxRemoto"))->click();
            QCOMPARE(label->text(), QStringLiteral("Server remoto:"));
            QVERIFY(!edit.Control(QStringLiteral("eValore"))->isVisible());
            QVERIFY(edit.Control(QStringLiteral("cbRemoto"))->isVisible());
            auto *servers = edit.Control<QComboBox>(QStringLiteral("cbRemoto"));
            // The seed has exactly two remote servers, milano and roma.
            QCOMPARE(servers->count(), 2);
            servers->setCurrentIndex(servers->findText(remoteServer));
        }
        edit.bbOK->click();
        // A normal save must leave the window accepted.
        QCOMPARE(edit.result(), int(QDialog::Accepted));
    });
    // The button name carries the tab's suffix, matching the panel chosen above.
    panel->Button(sms ? QStringLiteral("sbGestioneSms") : QStringLiteral("sbGestioneFax"))->click();
    QCOMPARE(row("qddialout", "qdpattern, qdvalue, qdflagrem", "qdname", name), written);

    // A remote property opens with the server chosen and the value's place taken by it.
    if (!remoteServer.isEmpty()) {
        // Reopening shows that the written value is read back as a server, not as a value.
        QVERIFY(selectRow(panel, name));
        expectEdit(QStringLiteral("TfmDialout"), [&](TfmTableEdit &edit) {
            QVERIFY(edit.Control<QCheckBox>(QStringLiteral("cbxRemoto"))->isChecked());
            QCOMPARE(text(edit, "cbRemoto"), remoteServer);
            QVERIFY(edit.Control(QStringLiteral("cbRemoto"))->isVisible());
            QCOMPARE(edit.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("Server remoto:"));
        });
        panel->Button(sms ? QStringLiteral("sbGestioneSms") : QStringLiteral("sbGestioneFax"))->click();
    }
}

// New properties on each tab: the kind decides the stored form; the name and the pattern are
// required; a name already there is refused with its own message and the window still closes.
void TestDialWindows::dialoutNewRows()
{
    // Removes both new rows at scope exit so that the seed's "prefisso" remains the only fax row.
    const auto restore = qScopeGuard(
        [this] { exec(QStringLiteral("delete from qddialout where qdname in ('nuovo sms', 'nuovo fax')")); });
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"), AllModules);
    TfmListDialout list(*m_dm);
    list.show();

    expectEdit(QStringLiteral("TfmDialout"), [this](TfmTableEdit &edit) {
        // The window opened by sbNuovoSms is in insert mode.
        QVERIFY(edit.IsInsert());
        // A new property from the SMS tab shows the transport field.
        QVERIFY(edit.Control(QStringLiteral("eTransport"))->isVisible());
        type(edit, "dbeNome", QStringLiteral("nuovo sms"));
        // Only the name has been given, so the pattern is missing and OK is refused.
        m_ui->expectMessage(QStringLiteral("Campi Proprietà e Pattern obbligatori"));
        edit.bbOK->click();
        QVERIFY(edit.isVisible());
        type(edit, "dbeDescr", QStringLiteral("Gateway d'emergenza"));
        type(edit, "dbePri", QStringLiteral("7"));
        type(edit, "ePattern", QStringLiteral("4*"));
        type(edit, "eTransport", QStringLiteral("gsm"));
        type(edit, "eValore", QStringLiteral("99"));
        type(edit, "cbTyDial", QStringLiteral("INTERNO"));
        edit.bbOK->click();
    });
    list.SmsPanel()->Button(QStringLiteral("sbNuovoSms"))->click();
    // The window adds "SMS:" to the pattern and joins transport and value with a colon.
    QCOMPARE(row("qddialout", "qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial", "qdname", "nuovo sms"),
             QStringLiteral("Gateway d'emergenza|SMS:4*|gsm:99|7|F|INTERNO"));
    // The grid is reloaded and shows the new SMS row.
    QVERIFY(rows(list.SmsPanel()).contains(QStringLiteral("nuovo sms|Gateway d'emergenza|INTERNO|7|SMS:4*|gsm:99")));

    expectEdit(QStringLiteral("TfmDialout"), [](TfmTableEdit &edit) {
        // The FAX tab's new window hides the transport, and the value is stored as typed.
        QVERIFY(!edit.Control(QStringLiteral("eTransport"))->isVisible());
        type(edit, "dbeNome", QStringLiteral("nuovo fax"));
        type(edit, "ePattern", QStringLiteral("5*"));
        type(edit, "eValore", QStringLiteral("9,5"));
        edit.bbOK->click();
    });
    list.FaxPanel()->Button(QStringLiteral("sbNuovoFax"))->click();
    // Priority and type were left untouched, so both are empty, and the flag is F.
    QCOMPARE(row("qddialout", "qdpattern, qdvalue, qdpri, qdflagrem, qdtydial", "qdname", "nuovo fax"),
             QStringLiteral("5*|9,5||F|"));

    // The name of an existing property with a new pattern.
    expectEdit(QStringLiteral("TfmDialout"), [this](TfmTableEdit &edit) {
        type(edit, "dbeNome", QStringLiteral("prefisso"));
        type(edit, "ePattern", QStringLiteral("6*"));
        m_ui->expectMessage(QStringLiteral("Attenzione: proprietà già inserita"));
        edit.bbOK->click();
        // The duplicate raises its own message, yet the window is still accepted and closes.
        QCOMPARE(edit.result(), int(QDialog::Accepted));
    });
    list.FaxPanel()->Button(QStringLiteral("sbNuovoFax"))->click();
    // The existing row keeps its pattern and value.
    QCOMPARE(row("qddialout", "qdpattern, qdvalue", "qdname", "prefisso"), QStringLiteral("0*|0,"));
}

// The remote server and the dial-out type are chosen only with their modules.
void TestDialWindows::dialoutModules_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("REM and DIA") << AllModules << true;
    // Only "SMS" is given, so neither REM nor DIA is present.
    QTest::newRow("neither") << QStringList{"SMS"} << false;
}

void TestDialWindows::dialoutModules()
{
    QFETCH(QStringList, modules);
    QFETCH(bool, enabled);
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"), modules);
    TfmListDialout list(*m_dm);
    list.show();
    QVERIFY(selectRow(list.FaxPanel(), QStringLiteral("prefisso")));
    expectEdit(QStringLiteral("TfmDialout"), [enabled](TfmTableEdit &edit) {
        // The remote box, the type list and the type caption follow the modules together.
        QCOMPARE(edit.Control(QStringLiteral("cbxRemoto"))->isEnabled(), enabled);
        QCOMPARE(edit.Control(QStringLiteral("cbTyDial"))->isEnabled(), enabled);
        QCOMPARE(edit.CaptionOf(QStringLiteral("cbTyDial"))->isEnabled(), enabled);
        // The stored type is shown even while its list is disabled.
        QCOMPARE(text(edit, "cbTyDial"), QStringLiteral("ESTERNO"));
        QVERIFY(edit.Control<QLineEdit>(QStringLiteral("dbeNome"))->isReadOnly());
    });
    list.FaxPanel()->Button(QStringLiteral("sbGestioneFax"))->click();
}

// The command the test sends, by the modules and the choices, and the reply's lines in the memo.
void TestDialWindows::testDial_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<bool>("byType");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("command");
    // With DIA the command is dialtestnew: "U" for a user or "D" for a type, then the choice, the
    // number and FAX or SMS.
    QTest::newRow("user, fax") << AllModules << false << "rossi" << false
                               << "dialtestnew \"U\" \"rossi\" \"0612345\" \"FAX\"";
    QTest::newRow("type, sms") << AllModules << true << "INTERNO" << true
                               << "dialtestnew \"D\" \"INTERNO\" \"0612345\" \"SMS\"";
    // Without DIA only the number and the kind are sent, with the older dialtest command.
    QTest::newRow("without DIA, sms") << QStringList{"SMS"} << false << "" << true << "dialtest \"0612345\" \"SMS\"";
    QTest::newRow("without DIA and SMS") << QStringList{"REM"} << false << "" << false
                                         << "dialtest \"0612345\" \"FAX\"";
}

void TestDialWindows::testDial()
{
    QFETCH(QStringList, modules);
    QFETCH(bool, byType);
    QFETCH(QString, choice);
    QFETCH(bool, sms);
    QFETCH(QString, command);
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"), modules);
    // DIA decides both the by-type choice and the user/type list.
    const bool dia = modules.contains(QStringLiteral("DIA"));
    TfmTestDial window(*m_dm);
    window.show();
    QCOMPARE(window.objectName(), QStringLiteral("TfmTestDial"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Test DialOut"));
    // The window opens on fax and by user.
    QVERIFY(window.rbFax->isChecked() && window.rbUtente->isChecked());
    QCOMPARE(window.rbSMS->isEnabled(), modules.contains(QStringLiteral("SMS")));
    QCOMPARE(window.rbTipo->isEnabled(), dia);
    QCOMPARE(window.cbUserDial->isEnabled(), dia);
    QCOMPARE(window.bbTest->toolTip(), QStringLiteral("Avvia il test"));
    QCOMPARE(qdtest::unnamedControls(&window), QStringList());
    // lib is green before any test is run.
    QCOMPARE(window.lib->palette().color(QPalette::Window), QColor(Qt::green));
    const auto items = [&window] {
        QStringList list;
        for (int i = 0; i < window.cbUserDial->count(); ++i)
            list << window.cbUserDial->itemText(i);
        return list;
    };
    // Users are listed by name.
    QCOMPARE(items(), (QStringList{"admin", "bianchi", "neri", "rossi", "verdi"}));
    if (byType) {
        // Choosing by dial-out type refills the same list with the types.
        window.rbDialOut->click();
        QCOMPARE(items(), (QStringList{"ESTERNO", "INTERNO"}));
    }
    // An empty choice leaves the list as it opened.
    if (!choice.isEmpty())
        window.cbUserDial->setCurrentIndex(window.cbUserDial->findText(choice));
    if (sms)
        window.rbSMS->click();
    qdtest::typeText(window.stringa, QStringLiteral("0612345"));
    // Pre-filled so that the check below proves the reply replaces the memo rather than adding to
    // it.
    window.Memo1->setPlainText(QStringLiteral("risultato precedente"));

    QStringList sent;
    // Collects every command the connection sends during the click.
    connect(&m_dm->Conn, &TQDMXConn::CommandSent, this, [&sent](const QString &text) { sent << text; });
    window.bbTest->click();
    // Exactly one command is sent per test.
    QCOMPARE(sent, QStringList{command});
    // Whatever the server answered, OK or not, its lines in order.
    QVERIFY(m_dm->Conn.ReplyCount() > 0);
    // The memo holds the reply lines joined with newlines, with the old text gone.
    QCOMPARE(window.Memo1->toPlainText(), m_dm->Conn.ReplyLines().join(QLatin1Char('\n')));
    QCOMPARE(window.lib->palette().color(QPalette::Window), QColor(Qt::green));
    // After the test, occ has the window's button colour.
    QCOMPARE(window.occ->palette().color(QPalette::Window), window.palette().color(QPalette::Button));
}

QTEST_MAIN(TestDialWindows)
#include "tst_dialwindows.moc"
