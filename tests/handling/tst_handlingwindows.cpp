// The windows that handle queued and stored faxes against the reference server: the queue
// status with its reference time, abort and reschedule; kill, resend and priority from the fax
// list; the maintenance job window following the server's progress; the recovery of stuck faxes.
#include "tst_tfmlistfax_support.h"

#include "faxlistmodel.h"
#include "tfmerror.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"
#include "tfmstatus.h"
#include "tfmtoolprocess.h"
#include "testtiff.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSqlQuery>
#include <QTest>
#include <QTimeEdit>

class TestHandlingWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusListsAndKills();
    void statusReschedulesAndTakesTheTime();
    void listKillsAndResends();
    void listChangesPriority();
    void maintenanceJobFollowsProgress();
    void maintenanceJobRefused();
    void recoverStuckFaxes();

private:
    QString column(TDmDB &dm, qlonglong id, const QString &name);
    int count(TDmDB &dm, const QString &where);
    // Answers TfmModPri with this priority and moment.
    void answerSchedule(int priority, const QDateTime &when);

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestHandlingWindows::init()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    m_ui = std::make_unique<ScriptedUi>();
}

void TestHandlingWindows::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_fixture.stop();
}

QString TestHandlingWindows::column(TDmDB &dm, qlonglong id, const QString &name)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    q.prepare(QStringLiteral("select %1 from qdhistory where qdsto = ?").arg(name));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(none)");
}

int TestHandlingWindows::count(TDmDB &dm, const QString &where)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    return q.exec(QStringLiteral("select count(*) from qdhistory where ") + where) && q.next() ? q.value(0).toInt() : -1;
}

void TestHandlingWindows::answerSchedule(int priority, const QDateTime &when)
{
    m_ui->expectExec(
        [priority, when](QDialog &d) {
            d.findChild<QSlider *>(QStringLiteral("TrackBar1"))->setValue(priority);
            d.findChild<QDateEdit *>(QStringLiteral("dtpData"))->setDate(when.date());
            d.findChild<QTimeEdit *>(QStringLiteral("dtpOra"))->setTime(when.time());
            d.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
            return d.result();
        },
        QStringLiteral("fmModPri"));
}

// The queue as rossi sees it: text lines never enable the buttons, his queued fax does; "Kill"
// aborts it and the list is asked again at once.
void TestHandlingWindows::statusListsAndKills()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmStatus w(*dm);
    w.show();
    auto *list = w.findChild<QListWidget *>(QStringLiteral("lbxStatus"));
    auto *kill = w.findChild<QPushButton *>(QStringLiteral("bbKill"));
    auto *pri = w.findChild<QPushButton *>(QStringLiteral("bbPri"));
    QVERIFY(list->count() >= 2);
    QCOMPARE(list->count(), w.Lines().size());
    int job = -1;
    for (int i = 0; i < w.Lines().size(); ++i) {
        if (w.Lines()[i].isJob())
            job = i;
    }
    QVERIFY(job >= 0);
    QCOMPARE(w.Lines()[job].id, QStringLiteral("6"));
    QVERIFY(!list->item(job)->text().endsWith(QLatin1Char(' ')));

    list->setCurrentRow(0);
    QVERIFY(!kill->isEnabled() && !pri->isEnabled());
    list->setCurrentRow(job);
    QVERIFY(kill->isEnabled() && pri->isEnabled());
    kill->click();
    QCOMPARE(column(*dm, 6, QStringLiteral("qdstat")), QStringLiteral("A"));
    for (const qdcore::StatusLine &line : w.Lines())
        QVERIFY(!line.isJob());
    QVERIFY(!kill->isEnabled());
}

// "Mod. priorità" moves the job a day ahead with a new priority: as of now it is no longer due,
// as of the day after it is listed again; "Prendi data/ora" takes its time into the pickers.
void TestHandlingWindows::statusReschedulesAndTakesTheTime()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmStatus w(*dm);
    w.show();
    auto *list = w.findChild<QListWidget *>(QStringLiteral("lbxStatus"));
    const auto jobRow = [&] {
        for (int i = 0; i < w.Lines().size(); ++i)
            if (w.Lines()[i].isJob())
                return i;
        return -1;
    };
    list->setCurrentRow(jobRow());
    const QDateTime later = QDateTime(QDate::currentDate().addDays(1), QTime(9, 30, 0));
    answerSchedule(200, later);
    m_ui->expectMessage(TfmStatus::RescheduledMessage);
    w.findChild<QPushButton *>(QStringLiteral("bbPri"))->click();
    QCOMPARE(column(*dm, 6, QStringLiteral("qdcron")), QStringLiteral("200"));
    QCOMPARE(jobRow(), -1);

    auto *date = w.findChild<QDateEdit *>(QStringLiteral("dtpData"));
    date->setDate(later.date().addDays(1));
    w.findChild<QPushButton *>(QStringLiteral("bbReload"))->click();
    QVERIFY(jobRow() >= 0);
    list->setCurrentRow(jobRow());
    date->setDate(QDate(2000, 1, 1));
    w.TakeDateTime();
    QCOMPARE(date->date(), later.date());
    QCOMPARE(w.findChild<QTimeEdit *>(QStringLiteral("dtpOra"))->time(), later.time());
}

// From the list: "Kill" aborts only the queued fax of the selection; "Reinvia" sends the aborted
// fax again as a new queued fax.
void TestHandlingWindows::listKillsAndResends()
{
    QTemporaryDir files;
    const QString image = files.filePath(QStringLiteral("fax6.tif"));
    QVERIFY(testtiff::write(image, {testtiff::faxPage(testtiff::letterImage(1728, 400, 1, 1), 204, 196)}));
    QVERIFY(m_fixture.database().exec({QStringLiteral("update qdhistory set qdspool = '%1' where qdsto = 6").arg(image)}));
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    listwin::selectIds(w, {6, 7});
    listwin::action(w, QStringLiteral("miKill"))->trigger();
    QCOMPARE(column(*dm, 6, QStringLiteral("qdstat")), QStringLiteral("A"));
    QCOMPARE(column(*dm, 7, QStringLiteral("qdstat")), QStringLiteral("R"));

    const int queued = count(*dm, QStringLiteral("qduser = 'rossi' and qdstat = 'Q'"));
    listwin::selectIds(w, {6});
    answerSchedule(99, QDateTime::currentDateTime());
    m_ui->expectMessage(TfmListFax::ResentAllMessage);
    listwin::action(w, QStringLiteral("miReinvia"))->trigger();
    QCOMPARE(count(*dm, QStringLiteral("qduser = 'rossi' and qdstat = 'Q' and qdcron = 99")), queued + 1);
}

// "Modifica priorità" is offered on a queued fax only and sends the new priority.
void TestHandlingWindows::listChangesPriority()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    for (int row = 0; row < w.Model()->rowCount(); ++row) {
        if (w.Model()->idAt(row) == 6)
            w.Grid()->goToRow(row);
    }
    QWidget *viewport = w.Grid()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(viewport, &event);
    w.findChild<QMenu *>(QStringLiteral("PopupMenu2"))->hide();
    QAction *priority = listwin::action(w, QStringLiteral("miPriorita"));
    answerSchedule(33, QDateTime::currentDateTime().addSecs(3600));
    m_ui->expectMessage(TfmStatus::RescheduledMessage);
    priority->trigger();
    QCOMPARE(column(*dm, 6, QStringLiteral("qdcron")), QStringLiteral("33"));
}

// "Ricalcola MD5" on three stored images: the count, the bar from 1 to 3, at most two advances,
// "Fine elaborazione", the checksums kept by the server.
void TestHandlingWindows::maintenanceJobFollowsProgress()
{
    QTemporaryDir files;
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    QStringList updates;
    for (int id : {1, 2, 3}) {
        const QString path = files.filePath(QStringLiteral("fax%1.tif").arg(id));
        QVERIFY(testtiff::write(path, {testtiff::faxPage(testtiff::letterImage(1728, 400, 1, 1), 204, 196)}));
        updates << QStringLiteral("update qdhistory set qdspool = '%1' where qdsto = %2").arg(path).arg(id);
    }
    QVERIFY(m_fixture.database().exec(updates));

    TfmToolProcess w(*dm, QStringLiteral("MD5"), nullptr);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ricalcolo MD5 immagini"));
    auto *bar = w.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    int advances = 0;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) { advances += value > 1 ? 1 : 0; });
    // The end, with the server's summary.
    m_ui->expectMessage(TfmToolProcess::DoneMessage + QStringLiteral("\n\nElaborazione terminata: 3 fax, 0 con problemi"));
    w.start();
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LblTo"))->text(), QStringLiteral("3"));
    QCOMPARE(bar->maximum(), 3);
    QVERIFY(advances <= 2);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QSqlQuery q(dm->ODBCqdmx.db);
    QVERIFY(q.exec(QStringLiteral("select count(*) from qdsrvmd5")) && q.next());
    QCOMPARE(q.value(0).toInt(), 3);
}

// A user who is not an administrator: the server refuses the job, its reason is shown and the
// window stays usable.
void TestHandlingWindows::maintenanceJobRefused()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmToolProcess w(*dm, QStringLiteral("PATH"), nullptr);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ristruttura fax"));
    m_ui->expectExec([](QDialog &) { return int(QDialog::Accepted); }, QStringLiteral("TfmError"));
    w.start();
    QVERIFY(w.findChild<QPushButton *>(QStringLiteral("bbOK"))->isEnabled());
    QVERIFY(w.findChild<QPushButton *>(QStringLiteral("bbAnnulla"))->isEnabled());
    QCOMPARE(w.result(), 0);
}

// "Recupera fax bloccati in coda": the server's lines in the transmission message window.
void TestHandlingWindows::recoverStuckFaxes()
{
    QVERIFY(m_fixture.database().exec({QStringLiteral("update qdhistory set qdstat = 'L' where qdsto = 5")}));
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    QString shown;
    m_ui->expectExec(
        [&](QDialog &d) {
            shown = d.windowTitle() + QLatin1Char('|') + static_cast<TfmError &>(d).Memo1->toPlainText();
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmError"));
    listwin::action(w, QStringLiteral("miRecuperaFax"))->trigger();
    QVERIFY2(shown.startsWith(QDUiServices::TransmissionMessageCaption), qPrintable(shown));
    QVERIFY2(shown.contains(QLatin1String("5")), qPrintable(shown));
    QCOMPARE(column(*dm, 5, QStringLiteral("qdstat")), QStringLiteral("Q"));
}

QTEST_MAIN(TestHandlingWindows)
#include "tst_handlingwindows.moc"
