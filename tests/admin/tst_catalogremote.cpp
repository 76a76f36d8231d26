// The catalogue, archiving-type and remote-server windows on real widgets (offscreen), logged in
// through the reference server, on SQLite and on PostgreSQL: the lists, the question before a new
// deletion period with the notice the server gets, the fields that block a save, the remote
// server's enable boxes, its empty rule and its archiving types without the archiving module, and
// the deletion refused while other rows still name a row.
//
// Seed rows used: archiving types BREVE (30, 90) and LUNGO (365, 0); catalogues FATTURE (LUNGO)
// and ORDINI; remote servers milano (BREVE both ways, user admin, 6500, 3 tries, 10 s, in and out
// enabled, may submit and ask status) and roma. Each case that writes works on rows of its own.
#include "tst_tfmlistfax_support.h"

#include "catalogtables.h"
#include "remotetable.h"
#include "tfmtableedit.h"
#include "rowgridview.h"
#include "tfmtablelist.h"
#include "tfmlistfax.h"

#include <QAction>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

using namespace qdadmin;

// Each case logs in afresh through m_fixture against the same running server and database. init
// and cleanup give each case its own ScriptedUi, which holds the message boxes, questions and
// dialogs the case expects, answered in order.
class TestCatalogRemote : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase starts the reference server once for all cases, and cleanupTestCase stops it;
    // rows inserted by one case stay visible to the cases after it.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Each _data slot fills the table of rows that QTest runs its same-named case with, one run
    // per row.
    void lists_data();
    void lists();
    void deletionQuestion_data();
    void deletionQuestion();
    void dayFieldsRange();
    void saveRefused_data();
    void saveRefused();
    void remoteEnableBoxesAndRule();
    void remoteNewServer();
    void remoteArchivingModule_data();
    void remoteArchivingModule();
    void deleteRefusedWhileUsed_data();
    void deleteRefusedWhileUsed();
    void menuOpensLists_data();
    void menuOpensLists();

private:
    // One column of a row, "<none>" when the row is not there.
    QString stored(TDmDB &dm, const QString &table, const QString &keyColumn, const QString &key,
                   const QString &column);
    // Runs raw SQL statements on the fixture's database and fails the running case with the
    // database's error text.
    void exec(const QStringList &statements);
    // True when the last reply shows that the server got the notice `source` `text` at level 2.
    bool noticeReached(TDmDB &dm, const QString &source, const QString &text);

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
};

namespace {

// Any name other than qdtydocu or qdtytime maps to the remote-server table; the data rows pass
// qdremote as the only other name.
TableDescriptor tableNamed(const QString &table)
{
    if (table == QLatin1String("qdtydocu"))
        return DocTypesTable();
    if (table == QLatin1String("qdtytime"))
        return TimeTypesTable();
    return RemoteServersTable();
}

// Each model row becomes its trimmed cells joined by '|', e.g. "FATTURE|Fatture|LUNGO". An empty
// cell leaves an empty field, as in "ORDINI|Ordini|", so rows can be compared with the rows column
// of lists_data.
QStringList listed(TableListPanel &panel)
{
    QStringList rows;
    const QAbstractItemModel *model = panel.Model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString().trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Makes the row with that key the grid's current one.
bool selectKey(TableListPanel &panel, const QString &key)
{
    for (int r = 0; r < panel.Model()->rowCount(); ++r) {
        // Only the first key column is compared, as text. The result is false when no row matches,
        // which deleteRefusedWhileUsed uses to show that a deleted row has left the list.
        if (panel.Model()->keyAt(r).value(0).toString() == key) {
            panel.Grid()->setCurrentIndex(panel.Model()->index(r, 0));
            return true;
        }
    }
    return false;
}

// "name=value" pairs shown in the window's fields.
void fill(TfmTableEdit &edit, const QStringList &values)
{
    for (const QString &pair : values) {
        // The pair splits at the first '=', so "cbTipoSTO=" sets an empty value, and a value may
        // itself contain '='.
        const qsizetype at = pair.indexOf(QLatin1Char('='));
        edit.SetValue(pair.left(at), pair.mid(at + 1));
    }
}

} // namespace

QString TestCatalogRemote::stored(TDmDB &dm, const QString &table, const QString &keyColumn, const QString &key,
                                  const QString &column)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    // Column, table and key column are pasted into the SQL text and only the key is bound, so
    // column may be an expression such as qdtytimeinmdm || '/' || qdtytimeinrem.
    q.prepare(QStringLiteral("select %1 from %2 where %3 = ?").arg(column, table, keyColumn));
    q.addBindValue(key);
    if (!q.exec())
        return QStringLiteral("<error>");
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

void TestCatalogRemote::exec(const QStringList &statements)
{
    QString error;
    QVERIFY2(m_fixture.database().exec(statements, &error), qPrintable(error));
}

bool TestCatalogRemote::noticeReached(TDmDB &dm, const QString &source, const QString &text)
{
    QFile log(m_fixture.spool() + QStringLiteral("/log/events.log"));
    // Both conditions must hold: the last reply must be OK, and the spool's log/events.log must be
    // readable.
    if (!dm.Conn.ReplyOk() || !log.open(QIODevice::ReadOnly))
        return false;
    // A line must end in, for example, " admin 2 tytime type:TT3 ggSTO:1": the user, level 2, the
    // source and the text.
    const QString entry = QStringLiteral(" admin 2 ") + source + QLatin1Char(' ') + text;
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.endsWith(entry); });
}

void TestCatalogRemote::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestCatalogRemote::cleanupTestCase()
{
    m_fixture.stop();
}

void TestCatalogRemote::init()
{
    // A fresh ScriptedUi per case keeps one data row's expectations from leaking into the next.
    m_ui = std::make_unique<ScriptedUi>();
}

void TestCatalogRemote::cleanup()
{
    // Unused expectations are checked only after a passing case, so a failure is not followed by a
    // second report about scripted dialogs never reached.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

void TestCatalogRemote::lists_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("editCaption");

    // The columns are: the table, the list window's object name and caption, its header titles,
    // its rows as joined cells, and the edit window's object name and caption. ORDINI has no
    // archiving type, so its row ends in an empty field.
    QTest::newRow("catalogues") << "qdtydocu" << "TfmListTyDocu" << "Elenco Cataloghi"
                                << QStringList{"Catalogo", "Descrizione", "Storicizzazione"}
                                << QStringList{"FATTURE|Fatture|LUNGO", "ORDINI|Ordini|"} << "TfmTyDocu"
                                << "Tabella Catalogo";
    QTest::newRow("archiving types")
        << "qdtytime" << "TfmListTyTime" << "Elenco Storicizzazioni"
        << QStringList{"Storicizzazione", "Descrizione", "Giorni storicizz.", "Giorni eliminazione"}
        << QStringList{"BREVE|Archivio breve|30|90", "LUNGO|Archivio lungo|365|0"} << "TfmTyTime"
        << "Tabella Storicizzazione";
    QTest::newRow("remote servers") << "qdremote" << "TfmListRemote" << "Elenco Server remoti"
                                    << QStringList{"Server", "Indirizzo", "Porta"}
                                    << QStringList{"milano|10.0.0.2|6500", "roma|10.0.0.3|6500"} << "TfmRemote"
                                    << "Tabella Server remoti";
}

// Run first: the seed's rows as they are.
void TestCatalogRemote::lists()
{
    QFETCH(QString, table);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, rows);
    QFETCH(QString, edit);
    QFETCH(QString, editCaption);

    // QTest runs slots in the order they are declared, so this case sees the seed rows before any
    // later case inserts its own.
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmTableList list(*dm, tableNamed(table));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.objectName(), window);
    QCOMPARE(list.windowTitle(), caption);
    QCOMPARE(list.minimumSize(), QSize(350, 200));
    QStringList shownTitles;
    for (int c = 0; c < list.Panel()->Model()->columnCount(); ++c)
        shownTitles << list.Panel()->Model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shownTitles, titles);
    QCOMPARE(listed(*list.Panel()), rows);

    TfmTableEdit form(*dm, tableNamed(table));
    // The edit window opens in Modify on the first listed row's key, the text before its first
    // '|'.
    QVERIFY(form.Open(EditMode::Modify, {rows.first().section(QLatin1Char('|'), 0, 0)}));
    QCOMPARE(form.objectName(), edit);
    QCOMPARE(form.windowTitle(), editCaption);
}

void TestCatalogRemote::deletionQuestion_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setup");      // the stored row; empty: a new row
    QTest::addColumn<QString>("choice");     // "field=value" shown before OK
    QTest::addColumn<QString>("question");   // empty: none asked
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("written");    // the catalogue's type or the deletion days after OK

    // Templates for seed rows: %1 is the key, and %2 is the catalogue's archiving type or the
    // type's deletion days. catalogue.arg("CAT1", "") stores an empty type.
    const QString catalogue = QStringLiteral("insert into qdtydocu (qdtype, qddesc, qdtytime) values ('%1', 'x', '%2')");
    const QString type = QStringLiteral(
        "insert into qdtytime (qdtytime, qddesc, qddaytosto, qddaytodel) values ('%1', 'x', 10, %2)");
    // The catalogue question names 90 days, which are BREVE's deletion days in the seed.
    const QString docuAsk = QStringLiteral("ATTENZIONE!! I fax associati a questo catalogo verranno automaticamente "
                                           "eliminati dopo 90 giorni. Confermare il dato ?");

    // A question comes only when the saved choice leads to deletion the stored row did not already
    // have. LUNGO deletes after 0 days and counts as no deletion, keeping BREVE asks nothing, and
    // new rows ask whenever they delete.
    QTest::newRow("catalogue to a type that deletes nothing") << "qdtydocu" << "CAT1" << catalogue.arg("CAT1", "")
                                                              << "cbTipoSTO=LUNGO" << "" << false << "LUNGO";
    QTest::newRow("catalogue keeps a type that deletes") << "qdtydocu" << "CAT2" << catalogue.arg("CAT2", "BREVE")
                                                         << "dbeDescrizione=altra" << "" << false << "BREVE";
    QTest::newRow("catalogue to no type") << "qdtydocu" << "CAT3" << catalogue.arg("CAT3", "BREVE")
                                          << "cbTipoSTO=" << "" << false << "";
    QTest::newRow("new catalogue with a type that deletes, No")
        << "qdtydocu" << "CAT4" << "" << "cbTipoSTO=BREVE" << docuAsk << false << "<none>";
    QTest::newRow("catalogue to a type that deletes, Yes") << "qdtydocu" << "CAT5" << catalogue.arg("CAT5", "LUNGO")
                                                           << "cbTipoSTO=BREVE" << docuAsk << true << "BREVE";
    QTest::newRow("deletion days 30 to 0") << "qdtytime" << "TT1" << type.arg("TT1", "30") << "eGGcanc=0" << ""
                                           << false << "0";
    QTest::newRow("deletion days unchanged") << "qdtytime" << "TT2" << type.arg("TT2", "90")
                                             << "dbeDescrizione=altra" << "" << false << "90";
    // The singular "1 giorno" here and the plural "1000 giorni" below show that the wording
    // follows the number of days.
    QTest::newRow("deletion days 0 to 1, Yes")
        << "qdtytime" << "TT3" << type.arg("TT3", "0") << "eGGcanc=1"
        << "ATTENZIONE!! I fax associati a questa storicizzazione verranno automaticamente eliminati dopo 1 giorno. "
           "Confermare il dato ?"
        << true << "1";
    QTest::newRow("new type deleting after 1000 days, No")
        << "qdtytime" << "TT4" << "" << "eGGcanc=1000"
        << "ATTENZIONE!! I fax associati a questa storicizzazione verranno automaticamente eliminati dopo 1000 "
           "giorni. Confermare il dato ?"
        << false << "<none>";
    QTest::newRow("new type deleting after 7 days, Yes")
        << "qdtytime" << "TT5" << "" << "eGGcanc=7"
        << "ATTENZIONE!! I fax associati a questa storicizzazione verranno automaticamente eliminati dopo 7 "
           "giorni. Confermare il dato ?"
        << true << "7";
}

void TestCatalogRemote::deletionQuestion()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QString, setup);
    QFETCH(QString, choice);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(QString, written);

    // The key field, key column and checked column differ per table: the checked column is the
    // catalogue's archiving type or the type's deletion days.
    const bool catalogue = table == QLatin1String("qdtydocu");
    const QString keyField = catalogue ? QStringLiteral("dbeType") : QStringLiteral("dbeTipo");
    const QString keyColumn = catalogue ? QStringLiteral("qdtype") : QStringLiteral("qdtytime");
    const QString column = catalogue ? QStringLiteral("qdtytime") : QStringLiteral("qddaytodel");
    if (!setup.isEmpty())
        exec({setup});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    // The reply is emptied so that the check after OK can tell whether saving sent the server
    // anything.
    dm->Conn.ClearReply();

    TfmTableEdit edit(*dm, tableNamed(table));
    QVERIFY(edit.Open(setup.isEmpty() ? EditMode::Insert : EditMode::Modify, {name}));
    edit.show();
    if (setup.isEmpty())
        edit.SetValue(keyField, name);
    fill(edit, {choice});
    // The scripted answer is queued only when the data row expects a question.
    if (!question.isEmpty())
        m_ui->expectQuestion(question, yes, QStringLiteral("CONFERMA"));
    edit.bbOK->click();

    // The window is accepted exactly when no question was asked or it was answered Yes. On No it
    // stays open, e.g. CAT4 ends visible, not accepted, with no stored row.
    QCOMPARE(edit.result() == QDialog::Accepted, question.isEmpty() || yes);
    QCOMPARE(edit.isVisible(), !question.isEmpty() && !yes);
    QCOMPARE(stored(*dm, table, keyColumn, name, column), written);
    // With no confirmed question the reply must be empty. With one, the server logs a level-2
    // notice whose days are 90 for a catalogue and the new deletion days for a type, e.g.
    // "type:TT5 ggSTO:7".
    if (question.isEmpty() || !yes) {
        QVERIFY2(dm->Conn.ReplyLines().isEmpty(), qPrintable(dm->Conn.ReplyLines().join(' ')));
    } else {
        const QString days = catalogue ? QStringLiteral("90") : written;
        QVERIFY2(noticeReached(*dm, catalogue ? QStringLiteral("tydocu") : QStringLiteral("tytime"),
                               QStringLiteral("type:%1 ggSTO:%2").arg(name, days)),
                 qPrintable(dm->Conn.ReplyLines().join(' ')));
    }
}

// The day fields are up-downs from 0 to 1000: nothing negative or larger can be typed.
void TestCatalogRemote::dayFieldsRange()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmTableEdit edit(*dm, TimeTypesTable());
    QVERIFY(edit.Open(EditMode::Insert, {}));
    edit.show();
    for (const char *name : {"eGGsto", "eGGcanc"}) {
        auto *spin = edit.Control<QSpinBox>(QLatin1String(name));
        QVERIFY2(spin, name);
        QCOMPARE(spin->value(), 0);
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 1000);
        // "-5" typed over the selected text must neither make the value negative nor leave a minus
        // sign shown; stepUp at 1000 then stays at 1000.
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("-5"));
        QVERIFY2(spin->value() >= 0 && !spin->text().contains(QLatin1Char('-')), qPrintable(spin->text()));
        spin->setValue(1000);
        spin->stepUp();
        QCOMPARE(spin->value(), 1000);
    }
}

void TestCatalogRemote::saveRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // These values fill every field a new server needs except the port; the rows below add a bad
    // port or leave out another required field.
    const QStringList remote{"dbeServer=nuovo", "dbeIndirizzo=10.0.0.9", "dbePassin=a", "dbePassout=b"};
    const QString missing = QStringLiteral("Attenzione. Mancano campi obbligatori");
    QTest::newRow("catalogue without a name") << "qdtydocu" << QStringList{"dbeDescrizione=senza nome"}
                                              << "Campo Catalogo obbligatorio" << "dbeType";
    QTest::newRow("archiving type without a name") << "qdtytime" << QStringList{"eGGsto=5"}
                                                   << "Campo Tipo obbligatorio" << "dbeTipo";
    // Port 0, "67a" and a missing port all give the general missing-fields message with focus on
    // dbeServer, unlike the catalogue and type rows, whose messages name the field.
    QTest::newRow("port 0") << "qdremote" << remote + QStringList{"dbePorta=0"} << missing << "dbeServer";
    QTest::newRow("port not a number") << "qdremote" << remote + QStringList{"dbePorta=67a"} << missing
                                       << "dbeServer";
    QTest::newRow("no port") << "qdremote" << remote << missing << "dbeServer";
    QTest::newRow("no outgoing password") << "qdremote"
                                          << QStringList{"dbeServer=nuovo", "dbeIndirizzo=h", "dbePassin=a",
                                                         "dbePorta=6500"}
                                          << missing << "dbeServer";
    QTest::newRow("no address") << "qdremote"
                                << QStringList{"dbeServer=nuovo", "dbePassin=a", "dbePassout=b", "dbePorta=6500"}
                                << missing << "dbeServer";
}

// The message, the focus on the field named, the window still open and nothing written.
void TestCatalogRemote::saveRefused()
{
    QFETCH(QString, table);
    QFETCH(QStringList, values);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmTableEdit edit(*dm, tableNamed(table));
    QVERIFY(edit.Open(EditMode::Insert, {}));
    edit.show();
    fill(edit, values);
    // Focus goes to OK first, so the focus check shows that the window itself moved it to the
    // named field.
    edit.bbOK->setFocus();
    m_ui->expectMessage(message);
    edit.bbOK->click();
    QVERIFY(edit.isVisible());
    QCOMPARE(edit.focusWidget(), edit.Control(focus));
    // The first query column is the key column; neither an empty key nor "nuovo" may have been
    // stored.
    const QString keyColumn = edit.Table().rowsQuery().columns.first();
    for (const QString &key : {QString(), QStringLiteral("nuovo")})
        QCOMPARE(stored(*dm, table, keyColumn, key, keyColumn), QStringLiteral("<none>"));
}

// A stored server: unchecking "Abilitato" greys the boxes under it and keeps their marks; the rule
// is always empty; both passwords are masked; the name cannot change.
void TestCatalogRemote::remoteEnableBoxesAndRule()
{
    // The doubled quote in 'in''x' stores in'x, which the final comparison expects back unchanged
    // after the save.
    exec({QStringLiteral("insert into qdremote (qdremote, qdaddress, qdport, qdpassin, qdpassout, qdcansubmit, "
                         "qdtytimeinrem, qdtytimeinmdm, qduserin, qduserout, qduser, qdenablein, qdenableout, "
                         "qdqtriesmax, qdsecdelay, qdrule, qdcanstat, qdcallonstat) values ('torino', 'torino.lan', "
                         "7000, 'in''x', 'out', 'T', 'BREVE', 'LUNGO', 'ui', 'uo', 'rossi', 'T', 'T', 4, 20, 'qdmx', "
                         "'T', 'T')")});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmTableEdit edit(*dm, RemoteServersTable());
    QVERIFY(edit.Open(EditMode::Modify, {QStringLiteral("torino")}));
    edit.show();

    auto *server = edit.Control<QLineEdit>(QStringLiteral("dbeServer"));
    // On a stored server the name is read-only and cannot take focus, so focus starts at the
    // address.
    QVERIFY(server->isReadOnly());
    QCOMPARE(server->focusPolicy(), Qt::NoFocus);
    QCOMPARE(edit.focusWidget(), edit.Control(QStringLiteral("dbeIndirizzo")));
    for (const char *name : {"dbePassin", "dbePassout"})
        QCOMPARE(edit.Control<QLineEdit>(QLatin1String(name))->echoMode(), QLineEdit::Password);
    auto *rule = edit.Control<QComboBox>(QStringLiteral("cbRule"));
    // The stored qdrule 'qdmx' is not shown, and the save writes it back empty, as the empty field
    // before "|T|T" in the expected row shows.
    QVERIFY(!rule->isEnabled());
    QCOMPARE(rule->currentText(), QString());
    QCOMPARE(edit.Value(QStringLiteral("cbUtente")), QStringLiteral("rossi"));
    QCOMPARE(edit.Value(QStringLiteral("eMaxTries")), QStringLiteral("4"));
    QCOMPARE(edit.Value(QStringLiteral("eDelay")), QStringLiteral("20"));
    QCOMPARE(edit.Control<QSpinBox>(QStringLiteral("eMaxTries"))->maximum(), 10);
    QCOMPARE(edit.Control<QSpinBox>(QStringLiteral("eDelay"))->maximum(), 100);

    const auto enabled = [&](const char *name) { return edit.Control(QLatin1String(name))->isEnabled(); };
    const auto checked = [&](const char *name) { return edit.Control<QCheckBox>(QLatin1String(name))->isChecked(); };
    QVERIFY(enabled("cbxInvio") && enabled("cbxStatusIN") && enabled("cbxStatusOUT"));
    // Unchecking cbxIN and cbxOUT, both 'T' in the row, greys the three boxes below them but keeps
    // their marks. Checking cbxOUT alone re-enables cbxStatusOUT but not cbxInvio, so cbxInvio
    // follows cbxIN.
    edit.Control<QCheckBox>(QStringLiteral("cbxIN"))->click();
    edit.Control<QCheckBox>(QStringLiteral("cbxOUT"))->click();
    QVERIFY(!enabled("cbxInvio") && !enabled("cbxStatusIN") && !enabled("cbxStatusOUT"));
    QVERIFY(checked("cbxInvio") && checked("cbxStatusIN") && checked("cbxStatusOUT"));
    edit.Control<QCheckBox>(QStringLiteral("cbxOUT"))->click();
    QVERIFY(enabled("cbxStatusOUT") && !enabled("cbxInvio"));
    // cbxOUT ends unchecked again, so the row stores F for both enable columns while the greyed
    // boxes keep T.
    edit.Control<QCheckBox>(QStringLiteral("cbxOUT"))->click();
    edit.bbOK->click();
    QCOMPARE(edit.result(), int(QDialog::Accepted));

    QStringList row;
    for (const char *column : {"qdaddress", "qdport", "qdpassin", "qdpassout", "qdcansubmit", "qdtytimeinrem",
                               "qdtytimeinmdm", "qduserin", "qduserout", "qduser", "qdenablein", "qdenableout",
                               "qdqtriesmax", "qdsecdelay", "qdrule", "qdcanstat", "qdcallonstat"})
        row << stored(*dm, QStringLiteral("qdremote"), QStringLiteral("qdremote"), QStringLiteral("torino"),
                      QLatin1String(column));
    QCOMPARE(row.join(QLatin1Char('|')),
             QStringLiteral("torino.lan|7000|in'x|out|T|BREVE|LUNGO|ui|uo|rossi|F|F|4|20||T|T"));
}

// A new server, every field typed: the row holds them, the numbers as numbers.
void TestCatalogRemote::remoteNewServer()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmTableEdit edit(*dm, RemoteServersTable());
    QVERIFY(edit.Open(EditMode::Insert, {}));
    edit.show();
    QCOMPARE(edit.focusWidget(), edit.Control(QStringLiteral("dbeServer")));
    QCOMPARE(edit.Value(QStringLiteral("cbStoINmod")), QString());
    // On a new server cbxInvio starts greyed and is enabled only once cbxIN is set by the fill
    // below.
    QVERIFY(!edit.Control(QStringLiteral("cbxInvio"))->isEnabled());
    // The port is typed with blanks around it. The query adds 1 to each numeric column, so the
    // comparison proves they were stored as numbers: 6600 gives 6601, 10 gives 11 and 100 gives
    // 101.
    fill(edit, {"dbeServer=napoli", "dbeIndirizzo=napoli.lan", "dbePorta= 6600 ", "dbePassin=pi", "dbePassout=po",
                "dbeUserIN=u1", "dbeUserOUT=u2", "cbStoINmod=BREVE", "cbStoINrem=LUNGO", "cbUtente=bianchi",
                "eMaxTries=10", "eDelay=100", "cbxIN=T", "cbxInvio=T", "cbxOUT=F", "cbxStatusOUT=F"});
    QVERIFY(edit.Control(QStringLiteral("cbxInvio"))->isEnabled());
    edit.bbOK->click();
    QCOMPARE(edit.result(), int(QDialog::Accepted));

    QSqlQuery q(dm->ODBCqdmx.db);
    QVERIFY(q.exec(QStringLiteral("select qdport + 1, qdqtriesmax + 1, qdsecdelay + 1, qdaddress, qdpassin, "
                                  "qdpassout, qdcansubmit, qdtytimeinrem, qdtytimeinmdm, qduserin, qduserout, "
                                  "qduser, qdenablein, qdenableout, qdrule, qdcanstat, qdcallonstat from qdremote "
                                  "where qdremote = 'napoli'")));
    QVERIFY(q.next());
    QStringList row;
    for (int c = 0; c < 17; ++c)
        row << q.value(c).toString();
    QCOMPARE(row.join(QLatin1Char('|')), QStringLiteral("6601|11|101|napoli.lan|pi|po|T|LUNGO|BREVE|u1|u2|bianchi|T|F||F|F"));
}

void TestCatalogRemote::remoteArchivingModule_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<bool>("offered");
    // The modules are passed to login; only the row with STO offers the archiving combos.
    QTest::newRow("with archiving") << QStringList{"REM", "STO"} << true;
    QTest::newRow("without archiving") << QStringList{"REM"} << false;
}

// Without the archiving module the two combos are greyed; a stored server still shows and keeps
// its types, a new one gets none.
void TestCatalogRemote::remoteArchivingModule()
{
    QFETCH(QStringList, modules);
    QFETCH(bool, offered);

    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"), modules);
    TfmTableEdit known(*dm, RemoteServersTable());
    QVERIFY(known.Open(EditMode::Modify, {QStringLiteral("milano")}));
    known.show();
    for (const char *name : {"cbStoINmod", "cbStoINrem"}) {
        QCOMPARE(known.Control(QLatin1String(name))->isEnabled(), offered);
        QCOMPARE(known.CaptionOf(QLatin1String(name))->isEnabled(), offered);
        QCOMPARE(known.Value(QLatin1String(name)), QStringLiteral("BREVE"));
    }
    known.bbOK->click();
    QCOMPARE(known.result(), int(QDialog::Accepted));
    // Saving a stored server keeps its BREVE types even while the combos are greyed.
    for (const char *column : {"qdtytimeinmdm", "qdtytimeinrem"})
        QCOMPARE(stored(*dm, QStringLiteral("qdremote"), QStringLiteral("qdremote"), QStringLiteral("milano"),
                              QLatin1String(column)),
                 QStringLiteral("BREVE"));

    // Each data row uses its own server name because both rows write to the same database.
    const QString name = offered ? QStringLiteral("bari") : QStringLiteral("lecce");
    TfmTableEdit fresh(*dm, RemoteServersTable());
    QVERIFY(fresh.Open(EditMode::Insert, {}));
    fresh.show();
    fill(fresh, {"dbeServer=" + name, "dbeIndirizzo=h", "dbePorta=1", "dbePassin=a", "dbePassout=b"});
    QCOMPARE(fresh.Control(QStringLiteral("cbStoINrem"))->isEnabled(), offered);
    fresh.bbOK->click();
    QCOMPARE(fresh.result(), int(QDialog::Accepted));
    // The concatenation is "/" only when both type columns hold empty strings, so a new server
    // gets no type in either data row.
    QCOMPARE(stored(*dm, QStringLiteral("qdremote"), QStringLiteral("qdremote"), name,
                          QStringLiteral("qdtytimeinmdm || '/' || qdtytimeinrem")),
             QStringLiteral("/"));
}

void TestCatalogRemote::deleteRefusedWhileUsed_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("uses");     // statements that make other rows name it
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("release");  // statements that free it again

    const QString head = QStringLiteral("Il record non può essere eliminato: è ancora usato da\n");
    // The refusal lists each table that still names the row, with a count and the keys, e.g. two
    // faxes 5 and 7 and one archived fax 101.
    QTest::newRow("catalogue of faxes")
        << "qdtydocu" << "DEL1"
        << QStringList{"insert into qdtydocu (qdtype, qddesc, qdtytime) values ('DEL1', '', '')",
                       "update qdhistory set qdtydocu = 'DEL1' where qdsto in (5, 7)",
                       "update qdhistorysto set qdtydocu = 'DEL1' where qdsto = 101"}
        << head + "- fax (2): 5, 7\n- fax in storico (1): 101"
        << QStringList{"update qdhistory set qdtydocu = '' where qdtydocu = 'DEL1'",
                       "update qdhistorysto set qdtydocu = '' where qdtydocu = 'DEL1'"};
    QTest::newRow("archiving type of catalogues and remote servers")
        << "qdtytime" << "DEL2"
        << QStringList{"insert into qdtytime (qdtytime, qddesc, qddaytosto, qddaytodel) values ('DEL2', '', 1, 2)",
                       "insert into qdtydocu (qdtype, qddesc, qdtytime) values ('USA2', '', 'DEL2')",
                       "update qdremote set qdtytimeinrem = 'DEL2' where qdremote = 'roma'"}
        << head + "- cataloghi (1): USA2\n- server remoti (remoto) (1): roma"
        << QStringList{"update qdtydocu set qdtytime = '' where qdtype = 'USA2'",
                       "update qdremote set qdtytimeinrem = '' where qdremote = 'roma'"};
    // Pattern p3 names del3 in both qdremote and qdregrem, so it is listed once under each
    // heading.
    QTest::newRow("remote server of patterns and dial-out properties")
        << "qdremote" << "del3"
        << QStringList{"insert into qdremote (qdremote, qdaddress, qdport, qdpassin, qdpassout, qdcansubmit, "
                       "qdtytimeinrem, qdtytimeinmdm, qduserin, qduserout, qduser, qdenablein, qdenableout, "
                       "qdqtriesmax, qdsecdelay, qdrule, qdcanstat, qdcallonstat) values ('del3', 'h', 1, 'a', "
                       "'b', 'F', '', '', '', '', '', 'F', 'F', 0, 0, '', 'F', 'F')",
                       "insert into qdpattern (qdpattern, qdfirstcheck, qdactive, qdpri, qdregmdm, qdregext, qduser, "
                       "qdrule, qdremote, qdregrem) values ('p3', 'S', 'S', '1', '', 'x', '', '', 'del3', 'del3')",
                       "insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) "
                       "values ('via del3', '', '9*', 'del3', '1', 'T', '')",
                       // A value that is not a remote server's name does not count.
                       "insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) "
                       "values ('numero del3', '', '8*', 'del3', '1', 'F', '')"}
        << head
               + QString::fromUtf8("- pattern (inoltro) (1): p3\n- pattern (identificazione) (1): p3\n"
                                   "- proprietà di composizione (1): via del3")
        << QStringList{"delete from qdpattern where qdpattern = 'p3'",
                       "delete from qddialout where qdname = 'via del3'"};
}

// From the list: the refusal names what still uses the row, which stays; once freed the row is
// deleted after the usual question.
void TestCatalogRemote::deleteRefusedWhileUsed()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QStringList, uses);
    QFETCH(QString, message);
    QFETCH(QStringList, release);

    exec(uses);
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    const TableDescriptor descriptor = tableNamed(table);
    const QString keyColumn = descriptor.rowsQuery().columns.first();
    TfmTableList list(*dm, descriptor);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(selectKey(*list.Panel(), key));
    // The first delete must show the refusal and leave the row stored.
    m_ui->expectMessage(message, QStringLiteral("CANCELLAZIONE"));
    list.Panel()->DeleteCurrent();
    QCOMPARE(stored(*dm, table, keyColumn, key, keyColumn), key);

    exec(release);
    QVERIFY(selectKey(*list.Panel(), key));
    // Once the release statements have freed the row, the same delete asks the usual question, and
    // Yes removes the row.
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    list.Panel()->DeleteCurrent();
    QCOMPARE(stored(*dm, table, keyColumn, key, keyColumn), QStringLiteral("<none>"));
    // selectKey failing shows that the list was reloaded after the delete.
    QVERIFY(!selectKey(*list.Panel(), key));
}

void TestCatalogRemote::menuOpensLists_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Cataloghi") << "miCataloghi" << "TfmListTyDocu" << "Elenco Cataloghi";
    QTest::newRow("Storicizzazioni") << "miStoricizzazioni" << "TfmListTyTime" << "Elenco Storicizzazioni";
    QTest::newRow("Configurazione Server remoti") << "miServerRemoti" << "TfmListRemote" << "Elenco Server remoti";
}

// The items of "Funzioni amministratore" open their lists.
void TestCatalogRemote::menuOpensLists()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, caption);

    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax main(*dm);
    main.show();
    QAction *action = listwin::action(main, item);
    // The menu item must exist on the main window and be enabled for the administrator.
    QVERIFY(action && action->isEnabled());
    QString shown;
    // The scripted dialog with the list window's object name records its title and returns
    // Rejected, as a user closing it would.
    m_ui->expectExec(
        [&](QDialog &dialog) {
            shown = dialog.windowTitle();
            return int(QDialog::Rejected);
        },
        window);
    action->trigger();
    QCOMPARE(shown, caption);
}

QTEST_MAIN(TestCatalogRemote)
#include "tst_catalogremote.moc"
