// The fax list minimised: the counts, frames and tip of the notification state, the count of
// received faxes per type of user on the real database, and the window on a desktop without a
// notification area (offscreen): it stays a minimised window, polls slower, announces new
// received faxes in its status line and comes back to its own poll.
#include "tst_tfmlistfax_support.h"

#include "faxlistmodel.h"
#include "tfmlistfax.h"
#include "traystate.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

using namespace qdfaxlist;

class TestTfmListFaxTray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void recountTicks_data();
    void recountTicks();
    void blinkFramesAndTip();
    void countPerUserType_data();
    void countPerUserType();
    void minimisedWithoutNotificationArea();

private:
    void addReceivedFaxes(const QString &user, int count);
    static QTimer *timer(TfmListFax &window, const char *name);
    static void tick(QTimer *timer) { QMetaObject::invokeMethod(timer, "timeout"); }

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
    int m_nextId = 500;
};

void TestTfmListFaxTray::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestTfmListFaxTray::cleanupTestCase()
{
    m_fixture.stop();
}

void TestTfmListFaxTray::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestTfmListFaxTray::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

QTimer *TestTfmListFaxTray::timer(TfmListFax &window, const char *name)
{
    return window.findChild<QTimer *>(QLatin1String(name));
}

// New received faxes for `user` and a new change number, as the server records them.
void TestTfmListFaxTray::addReceivedFaxes(const QString &user, int count)
{
    QStringList statements;
    for (int i = 0; i < count; ++i)
        statements << QStringLiteral("insert into qdhistory (qdsto, qddate, qdtime, qduser, qdfuser, qdext, qdtype, "
                                     "qdhandled, qdstat, qdtysend, qdfaxnum, qdqpag) values (%1, '2024-04-01', "
                                     "'09:00:00', '%2', '%2', 'Nuovo', 'R', 'F', 'R', 'F', '051 1', 1)")
                          .arg(m_nextId++)
                          .arg(user);
    statements << QStringLiteral("update qdsrvstate set qdvalue = qdvalue + 1 where qdkey = 'ntrans'");
    QVERIFY(m_fixture.database().exec(statements));
}

// Each row: the count when minimised, then one recount per tick (-1: the count failed) with the
// announcements expected (the number announced, 0 for none).
void TestTfmListFaxTray::recountTicks_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<int>>("announced");

    QTest::newRow("three arrive between two ticks") << 4 << QList<int>{7} << QList<int>{3};
    QTest::newRow("number changed, count did not") << 4 << QList<int>{4, 4, 5} << QList<int>{0, 0, 1};
    QTest::newRow("each announcement from the last count") << 2 << QList<int>{3, 3, 6} << QList<int>{1, 0, 3};
    QTest::newRow("fewer (deleted) announce nothing") << 5 << QList<int>{3, 4} << QList<int>{0, 1};
    QTest::newRow("a failed count changes nothing") << 2 << QList<int>{-1, 4} << QList<int>{0, 2};
}

void TestTfmListFaxTray::recountTicks()
{
    QFETCH(int, start);
    QFETCH(QList<int>, counts);
    QFETCH(QList<int>, announced);
    TrayState state;
    state.enter(start);
    QCOMPARE(state.BaselineCount, start);
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const std::optional<int> count = counts[i] < 0 ? std::nullopt : std::optional<int>(counts[i]);
        const bool announces = state.recount(count);
        QCOMPARE(announces ? state.NewFaxCount : 0, announced[i]);
    }
    state.leave();
    QCOMPARE(state.BaselineCount, 0);
}

// One announcement shows the frames 1 to 5 and then 0, one per tick, ending with the last; the
// tip holds at most 63 characters.
void TestTfmListFaxTray::blinkFramesAndTip()
{
    TrayState state;
    QVERIFY(state.recount(3));
    QList<int> frames;
    QList<bool> ended;
    for (int i = 0; i < 6; ++i) {
        ended << state.blink();
        frames << state.BlinkStep;
    }
    QCOMPARE(frames, (QList<int>{1, 2, 3, 4, 5, 0}));
    QCOMPARE(ended, (QList<bool>{false, false, false, false, false, true}));
    QCOMPARE(state.announcement(), QStringLiteral("Nuovi Fax: 3"));

    QCOMPARE(TrayState::idleTip(QStringLiteral("1.2.3"), QStringLiteral("Centralino")),
             QStringLiteral("QDMX 1.2.3 - Centralino"));
    const QString tip = TrayState::idleTip(QStringLiteral("1.2.3"), QString(80, QLatin1Char('s')));
    QCOMPARE(tip.size(), 63);
    QVERIFY(tip.startsWith(QStringLiteral("QDMX 1.2.3 - sss")));
}

// Received faxes of owners with a user row: admin 2, neri 3, rossi 7 and 8 (in the trash too),
// verdi 10 and 11; 12 belongs to no user. Historic: verdi 102, admin 103.
void TestTfmListFaxTray::countPerUserType_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("historic");
    QTest::addColumn<int>("count");
    QTest::newRow("administrator: all") << "admin" << false << 6;
    QTest::newRow("supervisor: all") << "bianchi" << false << 6;
    QTest::newRow("department head: the department's") << "rossi" << false << 4;
    QTest::newRow("user: the own") << "verdi" << false << 2;
    QTest::newRow("user who may not delete: the own") << "neri" << false << 1;
    QTest::newRow("historic section") << "admin" << true << 2;
}

void TestTfmListFaxTray::countPerUserType()
{
    QFETCH(QString, user);
    QFETCH(bool, historic);
    QFETCH(int, count);
    auto dm = m_fixture.login(*m_ui, user);
    TfmListFax window(*dm);
    window.show();
    if (historic)
        listwin::click(window, QStringLiteral("sbStorico"));
    QCOMPARE(window.HistoricView(), historic);
    QCOMPARE(window.CountReceivedFaxes(), std::optional<int>(count));
}

// Offscreen there is no notification area: minimised, the window stays a minimised window that
// can be brought back; the slower poll announces new received faxes in the status line.
void TestTfmListFaxTray::minimisedWithoutNotificationArea()
{
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    auto dm = m_fixture.login(*m_ui, QStringLiteral("verdi"));
    TfmListFax window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer *list = timer(window, "Timer1");
    QTimer *poll = timer(window, "Timer2");
    QTimer *blink = timer(window, "Timer3");
    QVERIFY(list->isActive());
    QVERIFY(!poll->isActive() && !blink->isActive());
    const int rows = window.Model()->rowCount();

    window.showMinimized();
    QVERIFY(window.Watching());
    QVERIFY(window.isMinimized());
    QVERIFY(!window.isHidden());
    QVERIFY(!list->isActive());
    QVERIFY(poll->isActive());
    QCOMPARE(poll->interval(), 30000);
    QCOMPARE(window.Tray().CurrentCount, window.Tray().BaselineCount);

    // A change that brings no received fax (a sent one): nothing announced, the poll goes on.
    QVERIFY(m_fixture.database().exec({QStringLiteral("update qdsrvstate set qdvalue = qdvalue + 1 where qdkey = 'ntrans'")}));
    tick(poll);
    QVERIFY(poll->isActive());
    QVERIFY(!blink->isActive());
    QCOMPARE(listwin::labelText(window, QStringLiteral("PanelMess")), QString());

    // Three received faxes between two ticks; another user's fax does not count.
    addReceivedFaxes(QStringLiteral("verdi"), 3);
    addReceivedFaxes(QStringLiteral("admin"), 1);
    tick(poll);
    QCOMPARE(listwin::labelText(window, QStringLiteral("PanelMess")), QStringLiteral("Nuovi Fax: 3"));
    QCOMPARE(window.Tray().NewFaxCount, 3);
    QVERIFY(!poll->isActive());
    QVERIFY(blink->isActive());
    for (int i = 0; i < 6; ++i)
        tick(blink);
    QVERIFY(!blink->isActive());
    QVERIFY(poll->isActive());
    QCOMPARE(window.Model()->rowCount(), rows);     // the list waits for the window

    // A message opens the editor at once; the slower poll waits while it is open.
    auto other = m_fixture.connect(QStringLiteral("rossi"));
    QVERIFY(other->SendUserMessage(QStringLiteral("verdi"), QStringLiteral("ALL"), QStringLiteral("Sei in ufficio?")));
    bool pollingMeanwhile = true;
    QString shown;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            pollingMeanwhile = poll->isActive();
            shown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMess"))->toPlainText();
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmMessagg"));
    tick(poll);
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY(!pollingMeanwhile);
    QVERIFY2(shown.endsWith(QStringLiteral("\nSei in ufficio?")), qPrintable(shown));
    QVERIFY(poll->isActive());

    // A count that fails says so and the slower poll goes on.
    QVERIFY(m_fixture.database().exec({QStringLiteral("alter table qdhistory rename to qdhistory_via")}));
    m_ui->expectMessage(TfmListFax::ReceivedCountErrorMessage);
    tick(poll);
    QVERIFY(m_fixture.database().exec({QStringLiteral("alter table qdhistory_via rename to qdhistory")}));
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY(poll->isActive());

    // Brought back: the list's own poll, which sees the new faxes at once.
    window.showNormal();
    QVERIFY(!window.Watching());
    QVERIFY(list->isActive());
    QVERIFY(!poll->isActive() && !blink->isActive());
    QCOMPARE(window.Tray().BaselineCount, 0);
    QCOMPARE(window.LastTransNumber(), m_fixture.changeNumber());
    QCOMPARE(window.Model()->rowCount(), rows + 3);

    // Closed while minimised: no poll after the session has ended.
    window.showMinimized();
    QVERIFY(poll->isActive());
    window.close();
    QVERIFY(!poll->isActive() && !blink->isActive() && !list->isActive());
}

QTEST_MAIN(TestTfmListFaxTray)
#include "tst_tfmlistfax_tray.moc"
