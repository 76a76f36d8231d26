// The administrator's whole path through the administration windows, on real widgets (offscreen)
// against the reference server, on SQLite and on PostgreSQL: a new department and a new user in
// it, who then logs in; a rule and a pattern that route a test identification to that user, as
// "Test Fax in Ingresso" shows; a dial-out type and property that "Test Dial Out" applies to the
// user's number; and the same commands refused to a user who is not an administrator.
#include "tst_tfmlistfax_support.h"

#include "dialoutvalue.h"
#include "dialtables.h"
#include "patterntables.h"
#include "qdmxconn.h"
#include "tfmrule.h"
#include "tfmruledett.h"
#include "tfmtableedit.h"
#include "tfmtestdial.h"
#include "tfmtestin.h"
#include "usertables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace qdadmin;

class TestAdminFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void administratorSetsUpAUserAndRoutesToHim();

private:
    // Fills the edit window of `table` for a new row through `fill`, then OK; fails the test when
    // the window stays open.
    void insertRow(TDmDB &dm, const TableDescriptor &table, const std::function<void(TfmTableEdit &)> &fill);

    ListWinFixture m_fixture;
};

void TestAdminFlow::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestAdminFlow::cleanupTestCase()
{
    m_fixture.stop();
}

void TestAdminFlow::insertRow(TDmDB &dm, const TableDescriptor &table, const std::function<void(TfmTableEdit &)> &fill)
{
    TfmTableEdit edit(dm, table);
    QVERIFY(edit.Open(EditMode::Insert, {}));
    edit.show();
    fill(edit);
    edit.bbOK->click();
    QVERIFY2(!edit.isVisible(), qPrintable(table.editName));
}

void TestAdminFlow::administratorSetsUpAUserAndRoutesToHim()
{
    ScriptedUi ui;
    auto dm = m_fixture.login(ui, QStringLiteral("admin"), QStringList{QStringLiteral("DIA"), QStringLiteral("REM")});

    // A department, a dial-out type, and a user of both.
    insertRow(*dm, DepartmentsTable(), [](TfmTableEdit &e) {
        e.SetValue(QStringLiteral("dbeReparto"), QStringLiteral("LOGISTICA"));
        e.SetValue(QStringLiteral("dbeDescrizione"), QStringLiteral("Magazzino e spedizioni"));
    });
    insertRow(*dm, DialTypesTable(), [](TfmTableEdit &e) {
        e.SetValue(QStringLiteral("dbeType"), QStringLiteral("CENTRALINO"));
        e.SetValue(QStringLiteral("dbeDescrizione"), QStringLiteral("Uscita dal centralino"));
    });
    insertRow(*dm, UsersTable(), [](TfmTableEdit &e) {
        e.SetValue(QStringLiteral("dbeUtente"), QStringLiteral("magazzino"));
        e.SetValue(QStringLiteral("dbePassword"), QStringLiteral("pàllet'1"));
        e.SetValue(QStringLiteral("dbeNome"), QStringLiteral("Ufficio magazzino"));
        e.SetValue(QStringLiteral("dbeEmail"), QStringLiteral("magazzino@example.invalid"));
        e.SetValue(QStringLiteral("cbAccesso"), QStringLiteral("U"));
        e.SetValue(QStringLiteral("cbReparto"), QStringLiteral("LOGISTICA"));
        e.SetValue(QStringLiteral("cbDial"), QStringLiteral("CENTRALINO"));
    });
    {
        TQDMXConn conn;
        conn.SetServer(QStringLiteral("127.0.0.1"));
        conn.SetPort(m_fixture.port());
        conn.SetUser(QStringLiteral("magazzino"));
        conn.SetPassword(QStringLiteral("pàllet'1"));
        QVERIFY2(conn.Connect(), "the new user cannot log in");
        // Not an administrator: the server refuses him the tests.
        QVERIFY(!conn.NumTestNew(QStringLiteral("0555"), QString(), QString()));
        QVERIFY(!conn.DialTest(QStringLiteral("0555"), QStringLiteral("FAX")));
        conn.Disconnect();
    }

    // A rule with one operation that tells the user, and a pre-pattern that gives him the faxes
    // whose identification starts with 0555.
    {
        TfmRuleDett rule(*dm);
        QVERIFY(rule.Open(EditMode::Insert, {}));
        rule.show();
        rule.dbeRegola->setText(QStringLiteral("logistica"));
        rule.dbeDesc->setText(QStringLiteral("Fax del magazzino"));
        ui.expectExec(
            [](QDialog &dialog) {
                auto &operation = static_cast<TfmRule &>(dialog);
                operation.show();
                operation.cbTipo->setCurrentText(QStringLiteral("MM - Messaggio agli utenti"));
                operation.cbxIN->setChecked(true);
                operation.AddNode(operation.NodeAt(
                    {QStringLiteral("REPARTI"), QStringLiteral("LOGISTICA"), QStringLiteral("magazzino")}));
                operation.bbOK->click();
                return operation.result();
            },
            QStringLiteral("TfmRule"));
        rule.Operations->Button(QStringLiteral("sbNuovo"))->click();
        rule.bbOK->click();
    }
    insertRow(*dm, PatternTable(true), [](TfmTableEdit &e) {
        e.SetValue(QStringLiteral("dbePattern"), QStringLiteral("magazzino"));
        e.SetValue(QStringLiteral("dbeStId"), QStringLiteral("0555*"));
        e.SetValue(QStringLiteral("dbePri"), QStringLiteral("50"));
        e.SetValue(QStringLiteral("cbUtente"), QStringLiteral("magazzino"));
        e.SetValue(QStringLiteral("cbRegola"), QStringLiteral("logistica"));
        e.SetValue(QStringLiteral("cbxAttivo"), QStringLiteral("S"));
    });
    {
        TfmTestIn test(*dm);
        test.show();
        test.stringa->setText(QStringLiteral("0555 123456"));
        test.bbTest->click();
        const QString result = test.Memo1->toPlainText();
        QVERIFY2(result.contains(QStringLiteral("Pattern: magazzino")), qPrintable(result));
        QVERIFY2(result.contains(QStringLiteral("Utente: magazzino")), qPrintable(result));
        QVERIFY2(result.contains(QStringLiteral("Regola: logistica")), qPrintable(result));
    }

    // A dial-out property of the user's type: his numbers leave through the switchboard's "0".
    insertRow(*dm, DialoutTable(DialoutKind::Fax), [](TfmTableEdit &e) {
        e.SetValue(QStringLiteral("dbeNome"), QStringLiteral("esterna"));
        e.SetValue(QStringLiteral("dbeDescr"), QStringLiteral("Linea esterna"));
        e.SetValue(QStringLiteral("dbePri"), QStringLiteral("10"));
        e.SetValue(QStringLiteral("ePattern"), QStringLiteral("0*"));
        e.SetValue(QStringLiteral("eValore"), QStringLiteral("0,$0"));
        e.SetValue(QStringLiteral("cbTyDial"), QStringLiteral("CENTRALINO"));
    });
    {
        TfmTestDial test(*dm);
        test.show();
        test.stringa->setText(QStringLiteral("0612345678"));
        test.rbUtente->setChecked(true);
        test.cbUserDial->setCurrentText(QStringLiteral("magazzino"));
        test.bbTest->click();
        const QString result = test.Memo1->toPlainText();
        QVERIFY2(result.contains(QStringLiteral("Proprietà: esterna")), qPrintable(result));
        QVERIFY2(result.contains(QStringLiteral("Numero composto: 0,0612345678")), qPrintable(result));
    }
    QVERIFY(ui.verifyAllUsed());
}

QTEST_MAIN(TestAdminFlow)
#include "tst_adminflow.moc"
