// The program's real UI services: the message and question boxes as the user sees them.
#include "qtuiservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Plays the user on the next message box that opens: `act` reads it and presses a button.
void onNextBox(std::function<void(QMessageBox *)> act)
{
    // ShowMessage and AskYesNo block inside the box's own event loop, so a repeating timer started
    // beforehand is what gets to run while the box is open.
    auto *poll = new QTimer;
    // The timer is also the connection's context, so the lambda goes away with it.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Until the box is open the timer just fires again 10 ms later.
        if (!box)
            return;
        // Stopped before acting, so the box is handled once and the timer is deleted once control
        // is back in an event loop.
        poll->stop();
        poll->deleteLater();
        act(box);
    });
    poll->start(10);
}

} // namespace

class TestQtUiServices : public QObject
{
    Q_OBJECT

private slots:
    void message();
    void question_data();
    void question();
};

void TestQtUiServices::message()
{
    QDQtUiServices ui;
    QString title, text;
    onNextBox([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // No parent widget; the test only looks at the box's title and text.
    ui.ShowMessage(nullptr, QStringLiteral("Fax inviato"));
    // With no title given, the box carries the program's own title.
    QCOMPARE(title, QStringLiteral("Q.D.M.X."));
    QCOMPARE(text, QStringLiteral("Fax inviato"));

    onNextBox([&](QMessageBox *box) {
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    ui.ShowMessage(nullptr, QStringLiteral("Fax inviato"), QStringLiteral("Invio"));
    QCOMPARE(title, QStringLiteral("Invio"));
}

void TestQtUiServices::question_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("answer");
    // Stored as int and cast back to StandardButton in question().
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
}

void TestQtUiServices::question()
{
    QFETCH(int, button);
    QFETCH(bool, answer);
    QDQtUiServices ui;
    QString title, text;
    onNextBox([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::StandardButton(button))->click();
    });
    // The result must match the button pressed: Yes gives true, No gives false.
    QCOMPARE(ui.AskYesNo(nullptr, QStringLiteral("CANCELLAZIONE"), QStringLiteral("Cancello il fax ?")), answer);
    QCOMPARE(title, QStringLiteral("CANCELLAZIONE"));
    QCOMPARE(text, QStringLiteral("Cancello il fax ?"));
}

QTEST_MAIN(TestQtUiServices)
#include "tst_qtuiservices.moc"
