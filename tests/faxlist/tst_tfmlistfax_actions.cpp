// The fax list's actions against the reference server: which faxes each action changes for each
// selection, state, user and section (the change reaches the rows through the server), the
// confirmations and messages, a fax another client deleted a moment ago, and a connection lost
// part way through a run.
#include "tst_tfmlistfax_support.h"

#include "faxlistmodel.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"
#include "tfmerror.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using namespace qdfaxlist;

class TestTfmListFaxActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void actionTable_data();
    void actionTable();
    void faxDeletedByAnotherClient();
    void changeTypes();
    void emptyTrashOfTheDepartment();
    void connectionLostPartWay();

private:
    // The fax's place and seen state: "qdhistory:T", "qdhistorysto:F", or "gone".
    QString stateOf(TDmDB &dm, qlonglong id);
    // Selects the rows of `ids` (none: only makes the first id's row current).
    void choose(TfmListFax &w, const QList<qlonglong> &ids, bool select);

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestTfmListFaxActions::init()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    m_ui = std::make_unique<ScriptedUi>();
}

void TestTfmListFaxActions::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_fixture.stop();
}

QString TestTfmListFaxActions::stateOf(TDmDB &dm, qlonglong id)
{
    for (const char *table : {"qdhistory", "qdhistorysto"}) {
        QSqlQuery q(dm.ODBCqdmx.db);
        q.prepare(QStringLiteral("select qdhandled from %1 where qdsto = ?").arg(QLatin1String(table)));
        q.addBindValue(id);
        if (q.exec() && q.next())
            return QLatin1String(table) + QLatin1Char(':') + q.value(0).toString();
    }
    return QStringLiteral("gone");
}

void TestTfmListFaxActions::choose(TfmListFax &w, const QList<qlonglong> &ids, bool select)
{
    FaxGridView *grid = w.Grid();
    grid->clearSelection();
    bool current = false;
    for (int row = 0; row < w.Model()->rowCount(); ++row) {
        if (!ids.contains(w.Model()->idAt(row)))
            continue;
        const QModelIndex index = w.Model()->index(row, 0);
        if (!current) {
            grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            current = true;
        }
        if (select)
            grid->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QVERIFY2(current, "no chosen fax in the list");
}

void TestTfmListFaxActions::actionTable_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("view");        // "", "historic", "trash"
    QTest::addColumn<QList<qlonglong>>("ids");
    QTest::addColumn<bool>("select");         // a selection, or the current row alone
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("question");    // the confirmation answered Yes ("!" + text: No)
    QTest::addColumn<QString>("message");     // the message shown at the end, if any
    QTest::addColumn<QString>("after");       // "id=state ..." after the action

    using Ids = QList<qlonglong>;
    const QString trashQ = TfmListFax::TrashQuestion;
    const QString deleteQ = TfmListFax::DeleteQuestion;

    // Trash: queued faxes are skipped, the others go; "No" changes nothing.
    QTest::newRow("trash a mixed selection") << "admin" << "" << Ids{1, 2, 6} << true << "miCestina" << trashQ << ""
                                             << "1=qdhistory:C 2=qdhistory:C 6=qdhistory:T";
    QTest::newRow("trash answered No") << "admin" << "" << Ids{1} << true << "miCestina" << "!" + trashQ << ""
                                       << "1=qdhistory:T";
    QTest::newRow("trash the current row") << "rossi" << "" << Ids{7} << false << "miCestina" << trashQ << ""
                                           << "7=qdhistory:C 11=qdhistory:T";
    // Seen and not seen: rows already in the state are left; a department head acts on the
    // department's faxes.
    QTest::newRow("seen") << "admin" << "" << Ids{1, 2} << true << "miVisto" << "" << ""
                          << "1=qdhistory:T 2=qdhistory:T";
    QTest::newRow("not seen by a department head") << "rossi" << "" << Ids{7, 11} << true << "miNonVisto" << ""
                                                   << "" << "7=qdhistory:F 11=qdhistory:F";
    // Section: queued faxes stay; in the historic section the faxes come back.
    QTest::newRow("to the historic section") << "admin" << "" << Ids{1, 6} << true << "miPassaStorico" << "" << ""
                                             << "1=qdhistorysto:T 6=qdhistory:T";
    QTest::newRow("back to the current section") << "admin" << "historic" << Ids{101} << false << "miPassaStorico"
                                                 << "" << "" << "101=qdhistory:T";
    // Resend: a selection with a received fax sends nothing.
    QTest::newRow("resend with a received fax") << "admin" << "" << Ids{1, 2} << true << "miReinvia" << ""
                                                << TfmListFax::AllSentMessage << "1=qdhistory:T 2=qdhistory:F";
    QTest::newRow("resend a received fax") << "admin" << "" << Ids{2} << false << "miReinvia" << ""
                                           << TfmListFax::SentOnlyMessage << "2=qdhistory:F";
    // The trash: delete (also by "Cestina" there), restore as seen.
    QTest::newRow("delete in the trash") << "admin" << "trash" << Ids{4, 8} << true << "miElimina" << deleteQ << ""
                                         << "4=gone 8=gone";
    QTest::newRow("Cestina in the trash deletes") << "admin" << "trash" << Ids{4} << false << "miCestina" << deleteQ
                                                  << "" << "4=gone 8=qdhistory:C";
    QTest::newRow("delete answered No") << "admin" << "trash" << Ids{4} << false << "miElimina" << "!" + deleteQ
                                        << "" << "4=qdhistory:C";
    QTest::newRow("restore") << "admin" << "trash" << Ids{8} << true << "miRipristina" << "" << ""
                             << "8=qdhistory:T 4=qdhistory:C";
}

void TestTfmListFaxActions::actionTable()
{
    QFETCH(QString, user);
    QFETCH(QString, view);
    QFETCH(QList<qlonglong>, ids);
    QFETCH(bool, select);
    QFETCH(QString, item);
    QFETCH(QString, question);
    QFETCH(QString, message);
    QFETCH(QString, after);

    auto dm = m_fixture.login(*m_ui, user);
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    if (view == QLatin1String("historic"))
        listwin::click(w, QStringLiteral("sbStorico"));
    else if (view == QLatin1String("trash"))
        listwin::click(w, QStringLiteral("sbTrash"));
    choose(w, ids, select);

    if (!question.isEmpty()) {
        const bool yes = !question.startsWith(QLatin1Char('!'));
        m_ui->expectQuestion(yes ? question : question.mid(1), yes);
    }
    if (!message.isEmpty())
        m_ui->expectMessage(message);
    QAction *action = listwin::action(w, item);
    QVERIFY2(action && action->isEnabled(), qPrintable(item));
    action->trigger();

    for (const QString &pair : after.split(QLatin1Char(' '))) {
        const qlonglong id = pair.section(QLatin1Char('='), 0, 0).toLongLong();
        QCOMPARE(QString::number(id) + QLatin1Char('=') + stateOf(*dm, id), pair);
    }
}

// A fax that another workstation deleted a moment ago: "seen" reports it and goes on with the
// others; delete in the trash stops at it.
void TestTfmListFaxActions::faxDeletedByAnotherClient()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    choose(w, {2, 7}, true);
    auto other = m_fixture.connect(QStringLiteral("admin"));
    QVERIFY(other->DeleteFax(2));
    m_ui->expectMessage(TfmListFax::SeenErrorMessage);
    listwin::action(w, QStringLiteral("miVisto"))->trigger();
    QCOMPARE(stateOf(*dm, 7), QStringLiteral("qdhistory:T"));
    QCOMPARE(w.Model()->rowCount(), 9);   // the poll brought the list up to date (no trash, no 2)

    listwin::click(w, QStringLiteral("sbTrash"));
    choose(w, {4, 8}, true);
    QVERIFY(other->DeleteFax(4));
    m_ui->expectQuestion(TfmListFax::DeleteQuestion, true).expectMessage(TfmListFax::DeleteStoppedMessage);
    listwin::action(w, QStringLiteral("miElimina"))->trigger();
    QCOMPARE(stateOf(*dm, 8), QStringLiteral("qdhistory:C"));
}

void TestTfmListFaxActions::changeTypes()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    choose(w, {1}, false);
    m_ui->expectExec(
            [](QDialog &d) {
                auto *catalogue = d.findChild<QComboBox *>(QStringLiteral("cbCatalogo"));
                auto *archiving = d.findChild<QComboBox *>(QStringLiteral("cbStoricizzazione"));
                // Nothing chosen: the fax has neither.
                if (catalogue->currentIndex() != -1 || archiving->currentIndex() != -1)
                    return int(QDialog::Rejected);
                catalogue->setCurrentText(QStringLiteral("FATTURE"));
                archiving->setCurrentText(QStringLiteral("LUNGO"));
                d.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
                return d.result();
            },
            QStringLiteral("fmModTipi"))
        .expectMessage(TfmListFax::TypesChangedMessage);
    listwin::action(w, QStringLiteral("miCatalogo"))->trigger();
    QSqlQuery q(dm->ODBCqdmx.db);
    QVERIFY(q.exec(QStringLiteral("select qdtydocu, qdtytime from qdhistory where qdsto = 1")) && q.next());
    QCOMPARE(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString(), QStringLiteral("FATTURE/LUNGO"));
}

// "Svuota cestino" in the scope "Di gruppo" deletes the trashed faxes of the user's department
// that the view shows, and no other.
void TestTfmListFaxActions::emptyTrashOfTheDepartment()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    listwin::click(w, QStringLiteral("rbDiGruppo"));
    listwin::click(w, QStringLiteral("sbTrash"));
    m_ui->expectQuestion(TfmListFax::EmptyTrashQuestion, true, TfmListFax::DeleteCaption);
    listwin::action(w, QStringLiteral("miSvuota"))->trigger();
    QCOMPARE(stateOf(*dm, 4), QStringLiteral("gone"));
    QCOMPARE(stateOf(*dm, 8), QStringLiteral("qdhistory:C"));
    QCOMPARE(w.Model()->rowCount(), 0);
}

// The connection breaks after the first of three faxes: the run stops and says how many were
// done; the list stays usable.
void TestTfmListFaxActions::connectionLostPartWay()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    choose(w, {1, 2, 3}, true);
    auto *progress = w.findChild<QProgressBar *>(QStringLiteral("actionProgress"));
    QVERIFY(progress);
    connect(progress, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 1)
            dm->Conn.Disconnect();
    });
    QStringList shown;
    m_ui->expectQuestion(TfmListFax::TrashQuestion, true)
        .expectExec(
            [&](QDialog &d) {
                shown = static_cast<TfmError &>(d).Memo1->toPlainText().split(QLatin1Char('\n'));
                return int(QDialog::Accepted);
            },
            QStringLiteral("TfmError"))
        .expectMessage(TfmListFax::RefreshErrorMessage);
    listwin::action(w, QStringLiteral("miCestina"))->trigger();
    QCOMPARE(shown.value(0), TfmListFax::ActionInterruptedMessage.arg(1).arg(3));
    QCOMPARE(stateOf(*dm, 1), QStringLiteral("qdhistory:C"));
    QCOMPARE(stateOf(*dm, 2), QStringLiteral("qdhistory:F"));
    QCOMPARE(stateOf(*dm, 3), QStringLiteral("qdhistory:T"));
    QVERIFY(progress->isHidden());
    QCOMPARE(w.Model()->rowCount(), 10);   // the list as it was: nothing lost
}

QTEST_MAIN(TestTfmListFaxActions)
#include "tst_tfmlistfax_actions.moc"
