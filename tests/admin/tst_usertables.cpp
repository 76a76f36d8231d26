// The users and departments windows on the table-maintenance pair, on real widgets (offscreen),
// logged in as the administrator through the reference server, on SQLite and on PostgreSQL: the
// list without the fax owner's pseudo-user, the edit window's rules for a new and a stored user,
// the required fields, texts that must come back unchanged, a second administrator's change that
// must not be overwritten, deletes refused while a row is still used, the printed lists, and a
// user made in the window who can log in.
#include "tst_tfmlistfax_support.h"

#include "guitest.h"
#include "qdmxconn.h"
#include "rowgridview.h"
#include "tfmreportpreview.h"
#include "tfmtableedit.h"
#include "tfmtablelist.h"
#include "usertables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace qdadmin;

class TestUserTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void usersList();
    void newUserCanLogIn();
    void requiredFields_data();
    void requiredFields();
    void storedAdministratorKeepsRights();
    void rightsAndTransferRules();
    void textsRoundTrip();
    void secondAdministratorsChangeIsNotOverwritten();
    void departmentsAndDeleteWhileUsed();
    void printedLists();

private:
    // A column of a row of a table, read back through the data module.
    QString stored(const QString &sql, const QVariantList &values);
    // The user's columns, "|"-joined in the registry's order.
    QString userRow(const QString &user);
    bool exec(const QString &sql, const QVariantList &values = {});

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<TDmDB> m_dm;
};

namespace {

QLineEdit *line(TfmTableEdit &edit, const char *name)
{
    return edit.Control<QLineEdit>(QLatin1String(name));
}
QComboBox *combo(TfmTableEdit &edit, const char *name)
{
    return edit.Control<QComboBox>(QLatin1String(name));
}
QCheckBox *check(TfmTableEdit &edit, const char *name)
{
    return edit.Control<QCheckBox>(QLatin1String(name));
}

// The user's choice of an access type, as a click in the list does it.
void chooseAccess(TfmTableEdit &edit, const QString &caption)
{
    QComboBox *box = combo(edit, "cbAccesso");
    box->setCurrentIndex(box->findText(caption));
    emit box->activated(box->currentIndex());
}

QStringList gridRows(TableListPanel &panel, int columns)
{
    QStringList rows;
    QAbstractItemModel *m = panel.Grid()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

void TestUserTables::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestUserTables::cleanupTestCase()
{
    m_fixture.stop();
}

void TestUserTables::init()
{
    m_ui = std::make_unique<ScriptedUi>();
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"), QStringList{QStringLiteral("DIA")});
    QVERIFY(m_dm);
}

void TestUserTables::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_dm.reset();
    m_ui.reset();
}

bool TestUserTables::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_dm->ODBCqdmx.db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

QString TestUserTables::stored(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_dm->ODBCqdmx.db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

QString TestUserTables::userRow(const QString &user)
{
    return stored(QStringLiteral("select qduser || '|' || qdpass || '|' || qdtype || '|' || qdgroup || '|' || qdname "
                                 "|| '|' || qdemail || '|' || qdconf || '|' || qdrule || '|' || qdvacatok || '|' || "
                                 "qdvacation || '|' || qddeldeny || '|' || qdmoddeny || '|' || qdtydial from qdusers "
                                 "where qduser = ?"),
                  {user});
}

// The list: its name, caption, size, buttons and columns; every user but the fax owner's
// pseudo-user, by name; the database gone: the message and an empty grid.
void TestUserTables::usersList()
{
    TfmTableList list(*m_dm, UsersTable());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.objectName(), QStringLiteral("TfmListUsers"));
    QCOMPARE(list.windowTitle(), QStringLiteral("Elenco Utenti"));
    QCOMPARE(list.minimumSize(), QSize(400, 250));
    TableListPanel &panel = *list.Panel();
    const QList<std::pair<const char *, const char *>> buttons{
        {"sbGestione", "Visualizza il record selezionato"}, {"sbNuovo", "Crea un nuovo record"},
        {"sbCancella", "Cancella un record"},              {"sbReset", "Rivisualizza tutti i record"},
        {"sbStampa", "Stampa"}};
    for (const auto &[name, hint] : buttons) {
        QToolButton *b = panel.Button(QLatin1String(name));
        QVERIFY2(b, name);
        QCOMPARE(b->toolTip(), QString::fromUtf8(hint));
        QCOMPARE(b->accessibleName(), QString::fromUtf8(hint));
    }
    QStringList titles;
    for (int c = 0; c < panel.Grid()->model()->columnCount(); ++c)
        titles << panel.Grid()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Utente", "Nome completo", "Gruppo/Reparto", "Accesso", "Dial out", "E-mail",
                                  "Regola associata", "Stringa di configurazione", "Trasferimento temporaneo"}));
    QCOMPARE(gridRows(panel, 4),
             (QStringList{"admin|Amministratore|AMMINISTRAZIONE|A", "bianchi|Anna Bianchi|COMMERCIALE|S",
                          "neri|Luca Neri|AMMINISTRAZIONE|U", "rossi|Mario Rossi|COMMERCIALE|R",
                          "verdi|Giuseppe Verdi|COMMERCIALE|U"}));
    QCOMPARE(panel.Grid()->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(qdtest::unnamedControls(&list).isEmpty());

    // The edit window a user opens offers every user but the pseudo-user for the transfer.
    TfmTableEdit edit(*m_dm, UsersTable());
    QVERIFY(edit.Open(EditMode::Modify, {QStringLiteral("rossi")}));
    edit.show();
    QStringList offered;
    for (int i = 0; i < combo(edit, "cbUserTemp")->count(); ++i)
        offered << combo(edit, "cbUserTemp")->itemText(i);
    QCOMPARE(offered, (QStringList{"admin", "bianchi", "neri", "rossi", "verdi"}));
    QVERIFY2(qdtest::unnamedControls(&edit).isEmpty(), qPrintable(qdtest::unnamedControls(&edit).join(',')));
    edit.close();

    m_dm->CloseDatabases();
    m_ui->expectMessage(QStringLiteral("Errore in query elenco utenti"));
    panel.Refresh();
    QCOMPARE(panel.Grid()->model()->rowCount(), 0);
}

// "Crea un nuovo record": the window starts empty with the key in focus; the values written in
// their order with the access code and the marks; the new user logs in to the server.
void TestUserTables::newUserCanLogIn()
{
    TfmTableList list(*m_dm, UsersTable());
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto &edit = static_cast<TfmTableEdit &>(dialog);
            edit.show();
            [&] {
                QCOMPARE(edit.windowTitle(), QStringLiteral("Tabella Utente"));
                QVERIFY(line(edit, "dbeUtente")->hasFocus() || QApplication::focusWidget() == nullptr
                        || QApplication::focusWidget() == line(edit, "dbeUtente"));
                QVERIFY(!line(edit, "dbeUtente")->isReadOnly());
                QCOMPARE(line(edit, "dbePassword")->echoMode(), QLineEdit::Password);
                QVERIFY(!combo(edit, "cbUserTemp")->isEnabled());
                QVERIFY(combo(edit, "cbDial")->isEnabled());
            }();
            line(edit, "dbeUtente")->setText(QStringLiteral("nuovo"));
            line(edit, "dbePassword")->setText(QStringLiteral("s3gr'eta"));
            line(edit, "dbeNome")->setText(QStringLiteral("Nuovo Utente"));
            line(edit, "dbeEmail")->setText(QStringLiteral("nuovo@example.invalid"));
            chooseAccess(edit, QStringLiteral("CAPO REPARTO"));
            combo(edit, "cbReparto")->setCurrentText(QStringLiteral("COMMERCIALE"));
            check(edit, "cbxSolocons")->setChecked(true);   // checks "Blocco eliminazione" too
            edit.bbOK->click();
            return edit.result();
        },
        QStringLiteral("TfmUsers"));
    list.Panel()->NewRow();
    QCOMPARE(userRow(QStringLiteral("nuovo")),
             QStringLiteral("nuovo|s3gr'eta|R|COMMERCIALE|Nuovo Utente|nuovo@example.invalid|||F||T|T|"));

    TQDMXConn conn;
    conn.SetServer(QStringLiteral("127.0.0.1"));
    conn.SetPort(m_fixture.port());
    conn.SetUser(QStringLiteral("nuovo"));
    conn.SetPassword(QStringLiteral("s3gr'eta"));
    QVERIFY(conn.Connect());
    conn.Disconnect();
    QVERIFY(exec(QStringLiteral("delete from qdusers where qduser = 'nuovo'")));
}

void TestUserTables::requiredFields_data()
{
    QTest::addColumn<QString>("cleared");
    QTest::newRow("user") << "dbeUtente";
    QTest::newRow("password") << "dbePassword";
    QTest::newRow("e-mail") << "dbeEmail";
    QTest::newRow("access") << "cbAccesso";
    QTest::newRow("department") << "cbReparto";
    QTest::newRow("transfer without its user") << "cbUserTemp";
}

// Each required value missing: the message, the focus on the user, the window still open,
// nothing written.
void TestUserTables::requiredFields()
{
    QFETCH(QString, cleared);
    TfmTableEdit edit(*m_dm, UsersTable());
    QVERIFY(edit.Open(EditMode::Insert, {}));
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    line(edit, "dbeUtente")->setText(QStringLiteral("manca"));
    line(edit, "dbePassword")->setText(QStringLiteral("x"));
    line(edit, "dbeEmail")->setText(QStringLiteral("x@y.invalid"));
    chooseAccess(edit, QStringLiteral("UTENTE"));
    combo(edit, "cbReparto")->setCurrentText(QStringLiteral("COMMERCIALE"));
    if (cleared == QLatin1String("cbUserTemp"))
        check(edit, "cbxVacation")->setChecked(true);
    else if (auto *l = edit.Control<QLineEdit>(cleared))
        l->clear();
    else
        edit.Control<QComboBox>(cleared)->setCurrentIndex(-1), edit.Control<QComboBox>(cleared)->setCurrentText({});
    line(edit, "dbeNome")->setFocus();
    m_ui->expectMessage(QStringLiteral("Mancano campi obbligatori o errore in vacation"));
    edit.bbOK->click();
    QVERIFY(edit.isVisible());
    QCOMPARE(QApplication::focusWidget(), line(edit, "dbeUtente"));
    QCOMPARE(stored(QStringLiteral("select count(*) from qdusers where qduser = 'manca'"), {}), QStringLiteral("0"));
}

// A stored administrator: key read-only and silver, out of the tab order, focus on the password;
// both rights greyed with their stored marks, written back unchanged. A stored type the window
// does not know shows "UTENTE" and is saved as "U".
void TestUserTables::storedAdministratorKeepsRights()
{
    QVERIFY(exec(QStringLiteral("update qdusers set qddeldeny = 'T', qdmoddeny = 'F' where qduser = 'admin'")));
    QVERIFY(exec(QStringLiteral("update qdusers set qdtype = 'X' where qduser = 'bianchi'")));
    {
        TfmTableEdit edit(*m_dm, UsersTable());
        QVERIFY(edit.Open(EditMode::Modify, {QStringLiteral("admin")}));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        QVERIFY(line(edit, "dbeUtente")->isReadOnly());
        QCOMPARE(line(edit, "dbeUtente")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(line(edit, "dbeUtente")->palette().color(QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(QApplication::focusWidget(), line(edit, "dbePassword"));
        QCOMPARE(combo(edit, "cbAccesso")->currentText(), QStringLiteral("AMMINISTRATORE"));
        QVERIFY(!check(edit, "cbxBloccoCanc")->isEnabled());
        QVERIFY(!check(edit, "cbxSolocons")->isEnabled());
        QVERIFY(check(edit, "cbxBloccoCanc")->isChecked());
        edit.bbOK->click();
        QVERIFY(!edit.isVisible());
    }
    QCOMPARE(stored(QStringLiteral("select qddeldeny || qdmoddeny from qdusers where qduser = 'admin'"), {}),
             QStringLiteral("TF"));
    {
        TfmTableEdit edit(*m_dm, UsersTable());
        QVERIFY(edit.Open(EditMode::Modify, {QStringLiteral("bianchi")}));
        edit.show();
        QCOMPARE(combo(edit, "cbAccesso")->currentText(), QStringLiteral("UTENTE"));
        edit.bbOK->click();
    }
    QCOMPARE(stored(QStringLiteral("select qdtype from qdusers where qduser = 'bianchi'"), {}), QStringLiteral("U"));
    QVERIFY(exec(QStringLiteral("update qdusers set qdtype = 'S' where qduser = 'bianchi'")));
    QVERIFY(exec(QStringLiteral("update qdusers set qddeldeny = 'F' where qduser = 'admin'")));
}

// Choosing "AMMINISTRATORE" clears and greys both rights, another type gives them back; "Solo
// invio e consultazione" also blocks deleting; the transfer's user only while the transfer is on,
// and switching it off saves "F" with no user.
void TestUserTables::rightsAndTransferRules()
{
    QVERIFY(exec(QStringLiteral("update qdusers set qdvacatok = 'T', qdvacation = 'neri' where qduser = 'rossi'")));
    TfmTableEdit edit(*m_dm, UsersTable());
    QVERIFY(edit.Open(EditMode::Modify, {QStringLiteral("rossi")}));
    edit.show();
    QVERIFY(check(edit, "cbxVacation")->isChecked());
    QVERIFY(combo(edit, "cbUserTemp")->isEnabled());
    QCOMPARE(combo(edit, "cbUserTemp")->currentText(), QStringLiteral("neri"));

    check(edit, "cbxSolocons")->setChecked(true);
    QVERIFY(check(edit, "cbxBloccoCanc")->isChecked());
    check(edit, "cbxSolocons")->setChecked(false);
    QVERIFY(check(edit, "cbxBloccoCanc")->isChecked());
    chooseAccess(edit, QStringLiteral("AMMINISTRATORE"));
    QVERIFY(!check(edit, "cbxBloccoCanc")->isChecked() && !check(edit, "cbxBloccoCanc")->isEnabled());
    QVERIFY(!check(edit, "cbxSolocons")->isEnabled());
    chooseAccess(edit, QStringLiteral("UTENTE"));
    QVERIFY(check(edit, "cbxBloccoCanc")->isEnabled() && check(edit, "cbxSolocons")->isEnabled());

    check(edit, "cbxVacation")->setChecked(false);
    QVERIFY(!combo(edit, "cbUserTemp")->isEnabled());
    QVERIFY(combo(edit, "cbUserTemp")->currentText().isEmpty());
    chooseAccess(edit, QStringLiteral("CAPO REPARTO"));
    edit.bbOK->click();
    QCOMPARE(stored(QStringLiteral("select qdvacatok || '/' || qdvacation || '/' || qdtype from qdusers "
                                   "where qduser = 'rossi'"),
                    {}),
             QStringLiteral("F//R"));
}

// Quotes, accents and long texts are stored and read back unchanged.
void TestUserTables::textsRoundTrip()
{
    const QString prefix = QStringLiteral("L'Aquila \"Sud\" – Città ");
    const QString name = prefix + QString(200 - prefix.size(), QLatin1Char('x'));
    TfmTableEdit edit(*m_dm, DepartmentsTable());
    QVERIFY(edit.Open(EditMode::Insert, {}));
    edit.show();
    line(edit, "dbeReparto")->setText(name);
    line(edit, "dbeDescrizione")->setText(QStringLiteral("Sede d'Abruzzo: più è meglio"));
    edit.bbOK->click();
    QCOMPARE(stored(QStringLiteral("select qddesc from qdgroups where qdgroup = ?"), {name}),
             QStringLiteral("Sede d'Abruzzo: più è meglio"));

    TfmTableEdit again(*m_dm, DepartmentsTable());
    QVERIFY(again.Open(EditMode::Modify, {name}));
    again.show();
    QVERIFY(QTest::qWaitForWindowActive(&again));
    QCOMPARE(line(again, "dbeReparto")->text(), name);
    QCOMPARE(QApplication::focusWidget(), line(again, "dbeDescrizione"));
    QVERIFY(exec(QStringLiteral("delete from qdgroups where qdgroup = ?"), {name}));
}

// Two administrators on one row: the second save is told and nothing of it is written; a row
// deleted meanwhile is told as such; OK on a row nobody changed here writes nothing.
void TestUserTables::secondAdministratorsChangeIsNotOverwritten()
{
    TfmTableEdit first(*m_dm, UsersTable());
    QVERIFY(first.Open(EditMode::Modify, {QStringLiteral("bianchi")}));
    first.show();
    line(first, "dbeNome")->setText(QStringLiteral("Bianchi dal primo"));
    QVERIFY(exec(QStringLiteral("update qdusers set qdemail = 'altro@example.invalid' where qduser = 'bianchi'")));
    m_ui->expectMessage(RowChangedMessage);
    first.bbOK->click();
    QVERIFY(!first.isVisible());
    QCOMPARE(stored(QStringLiteral("select qdname || '|' || qdemail from qdusers where qduser = 'bianchi'"), {}),
             QStringLiteral("Anna Bianchi|altro@example.invalid"));

    // Opened again it shows the other's change and saves.
    TfmTableEdit second(*m_dm, UsersTable());
    QVERIFY(second.Open(EditMode::Modify, {QStringLiteral("bianchi")}));
    second.show();
    QCOMPARE(line(second, "dbeEmail")->text(), QStringLiteral("altro@example.invalid"));
    line(second, "dbeNome")->setText(QStringLiteral("Bianchi dal secondo"));
    second.bbOK->click();
    QCOMPARE(stored(QStringLiteral("select qdname from qdusers where qduser = 'bianchi'"), {}),
             QStringLiteral("Bianchi dal secondo"));
    QVERIFY(exec(QStringLiteral("update qdusers set qdname = 'Anna Bianchi', qdemail = 'bianchi@example.com' where qduser = 'bianchi'")));

    QVERIFY(exec(QStringLiteral("insert into qdgroups (qdgroup, qddesc, qdrule, qdtydial) values ('TEMP', '', '', '')")));
    TfmTableEdit gone(*m_dm, DepartmentsTable());
    QVERIFY(gone.Open(EditMode::Modify, {QStringLiteral("TEMP")}));
    gone.show();
    QVERIFY(exec(QStringLiteral("delete from qdgroups where qdgroup = 'TEMP'")));
    line(gone, "dbeDescrizione")->setText(QStringLiteral("Temporaneo"));
    m_ui->expectMessage(RowGoneMessage);
    gone.bbOK->click();
    QCOMPARE(stored(QStringLiteral("select count(*) from qdgroups where qdgroup = 'TEMP'"), {}), QStringLiteral("0"));

    // OK with nothing changed here: no statement, so someone else's change stays.
    TfmTableEdit idle(*m_dm, UsersTable());
    QVERIFY(idle.Open(EditMode::Modify, {QStringLiteral("bianchi")}));
    idle.show();
    QVERIFY(exec(QStringLiteral("update qdusers set qdconf = 'altrove' where qduser = 'bianchi'")));
    idle.bbOK->click();
    QVERIFY(!idle.isVisible());
    QCOMPARE(stored(QStringLiteral("select qdconf from qdusers where qduser = 'bianchi'"), {}), QStringLiteral("altrove"));
    QVERIFY(exec(QStringLiteral("update qdusers set qdconf = '' where qduser = 'bianchi'")));
}

// Departments: the list's columns and size, the required name, and a delete refused while users
// belong to the department (the message names them), asked and done once it is empty.
void TestUserTables::departmentsAndDeleteWhileUsed()
{
    TfmTableList list(*m_dm, DepartmentsTable());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.objectName(), QStringLiteral("TfmListDepart"));
    QCOMPARE(list.windowTitle(), QStringLiteral("Elenco Gruppi / Reparti"));
    QCOMPARE(list.minimumSize(), QSize(540, 260));
    TableListPanel &panel = *list.Panel();
    QCOMPARE(gridRows(panel, 4), (QStringList{"AMMINISTRAZIONE|Amministrazione e contabilità||",
                                              "COMMERCIALE|Ufficio commerciale|ESTERNO|vendite",
                                              "TECNICO|Ufficio tecnico||"}));

    TfmTableEdit empty(*m_dm, DepartmentsTable());
    QVERIFY(empty.Open(EditMode::Insert, {}));
    empty.show();
    m_ui->expectMessage(QStringLiteral("Campo Reparto obbligatorio"));
    empty.bbOK->click();
    QVERIFY(empty.isVisible());
    empty.close();

    // The pseudo-user of the department does not count.
    panel.Grid()->setCurrentIndex(panel.Model()->index(1, 0));
    m_ui->expectMessage(QStringLiteral("Il record non può essere eliminato: è ancora usato da\n"
                                       "- utenti (3): bianchi, rossi, verdi"),
                        QStringLiteral("CANCELLAZIONE"));
    QTest::keyClick(panel.Grid(), Qt::Key_Delete);
    QCOMPARE(stored(QStringLiteral("select count(*) from qdgroups where qdgroup = 'COMMERCIALE'"), {}),
             QStringLiteral("1"));

    panel.Grid()->setCurrentIndex(panel.Model()->index(2, 0));
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), false, QStringLiteral("CANCELLAZIONE"));
    panel.Button(QStringLiteral("sbCancella"))->click();
    panel.Grid()->setCurrentIndex(panel.Model()->index(2, 0));
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    panel.DeleteCurrent();
    QCOMPARE(gridRows(panel, 1), (QStringList{"AMMINISTRAZIONE", "COMMERCIALE"}));
    QVERIFY(exec(QStringLiteral("insert into qdgroups (qdgroup, qddesc, qdrule, qdtydial) values "
                                "('TECNICO', 'Ufficio tecnico', '', '')")));
}

// "Stampa": the preview of every user but the pseudo-user with the printed type captions and the
// full name; the departments' list likewise.
void TestUserTables::printedLists()
{
    TfmTableList list(*m_dm, UsersTable());
    QStringList texts;
    m_ui->expectExec([&](QDialog &dialog) {
        texts = static_cast<TfmReportPreview &>(dialog).Document().texts();
        return int(QDialog::Accepted);
    });
    list.Panel()->Button(QStringLiteral("sbStampa"))->click();
    QVERIFY(texts.contains(QStringLiteral("Elenco Utenti")));
    QVERIFY(texts.contains(QStringLiteral("Amministratore")));
    QVERIFY(texts.contains(QStringLiteral("Capo Reparto")));
    QCOMPARE(texts.count(QStringLiteral("Nome:")), 5);
    QVERIFY(!texts.contains(QStringLiteral("PROPR")));
    QVERIFY(texts.contains(QStringLiteral("Mario Rossi")));

    TfmTableList departments(*m_dm, DepartmentsTable());
    m_ui->expectExec([&](QDialog &dialog) {
        texts = static_cast<TfmReportPreview &>(dialog).Document().texts();
        return int(QDialog::Accepted);
    });
    departments.Panel()->Button(QStringLiteral("sbStampa"))->click();
    QVERIFY(texts.contains(QStringLiteral("Elenco Gruppi/Reparti")));
    QVERIFY(texts.contains(QStringLiteral("Ufficio commerciale")));
    QVERIFY(texts.contains(QStringLiteral("vendite")));
}

QTEST_MAIN(TestUserTables)
#include "tst_usertables.moc"
