// The routing rules, their operations, the standard rule, the identification patterns and the
// incoming-fax test, on real widgets (offscreen), logged in through the reference server, on
// SQLite and on PostgreSQL.
//
// Seed: rules "qdmx" (operations 1 MM "admin,PROPR", 2 IS "stampa" "-c 1") and "vendite" (named
// by the department COMMERCIALE); operation types IS, MA, ML, MM (the suite adds PR); pattern
// "acme" (pre, active, priority "10", user rossi); remote servers milano and roma. Departments:
// AMMINISTRAZIONE admin, neri; COMMERCIALE bianchi, rossi, verdi; TECNICO nobody.
#include "tst_tfmlistfax_support.h"

#include "guitest.h"

#include "patterntables.h"
#include "rowgridview.h"
#include "ruletables.h"
#include "rules.h"
#include "tableuse.h"
#include "tfmrule.h"
#include "tfmruledett.h"
#include "tfmtableedit.h"
#include "tfmtablelist.h"
#include "tfmtestin.h"
#include "tfmlistfax.h"
#include "wiretap.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qdadmin;

namespace {

// Drives the rule list, the rule and operation dialogs, the pattern list and editor, and the
// incoming-fax test window the way a user would. It then checks both the widgets and the rows they
// leave in the rule, operation and pattern tables, using direct SQL on the administrator session's
// connection. Each test logs in through admin(), which also records the session so column() and
// run() can reach it. Each test gets a fresh ScriptedUi, and its expected messages, questions and
// modal runs are queued before the click that raises them. Missing is the text shown when an
// operation lacks its required parameters.
const QString Missing = QStringLiteral("Mancano parametri obbligatori");

// Flattens the panel's model into one string per row, with cells joined by '|' and rows in model
// order, so a whole grid can be compared as one QStringList. An empty cell leaves two bars side by
// side, as in "acme|X|10|051 111119||rossi|".
QStringList gridRows(const TableListPanel &panel)
{
    QStringList rows;
    const TablePageModel *model = panel.Model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Finds the row whose key matches and makes it current through its first column, so the panel's
// buttons then act on that row. Every key part is compared as text, so an int 2 matches a stored
// "2", and the number of parts must match too. If no row matches, the test fails through QFAIL.
void selectKey(TableListPanel &panel, const QVariantList &key)
{
    for (int r = 0; r < panel.Model()->rowCount(); ++r) {
        QStringList shown, wanted;
        for (const QVariant &v : panel.Model()->keyAt(r))
            shown << v.toString();
        for (const QVariant &v : key)
            wanted << v.toString();
        if (shown == wanted) {
            panel.Grid()->setCurrentIndex(panel.Model()->index(r, 0));
            return;
        }
    }
    QFAIL("row not listed");
}

// Drops a node of the department tree on the user list, as the mouse does.
void dropNode(TfmRule &rule, QTreeWidgetItem *node)
{
    QVERIFY(node);
    rule.TreeView1->setCurrentItem(node);
    // The payload is built by the tree's own model from the current index, so the list receives
    // the same MIME data a real drag would carry. The unique_ptr owns it because mimeData returns
    // a newly allocated object.
    std::unique_ptr<QMimeData> data(rule.TreeView1->model()->mimeData({rule.TreeView1->currentIndex()}));
    QVERIFY(data);
    // As with a real drag, the enter event must be accepted before the drop is sent. Both events
    // go to the viewport, where an item view handles drag events.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rule.ListBox1->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rule.ListBox1->viewport(), &drop);
    QVERIFY(drop.isAccepted());
}

} // namespace

// The private slots run in declaration order, with init() and cleanup() around each one, and every
// _data slot feeds the test of the same name one row at a time.
class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void ruleListRefusesRulesInUse();
    void ruleWindowNumbersOperations();
    void typeSwitching_data();
    void typeSwitching();
    void okChecksKeepEntries_data();
    void okChecksKeepEntries();
    void userListFromTree();
    void standardRuleCreatedOnce();
    void patterns();
    void patternsWithoutRemoteModule();
    void incomingTest_data();
    void incomingTest();
    void menuItemsOpenTheWindows();

private:
    QStringList column(const QString &sql, const QVariantList &values = {});
    void run(const QString &sql, const QVariantList &values = {});
    // Logged in as the administrator; the suite's own statements run on this session's connection.
    std::unique_ptr<TDmDB> admin(const std::optional<QStringList> &modules = std::nullopt)
    {
        // The raw pointer lets column() and run() reach this session. They may only be called
        // while the returned object is held, which is why each test keeps it in a local for its
        // whole body.
        auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"), modules);
        m_dm = dm.get();
        return dm;
    }

    // Started in initTestCase() and stopped in cleanupTestCase(), so one server and one database
    // serve every test, and state left by one test is seen by the next.
    ListWinFixture m_fixture;
    // Replaced in init() for every test; holds the queue of dialogs, messages and questions the
    // code under test is expected to raise.
    std::unique_ptr<ScriptedUi> m_ui;
    TDmDB *m_dm = nullptr;
};

QStringList TestRules::column(const QString &sql, const QVariantList &values)
{
    // Uses the session's own database handle, so the query sees exactly what the windows stored.
    QSqlQuery q(m_dm->ODBCqdmx.db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    QStringList out;
    // A failed statement marks the test failed, with the SQL as the message, and yields an empty
    // list.
    if (!q.exec()) {
        QTest::qFail(qPrintable(sql), __FILE__, __LINE__);
        return out;
    }
    // SQL NULL converts to an empty string here, so a caller cannot tell NULL from ''.
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestRules::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_dm->ODBCqdmx.db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // Like column(), a failing statement only marks the test failed; the caller goes on.
    if (!q.exec())
        QTest::qFail(qPrintable(sql), __FILE__, __LINE__);
}

void TestRules::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    // Adds a fifth operation type, PR, outside the four the dialog treats specially, so the tests
    // can see how an unrecognised type behaves.
    QVERIFY2(m_fixture.database().exec({QStringLiteral("insert into qdtyrule (qdtycode, qdtydesc) values ('PR', 'Stampa')")},
                                       &error),
             qPrintable(error));
}

void TestRules::cleanupTestCase()
{
    m_fixture.stop();
}

void TestRules::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestRules::cleanup()
{
    // Leftover expectations are checked only when the test passed, so a real failure is not
    // followed by a second report about unused scripted dialogs.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

// A rule still named by a user, a department or a pattern is not deleted, and the message names
// them; a rule nobody names goes with its operations.
void TestRules::ruleListRefusesRulesInUse()
{
    auto dm = admin();
    // 'usata' gets referenced below by a user, a department and a pattern; 'libera' is referenced
    // by nobody.
    run(QStringLiteral("insert into qdrulehead (qdrule, qddesc) values ('usata', 'Usata'), ('libera', 'Libera')"));
    run(QStringLiteral("insert into qdrulerow (qdrule, qdrow, qdtype, qdparam) values ('libera', 1, 'MA', 'admin'), "
                       "('libera', 2, 'MA', 'neri'), ('usata', 1, 'MA', 'admin')"));
    run(QStringLiteral("update qdusers set qdrule = 'usata' where qduser = 'neri'"));
    run(QStringLiteral("update qdgroups set qdrule = 'usata' where qdgroup = 'TECNICO'"));
    run(QStringLiteral("update qdpattern set qdrule = 'usata' where qdpattern = 'acme'"));

    std::unique_ptr<TfmTableList> list = MakeRuleList(*dm, nullptr);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QCOMPARE(list->objectName(), QStringLiteral("TfmListRule"));
    QCOMPARE(list->windowTitle(), QStringLiteral("Elenco Regole"));
    QCOMPARE(list->minimumSize(), QSize(350, 200));
    TableListPanel &panel = *list->Panel();
    // The rule list offers no print button.
    QVERIFY(!panel.Button(QStringLiteral("sbStampa")));
    // Rows come in rule-code order, so the two seeded rules sit between the two added here.
    QCOMPARE(gridRows(panel), (QStringList{"libera|Libera", "qdmx|Regola standard", "usata|Usata",
                                           "vendite|Regola del commerciale"}));

    selectKey(panel, {QStringLiteral("usata")});
    // The refusal names each referencing table with its count and keys: users, then departments,
    // then patterns. The message must match exactly, so that order matters.
    m_ui->expectMessage(qddb::TableUseMessage({{QStringLiteral("utenti"), 1, {QStringLiteral("neri")}},
                                               {QStringLiteral("reparti"), 1, {QStringLiteral("TECNICO")}},
                                               {QStringLiteral("pattern"), 1, {QStringLiteral("acme")}}}),
                        QStringLiteral("CANCELLAZIONE"));
    panel.Button(QStringLiteral("sbCancella"))->click();
    // Nothing was deleted: 'usata' still has its only operation.
    QCOMPARE(column(QStringLiteral("select qdrow from qdrulerow where qdrule = 'usata'")), QStringList{"1"});

    selectKey(panel, {QStringLiteral("libera")});
    // For an unreferenced rule the usual confirmation appears, and answering yes removes both the
    // head and its two operations.
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    panel.Button(QStringLiteral("sbCancella"))->click();
    QVERIFY(column(QStringLiteral("select qdrule from qdrulehead where qdrule = 'libera'")).isEmpty());
    QVERIFY(column(QStringLiteral("select qdrow from qdrulerow where qdrule = 'libera'")).isEmpty());
    // Four rows before the deletion, minus 'libera'.
    QCOMPARE(gridRows(panel).size(), 3);

    // The database is started once for the whole suite, so the references to 'usata' are removed
    // before later tests run on it.
    run(QStringLiteral("update qdusers set qdrule = '' where qduser = 'neri'"));
    run(QStringLiteral("update qdgroups set qdrule = '' where qdgroup = 'TECNICO'"));
    run(QStringLiteral("update qdpattern set qdrule = '' where qdpattern = 'acme'"));
}

// A new rule: "sbNuovo" waits for a name, stores the rule before its first operation; operations
// are numbered from 1, and a deleted number is never given again.
void TestRules::ruleWindowNumbersOperations()
{
    auto dm = admin();
    TfmRuleDett window(*dm);
    // Insert mode with an empty key: the rule code has still to be typed.
    QVERIFY(window.Open(EditMode::Insert, {}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tabella Regola - elenco operazioni"));
    QCOMPARE(window.minimumSize(), QSize(500, 340));
    QCOMPARE(qdtest::unnamedControls(&window), QStringList{});
    QToolButton *add = window.Operations->Button(QStringLiteral("sbNuovo"));
    // Adding an operation is possible only once a rule code is present; emptying the field
    // disables the button again.
    QVERIFY(!add->isEnabled());
    QTest::keyClicks(window.dbeRegola, QStringLiteral("numeri"));
    QVERIFY(add->isEnabled());
    window.dbeRegola->clear();
    QVERIFY(!add->isEnabled());
    window.dbeRegola->setText(QStringLiteral("numeri"));
    window.dbeDesc->setText(QStringLiteral("L'ordine"));

    // Queues the scripted run of the operation dialog before the click, because add->click()
    // enters exec() and returns only after the script has run. The script fills an e-mail
    // operation sent on failure to one AMMINISTRAZIONE user and confirms it with OK.
    const auto addOperation = [this, add](const QString &user) {
        m_ui->expectExec(
            [user](QDialog &dialog) {
                auto &rule = static_cast<TfmRule &>(dialog);
                rule.show();
                rule.cbTipo->setCurrentText(QStringLiteral("MA - Invia e-mail"));
                rule.cbxSendKO->setChecked(true);
                rule.AddNode(rule.NodeAt({QStringLiteral("REPARTI"), QStringLiteral("AMMINISTRAZIONE"), user}));
                rule.bbOK->click();
                // Returns the dialog's own result, so the exec() caller sees what OK produced.
                return rule.result();
            },
            QStringLiteral("TfmRule"));
        add->click();
    };
    addOperation(QStringLiteral("admin"));
    // Adding the first operation stored the head first. The window switches to Modify and locks
    // the code, and the description typed earlier is already in the table.
    QCOMPARE(window.Mode(), EditMode::Modify);
    QVERIFY(window.dbeRegola->isReadOnly());
    QCOMPARE(column(QStringLiteral("select qddesc from qdrulehead where qdrule = 'numeri'")), QStringList{"L'ordine"});
    addOperation(QStringLiteral("neri"));
    addOperation(QStringLiteral("admin"));
    QCOMPARE(gridRows(*window.Operations).first(), QStringLiteral("MA||admin||||X|||"));

    // An operation's key is the rule code plus its row number; row 2 is the operation for neri.
    selectKey(*window.Operations, {QStringLiteral("numeri"), 2});
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    window.Operations->Button(QStringLiteral("sbCancella"))->click();
    addOperation(QStringLiteral("neri"));
    // After row 2 is deleted, the next operation gets 4 rather than reusing 2, so rows 1, 3 and 4
    // remain.
    QCOMPARE(column(QStringLiteral("select qdrow from qdrulerow where qdrule = 'numeri' order by qdrow")),
             (QStringList{"1", "3", "4"}));
    QCOMPARE(gridRows(*window.Operations).size(), 3);

    // OK on the window stores a changed description on a head that already exists.
    window.dbeDesc->setText(QStringLiteral("Nuova"));
    window.bbOK->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(column(QStringLiteral("select qddesc from qdrulehead where qdrule = 'numeri'")), QStringList{"Nuova"});
}

void TestRules::typeSwitching_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("commandAfter");
    QTest::addColumn<bool>("usersPanel");
    QTest::addColumn<bool>("commandPanel");
    QTest::addColumn<QString>("stored");   // type|command|param after OK, or the message

    // For each case: the stored operation, the type chosen in the combo, the users and command
    // that must remain, which panels end up enabled, and what OK stores. Switching MM to IS clears
    // the users an IS operation does not take, so OK finds no parameters and the row stays as it
    // was.
    QTest::newRow("user list to command") << "MM" << "" << "admin,PROPR" << "IS - Esegui comando" << QStringList{}
                                          << "" << false << true << Missing;
    QTest::newRow("command to user list") << "IS" << "stampa" << "-c 1" << "ML - Lista utenti" << QStringList{}
                                          << "" << true << false << Missing;
    // PR is none of the four known types: both users stay, and OK stores "PR||admin,PROPR".
    QTest::newRow("user list to other type") << "MM" << "" << "admin,PROPR" << "PR - Stampa"
                                             << QStringList{"admin", "PROPR"} << "" << false << false
                                             << "PR||admin,PROPR";
    // The command "stampa" stays shown in the combo, while the stored row has neither command nor
    // parameter.
    QTest::newRow("command to other type") << "IS" << "stampa" << "-c 1" << "PR - Stampa" << QStringList{}
                                           << "stampa" << false << false << "PR||";
    QTest::newRow("user list kept") << "ML" << "" << "verdi" << "MA - Invia e-mail" << QStringList{"verdi"} << ""
                                    << true << false << "MA||verdi";
}

// Choosing a type empties what the new type does not ask for; another type than the four known
// keeps what was entered and still needs users or a command to be saved.
void TestRules::typeSwitching()
{
    QFETCH(QString, type);
    QFETCH(QString, command);
    QFETCH(QString, param);
    QFETCH(QString, chosen);
    QFETCH(QStringList, users);
    QFETCH(QString, commandAfter);
    QFETCH(bool, usersPanel);
    QFETCH(bool, commandPanel);
    QFETCH(QString, stored);

    auto dm = admin();
    // The row is rewritten for every case, so each starts from the same stored operation: input
    // and transfer-out events set, a condition, and the case's type, command and parameter.
    run(QStringLiteral("delete from qdrulerow where qdrule = 'tipi'"));
    run(QStringLiteral("insert into qdrulerow (qdrule, qdrow, qdeinput, qdesubmit, qdesendok, qdesendko, qdesendrq, "
                       "qdetransfin, qdetransfout, qdtype, qdcmdname, qdparam, qdtest) "
                       "values ('tipi', 1, 'T', 'F', 'F', 'F', 'F', 'F', 'T', ?, ?, ?, 'ora > 18')"),
        {type, command, param});
    TfmRule rule(*dm, QStringLiteral("tipi"));
    QVERIFY(rule.Open(EditMode::Modify, {QStringLiteral("tipi"), 1}));
    rule.show();
    QCOMPARE(rule.TypeCode(), type);
    QCOMPARE(rule.cbxIN->isChecked() && rule.cbxTrasfOUT->isChecked() && !rule.cbxOUT->isChecked(), true);
    QCOMPARE(rule.eCond->text(), QStringLiteral("ora > 18"));
    // For IS the parameter holds the command's arguments, so the user list is empty. Otherwise
    // qdparam splits on commas, so 'admin,PROPR' becomes the entries admin and PROPR.
    QCOMPARE(rule.Users(), type == "IS" ? QStringList{} : param.split(QLatin1Char(',')));
    QCOMPARE(rule.cbPrinter->currentText(), command);

    rule.cbTipo->setCurrentText(chosen);
    // The type code is the first two characters of the combo text; 'PR - Stampa' gives PR.
    QCOMPARE(rule.TypeCode(), chosen.left(2));
    QCOMPARE(rule.Users(), users);
    QCOMPARE(rule.cbPrinter->currentText(), commandAfter);
    // The argument field is empty exactly when the command is.
    QCOMPARE(rule.par1->text().isEmpty(), commandAfter.isEmpty());
    QCOMPARE(rule.pnUtenti->isEnabled(), usersPanel);
    QCOMPARE(rule.pnComando->isEnabled(), commandPanel);

    // When parameters are missing, OK shows the message and rejects, and the stored row must be
    // untouched.
    if (stored == Missing)
        m_ui->expectMessage(Missing);
    rule.bbOK->click();
    // The || concatenation works on both SQLite and PostgreSQL.
    const QString row = column(QStringLiteral("select qdtype || '|' || qdcmdname || '|' || qdparam from qdrulerow "
                                              "where qdrule = 'tipi' and qdrow = 1"))
                            .value(0);
    QCOMPARE(row, stored == Missing ? type + '|' + command + '|' + param : stored);
    QCOMPARE(rule.result(), int(stored == Missing ? QDialog::Rejected : QDialog::Accepted));
}

void TestRules::okChecksKeepEntries_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("event");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message");

    // The type is checked first and has its own message. A missing event, missing users, or an
    // unrecognised type with no users all give the shared Missing text.
    QTest::newRow("no type") << "" << true << "" << "Tipo operazione obbligatorio";
    QTest::newRow("no event") << "MA - Invia e-mail" << false << "admin" << Missing;
    QTest::newRow("no user") << "MA - Invia e-mail" << true << "" << Missing;
    QTest::newRow("other type without users") << "PR - Stampa" << true << "" << Missing;
}

// OK refuses an operation that lacks its type, an event, or users and command alike; the window
// stays open with everything the user entered.
void TestRules::okChecksKeepEntries()
{
    QFETCH(QString, type);
    QFETCH(bool, event);
    QFETCH(QString, user);
    QFETCH(QString, message);

    auto dm = admin();
    TfmRule rule(*dm, QStringLiteral("controlli"));
    QVERIFY(rule.Open(EditMode::Insert, {}));
    rule.show();
    QCOMPARE(rule.windowTitle(), QStringLiteral("Editing operazione"));
    // MA is chosen first so the users panel is enabled to take the node; the case's type then
    // replaces it, and the added user must survive that change.
    rule.cbTipo->setCurrentText(QStringLiteral("MA - Invia e-mail"));
    if (!user.isEmpty())
        rule.AddNode(rule.NodeAt({QStringLiteral("REPARTI"), QStringLiteral("AMMINISTRAZIONE"), user}));
    rule.cbTipo->setCurrentText(type);
    rule.cbxSendRQ->setChecked(event);
    // A condition is typed in every case to prove that free text survives a refused OK.
    rule.eCond->setText(QStringLiteral("pagine > 2"));

    m_ui->expectMessage(message);
    rule.bbOK->click();
    QVERIFY(rule.isVisible());
    QCOMPARE(rule.cbTipo->currentText(), type);
    QCOMPARE(rule.cbxSendRQ->isChecked(), event);
    QCOMPARE(rule.Users(), user.isEmpty() ? QStringList{} : QStringList{user});
    QCOMPARE(rule.eCond->text(), QStringLiteral("pagine > 2"));
    // Nothing was stored for the rule.
    QVERIFY(column(QStringLiteral("select qdrow from qdrulerow where qdrule = 'controlli'")).isEmpty());
}

// Users come from the department tree by drag and drop or "Aggiungi", each once; "PROPR" by its
// button; the list is stored joined by commas and shown again entry by entry.
void TestRules::userListFromTree()
{
    auto dm = admin();
    TfmRule rule(*dm, QStringLiteral("utenti"));
    QVERIFY(rule.Open(EditMode::Insert, {}));
    rule.show();
    QCOMPARE(rule.TreeView1->topLevelItem(0)->text(0), QStringLiteral("REPARTI"));
    QCOMPARE(qdtest::unnamedControls(&rule), QStringList{});
    // With no type chosen, neither the users panel nor the command panel is usable.
    QVERIFY(!rule.pnUtenti->isEnabled() && !rule.pnComando->isEnabled());
    rule.cbTipo->setCurrentText(QStringLiteral("MM - Messaggio agli utenti"));
    QVERIFY(rule.pnUtenti->isEnabled());

    QTreeWidgetItem *root = rule.NodeAt({QStringLiteral("REPARTI")});
    // Dropping the root adds every user of every department, and TECNICO contributes nobody. The
    // second drop adds nothing, because each user appears once.
    dropNode(rule, root);
    dropNode(rule, root);
    // Tree order: AMMINISTRAZIONE's users first, then COMMERCIALE's.
    const QStringList everybody{"admin", "neri", "bianchi", "rossi", "verdi"};
    QCOMPARE(rule.Users(), everybody);
    // Something else dragged in is not taken.
    QMimeData text;
    text.setText(QStringLiteral("intruso"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rule.ListBox1->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // Even a drop sent after a refused enter must leave the list unchanged.
    QDropEvent other(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rule.ListBox1->viewport(), &other);
    QCOMPARE(rule.Users(), everybody);

    // The keyboard: the list's Delete key, then "Aggiungi" on a department.
    rule.ListBox1->clearSelection();
    // Selects every entry except the first, so Delete leaves only admin.
    for (int i = 1; i < rule.ListBox1->count(); ++i)
        rule.ListBox1->item(i)->setSelected(true);
    QTest::keyClick(rule.ListBox1, Qt::Key_Delete);
    QCOMPARE(rule.Users(), QStringList{"admin"});
    // "Aggiungi" on a department adds only its users not already listed: admin is present, so only
    // neri comes in.
    rule.TreeView1->setCurrentItem(rule.NodeAt({QStringLiteral("REPARTI"), QStringLiteral("AMMINISTRAZIONE")}));
    rule.bbAggiungi->click();
    QCOMPARE(rule.Users(), (QStringList{"admin", "neri"}));
    // With admin deselected, Delete removes only neri.
    rule.ListBox1->item(1)->setSelected(true);
    rule.ListBox1->item(0)->setSelected(false);
    QTest::keyClick(rule.ListBox1, Qt::Key_Delete);
    // PROPR is not a tree node; this button adds it, and a second click does not add it twice.
    rule.Button1->click();
    rule.Button1->click();
    QCOMPARE(rule.Users(), (QStringList{"admin", "PROPR"}));
    QVERIFY(rule.TreeView1->findItems(QStringLiteral("PROPR"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

    rule.cbxIN->setChecked(true);
    // cbxIN supplies the required event, and the MM type with users satisfies the rest.
    rule.bbOK->click();
    QCOMPARE(rule.result(), int(QDialog::Accepted));
    // Stored as comma-joined text in list order.
    QCOMPARE(column(QStringLiteral("select qdparam from qdrulerow where qdrule = 'utenti' and qdrow = 1")),
             QStringList{"admin,PROPR"});
    // A second dialog on row 1 splits the stored text back into separate entries.
    TfmRule again(*dm, QStringLiteral("utenti"));
    QVERIFY(again.Open(EditMode::Modify, {QStringLiteral("utenti"), 1}));
    again.show();
    QCOMPARE(again.Users(), (QStringList{"admin", "PROPR"}));
}

// "Regola Standard" creates the head once and opens it with its operations.
void TestRules::standardRuleCreatedOnce()
{
    auto dm = admin();
    QString error;
    // Removes the seeded 'qdmx'. The first window's operation count of 0 shows its operations went
    // with it, so the first run must create the head.
    QVERIFY2(qddb::DeleteRule(dm->ODBCqdmx, QStringLiteral("qdmx"), &error), qPrintable(error));
    const auto expectWindow = [this](int operations) {
        m_ui->expectExec(
            [operations](QDialog &dialog) {
                auto &window = static_cast<TfmRuleDett &>(dialog);
                window.show();
                // The checks sit in a lambda called at once because QCOMPARE and QVERIFY return
                // from the enclosing function on failure, and the outer lambda must still return
                // an int.
                [&] {
                    QCOMPARE(window.Mode(), EditMode::Modify);
                    QCOMPARE(window.dbeRegola->text(), QStringLiteral("qdmx"));
                    QVERIFY(window.dbeRegola->isReadOnly());
                    QCOMPARE(window.Operations->Model()->rowCount(), operations);
                }();
                // Rejected closes the window without saving, so the next run finds only what the
                // suite stored.
                return int(QDialog::Rejected);
            },
            QStringLiteral("TfmRuleDett"));
    };
    expectWindow(0);
    // First run: no head exists, so one is created and shown with no operations.
    RunStandardRule(*dm, nullptr);
    run(QStringLiteral("insert into qdrulerow (qdrule, qdrow, qdtype, qdparam) values ('qdmx', 1, 'MA', 'admin')"));
    // Second run on the existing head shows the operation just inserted.
    expectWindow(1);
    RunStandardRule(*dm, nullptr);
    // Exactly one row comes back, so the second run did not add another head, and the description
    // stays empty.
    QCOMPARE(column(QStringLiteral("select qddesc from qdrulehead where qdrule = 'qdmx'")), QStringList{""});
}

// Pre- and post-patterns on their tabs; a new post-pattern stored with its kind, its priority
// as typed and no forwarding once "Invio server remoto" is off; the required fields.
void TestRules::patterns()
{
    auto dm = admin();
    std::unique_ptr<TfmTableList> list = MakePatternList(*dm, nullptr);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QCOMPARE(list->objectName(), QStringLiteral("TfmListPattern"));
    QCOMPARE(list->windowTitle(), QStringLiteral("Elenco Pattern"));
    QCOMPARE(list->Tabs()->tabText(0), QStringLiteral("PRE-Pattern"));
    QCOMPARE(list->Tabs()->tabText(1), QStringLiteral("POST-Pattern"));
    // Panel 0 holds the pre-patterns and panel 1 the post-patterns, matching the tab texts.
    TableListPanel &before = *list->Panel(0);
    TableListPanel &after = *list->Panel(1);
    QCOMPARE(before.Grid()->objectName(), QStringLiteral("DBGridBefore"));
    QCOMPARE(after.Grid()->objectName(), QStringLiteral("DBGridAfter"));
    // The seed has only the pre-pattern acme; the post tab starts empty.
    QCOMPARE(gridRows(before), QStringList{"acme|X|10|051 111119||rossi|"});
    QCOMPARE(gridRows(after), QStringList{});

    m_ui->expectExec(
        [this](QDialog &dialog) {
            auto &edit = static_cast<TfmTableEdit &>(dialog);
            edit.show();
            // Called at once for the same reason as in standardRuleCreatedOnce: a failed check
            // returns from this inner lambda only.
            [&] {
                QCOMPARE(edit.windowTitle(), QStringLiteral("Tabella Pattern"));
                QCOMPARE(edit.findChild<QLabel *>(QStringLiteral("lbTipo"))->text(), QStringLiteral("Post-Pattern"));
                auto *forward = edit.Control<QCheckBox>(QStringLiteral("cbxRemoto"));
                auto *server = edit.Control<QComboBox>(QStringLiteral("cbRemoto"));
                // The server choice is usable only while forwarding is checked; unchecking
                // forwarding also clears the chosen server.
                QVERIFY(forward->isEnabled() && !server->isEnabled());
                edit.SetValue(QStringLiteral("dbePattern"), QStringLiteral("remoto spento"));
                edit.SetValue(QStringLiteral("dbeStId"), QStringLiteral("0331*"));
                forward->setChecked(true);
                QVERIFY(server->isEnabled());
                server->setCurrentText(QStringLiteral("milano"));
                forward->setChecked(false);
                QVERIFY(!server->isEnabled() && server->currentText().isEmpty());
                edit.SetValue(QStringLiteral("cbRegola"), QStringLiteral("vendite"));
                edit.SetValue(QStringLiteral("cbxAttivo"), QStringLiteral("S"));
                // The priority is still empty, so the first OK is refused and the dialog stays
                // open; once it is typed, the second OK stores the pattern.
                m_ui->expectMessage(QStringLiteral("Campi Pattern, Stringa id. e Priorità obbligatori"));
                edit.bbOK->click();
                QVERIFY(edit.isVisible());
                edit.SetValue(QStringLiteral("dbePri"), QStringLiteral("10"));
                edit.bbOK->click();
            }();
            return edit.result();
        },
        QStringLiteral("TfmPattern"));
    after.Button(QStringLiteral("sbNuovoAfter"))->click();
    QCOMPARE(gridRows(after), QStringList{"remoto spento|X|10|0331*|||vendite"});
    // N in qdfirstcheck marks a post-pattern and S in qdactive comes from cbxAttivo. A || with
    // NULL yields NULL in both databases, so this non-empty result also shows that the empty
    // remote fields are stored as empty strings.
    QCOMPARE(column(QStringLiteral("select qdfirstcheck || qdactive || '|' || qdpri || '|' || qdremote || '|' || qdregrem "
                                   "from qdpattern where qdpattern = 'remoto spento'")),
             QStringList{"NS|10||"});

    // A pre-pattern forwarded to a remote server; priorities are ordered as numbers although the
    // column keeps them as text.
    m_ui->expectExec(
        [](QDialog &dialog) {
            auto &edit = static_cast<TfmTableEdit &>(dialog);
            edit.show();
            edit.SetValue(QStringLiteral("dbePattern"), QStringLiteral("inoltro"));
            edit.SetValue(QStringLiteral("dbeStId"), QStringLiteral("02*"));
            edit.SetValue(QStringLiteral("dbePri"), QStringLiteral("9"));
            edit.Control<QCheckBox>(QStringLiteral("cbxRemoto"))->setChecked(true);
            edit.SetValue(QStringLiteral("cbRemoto"), QStringLiteral("roma"));
            edit.bbOK->click();
            return edit.result();
        },
        QStringLiteral("TfmPattern"));
    before.Button(QStringLiteral("sbNuovoBefore"))->click();
    // The active column of 'inoltro' stays blank because cbxAttivo was never set; the forwarding
    // server does not appear in the grid.
    QCOMPARE(gridRows(before), (QStringList{"acme|X|10|051 111119||rossi|", "inoltro||9|02*|||"}));
    // S marks a pre-pattern, followed directly by the forwarding server.
    QCOMPARE(column(QStringLiteral("select qdfirstcheck || qdremote from qdpattern where qdpattern = 'inoltro'")),
             QStringList{"Sroma"});

    // A stored pattern: the name stays, forwarding shows as stored.
    TfmTableEdit stored(*dm, PatternTable(true));
    QVERIFY(stored.Open(EditMode::Modify, {QStringLiteral("inoltro")}));
    stored.show();
    QVERIFY(stored.Control<QLineEdit>(QStringLiteral("dbePattern"))->isReadOnly());
    QVERIFY(stored.Control<QCheckBox>(QStringLiteral("cbxRemoto"))->isChecked());
    QCOMPARE(stored.Value(QStringLiteral("cbRemoto")), QStringLiteral("roma"));
    QCOMPARE(stored.findChild<QLabel *>(QStringLiteral("lbTipo"))->text(), QStringLiteral("Pre-Pattern"));
    QCOMPARE(qdtest::unnamedControls(&stored), QStringList{});
}

// Without the remote servers' module, neither forwarding nor the remote identification is offered.
void TestRules::patternsWithoutRemoteModule()
{
    // Logging in with only the SMS module leaves out the remote servers' module.
    auto dm = admin(QStringList{QStringLiteral("SMS")});
    TfmTableEdit edit(*dm, PatternTable(false));
    QVERIFY(edit.Open(EditMode::Insert, {}));
    edit.show();
    QVERIFY(!edit.Control(QStringLiteral("cbxRemoto"))->isEnabled());
    QVERIFY(!edit.Control(QStringLiteral("cbRemotoId"))->isEnabled());
    QVERIFY(!edit.Control(QStringLiteral("cbRemoto"))->isEnabled());
}

void TestRules::incomingTest_data()
{
    QTest::addColumn<bool>("remoteModule");
    QTest::addColumn<QString>("identification");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("command");

    // The command is numtestnew followed by identification, line and server, each in double
    // quotes. Without the module the server argument is empty even though one was given.
    QTest::newRow("remote server") << true << "0212345678" << "ttyS1" << "milano"
                                   << R"(numtestnew "0212345678" "ttyS1" "milano")";
    QTest::newRow("without the module") << false << "0212345678" << "ttyS1" << "milano"
                                        << R"(numtestnew "0212345678" "ttyS1" "")";
    // An inner double quote is doubled, so Ditta "Rossi" travels as "Ditta ""Rossi""".
    QTest::newRow("quotes doubled") << true << R"(Ditta "Rossi")" << "" << ""
                                    << R"(numtestnew "Ditta ""Rossi""" "" "")";
}

// The test sends the three values in order, quoted, and shows the server's reply line by line
// whether it succeeded or not.
void TestRules::incomingTest()
{
    QFETCH(bool, remoteModule);
    QFETCH(QString, identification);
    QFETCH(QString, line);
    QFETCH(QString, remote);
    QFETCH(QString, command);

    auto dm = remoteModule ? admin() : admin(QStringList{QStringLiteral("SMS")});
    // The tap sits between the session and the fixture's server and records every command and
    // reply. The session must drop its connection and reconnect through the tap's port for it to
    // see anything.
    WireTap tap(m_fixture.port());
    dm->Conn.Disconnect();
    dm->ServerPort = tap.port();
    QString error;
    QVERIFY2(dm->ConnectServer(&error), qPrintable(error));

    TfmTestIn window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Test input"));
    QCOMPARE(window.bbTest->toolTip(), QStringLiteral("Avvia il test"));
    QCOMPARE(qdtest::unnamedControls(&window), QStringList{});
    QCOMPARE(window.cbRemoto->isEnabled(), remoteModule);
    // Only with the module are the two remote servers, milano and roma, listed.
    QCOMPARE(window.cbRemoto->count(), remoteModule ? 2 : 0);
    QCOMPARE(window.lib->palette().color(QPalette::Window), QColor(Qt::green));
    window.stringa->setText(identification);
    window.stringa1->setText(line);
    // The server is set only when the combo is enabled, so without the module its value stays
    // empty.
    if (window.cbRemoto->isEnabled())
        window.cbRemoto->setCurrentText(remote);
    window.bbTest->click();

    // The last command on the wire is the one the test button sent.
    QCOMPARE(tap.commands().last(), command);
    const QStringList reply = tap.replies().last();
    QVERIFY(!reply.join(QString()).isEmpty());
    // The memo holds the reply's lines joined by newlines, so splitting it restores the reply
    // exactly.
    QCOMPARE(window.Memo1->toPlainText().split(QLatin1Char('\n')), reply);
    QCOMPARE(window.lib->palette().color(QPalette::Window), QColor(Qt::green));
    QVERIFY(window.occ->palette().color(QPalette::Window) != QColor(Qt::red));
}

// The administrator's menu items open their windows.
void TestRules::menuItemsOpenTheWindows()
{
    auto dm = admin();
    TfmListFax w(*dm);
    // Each window is only checked to be opened through exec() under its object name; returning
    // Rejected closes it at once.
    const auto opened = [](QDialog &) { return int(QDialog::Rejected); };
    // The expectations are queued in the order the items are triggered below. "miRegolaStandard"
    // opens the rule window TfmRuleDett directly rather than a list.
    m_ui->expectExec(opened, QStringLiteral("TfmListRule"))
        .expectExec(opened, QStringLiteral("TfmRuleDett"))
        .expectExec(opened, QStringLiteral("TfmListPattern"))
        .expectExec(opened, QStringLiteral("TfmTestIn"));
    for (const char *name : {"miRegole", "miRegolaStandard", "miPattern", "miTestFaxIn"}) {
        QAction *item = listwin::action(w, QLatin1String(name));
        // A disabled item would open nothing, so it is checked before it is triggered.
        QVERIFY2(item->isEnabled(), name);
        item->trigger();
    }
}

// Creates the QApplication the widgets need and runs the slots; the .moc include supplies the
// meta-object for a QObject class defined in this .cpp.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
