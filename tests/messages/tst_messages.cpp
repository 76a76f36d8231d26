// Messages between users: the connected users' window filled from the server, a message to one
// connection, to every connection of a user and to everybody reaching exactly those connections,
// the editor's button and limits, a long or multi-line text, and a refused message.
#include "tst_tfmlistfax_support.h"

#include "limitedmemo.h"
#include "guitest.h"
#include "tfmlistfax.h"
#include "tfmmess.h"
#include "tfmmessagg.h"
#include "usermessage.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace qdmessages;

namespace {

// The texts of the "M" lines waiting for a connection (taken by this poll).
QStringList waitingTexts(TQDMXConn &conn)
{
    if (!conn.GetNewTransmissions())
        return {QStringLiteral("<poll failed>")};
    QStringList texts;
    for (const QString &line : conn.ReplyLines())
        if (line.startsWith(QLatin1String("M ")))
            texts << line.section(QLatin1Char(','), 3);
    return texts;
}

// The editor as the user fills it: the text typed, then "Invia".
std::function<int(QDialog &)> typeAndSend(const QString &text, QString *buttonText = nullptr)
{
    return [text, buttonText](QDialog &dialog) {
        auto &editor = static_cast<TfmMessagg &>(dialog);
        if (buttonText)
            *buttonText = editor.bbInvia->text();
        qdtest::typeText(editor.MemoMess, text);
        QTest::mouseClick(editor.bbInvia, Qt::LeftButton);
        return editor.result();
    };
}

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void connectedUsersFromServer();
    void messageReachesItsConnections_data();
    void messageReachesItsConnections();
    void editorButtonAndLimit();
    void lineBreaksAndLongText();
    void refusedMessageKeepsTheEditor();
    void listMenuOpensConnectedUsers();

private:
    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestMessages::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestMessages::cleanupTestCase()
{
    m_fixture.stop();
}

void TestMessages::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestMessages::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

// Each connection one line, as the list shows it, the first one chosen.
void TestMessages::connectedUsersFromServer()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    auto other = m_fixture.connect(QStringLiteral("neri"));
    TfmMess window(*dm);
    QCOMPARE(window.windowTitle(), QStringLiteral("Utenti connessi"));
    QCOMPARE(window.sbRefreshUser->toolTip(), QStringLiteral("Refresh"));
    QStringList items;
    for (int i = 0; i < window.lbxUsers->count(); ++i)
        items << window.lbxUsers->item(i)->text();
    const QRegularExpression item(QStringLiteral("^Utente:(rossi|neri)  PID:\\d+  IP:127\\.0\\.0\\.1  "
                                                 "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d  \\S+$"));
    QCOMPARE(items.filter(item).size(), 2);
    QCOMPARE(window.lbxUsers->currentRow(), 0);
    window.show();
    QCOMPARE(qdtest::unnamedControls(&window), QStringList());
    QStringList captions;
    for (QAction *action : window.PopupMenu1->actions())
        captions << action->text();
    QCOMPARE(captions, (QStringList{"Invia all'utente selezionato", "Invia a tutti connessi con lo stesso utente",
                                    "Invia a tutti"}));

    // A third connection shows after "Refresh".
    auto third = m_fixture.connect(QStringLiteral("bianchi"));
    QTest::mouseClick(window.sbRefreshUser, Qt::LeftButton);
    QCOMPARE(window.lbxUsers->count(), items.size() + 1);
    QCOMPARE(window.lbxUsers->currentRow(), 0);
}

// From rossi, starting on a line of neri's: which of neri's two connections, bianchi's and rossi's
// own get the message.
void TestMessages::messageReachesItsConnections_data()
{
    QTest::addColumn<QString>("item");          // object name of the menu item; empty: double click
    QTest::addColumn<int>("neriReached");       // of neri's two connections
    QTest::addColumn<bool>("bianchiReached");
    QTest::addColumn<bool>("senderReached");

    QTest::newRow("double click: the chosen connection") << QString() << 1 << false << false;
    QTest::newRow("the chosen connection") << "miInviaUtente" << 1 << false << false;
    QTest::newRow("every connection of the same user") << "miInviaStessoUtente" << 2 << false << false;
    QTest::newRow("everybody") << "miInviaTutti" << 2 << true << true;
}

void TestMessages::messageReachesItsConnections()
{
    QFETCH(QString, item);
    QFETCH(int, neriReached);
    QFETCH(bool, bianchiReached);
    QFETCH(bool, senderReached);

    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    auto neri1 = m_fixture.connect(QStringLiteral("neri"));
    auto neri2 = m_fixture.connect(QStringLiteral("neri"));
    auto bianchi = m_fixture.connect(QStringLiteral("bianchi"));
    TfmMess window(*dm);
    const QList<QListWidgetItem *> neri = window.lbxUsers->findItems(QStringLiteral("Utente:neri  "), Qt::MatchStartsWith);
    QCOMPARE(neri.size(), 2);
    window.lbxUsers->setCurrentItem(neri.first());

    QString buttonText;
    m_ui->expectExec(typeAndSend(QString::fromUtf8("Riunione alle 15, sala \"Blu\" è libera"), &buttonText),
                     QStringLiteral("TfmMessagg"));
    if (item.isEmpty()) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect rect = window.lbxUsers->visualItemRect(neri.first());
        QTest::mouseClick(window.lbxUsers->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(window.lbxUsers->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        window.findChild<QAction *>(item)->trigger();
    }
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(buttonText, QStringLiteral("Invia"));
    QCOMPARE(window.result(), int(QDialog::Accepted));   // closed after the editor

    const QStringList sent{QString::fromUtf8("Riunione alle 15, sala \"Blu\" è libera")};
    QCOMPARE(int(waitingTexts(*neri1) == sent) + int(waitingTexts(*neri2) == sent), neriReached);
    QCOMPARE(waitingTexts(*bianchi), bianchiReached ? sent : QStringList());
    QCOMPARE(waitingTexts(dm->Conn), senderReached ? sent : QStringList());
}

// The button goes with a character in the memo and reads by direction; the memo takes 120
// characters from the user, but shows a longer received text whole.
void TestMessages::editorButtonAndLimit()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmMessagg editor(*dm, QString(), QStringLiteral("Utente:neri  PID:1  IP:127.0.0.1    "), qdcore::OneConnection,
                      qdcore::NewMessage);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Messaggio da inviare / ricevuto"));
    QCOMPARE(editor.bbInvia->toolTip(), QStringLiteral("Invia messaggio"));
    QCOMPARE(editor.sbCleanOUT->toolTip(), QStringLiteral("Cancella messaggi"));
    QCOMPARE(editor.MemoMess->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor.lbDestinatario->text(), QStringLiteral("A: neri (PID: 1)"));
    editor.show();
    QCOMPARE(qdtest::unnamedControls(&editor), QStringList());
    QVERIFY(!editor.bbInvia->isEnabled());
    QVERIFY(!editor.Send());

    QTest::keyClicks(editor.MemoMess, QStringLiteral("x"));
    QVERIFY(editor.bbInvia->isEnabled());
    QTest::mouseClick(editor.sbCleanOUT, Qt::LeftButton);
    QVERIFY(editor.MemoMess->toPlainText().isEmpty());
    QVERIFY(!editor.bbInvia->isEnabled());

    // A paste of 1000 characters stops at 120, and typing adds nothing more.
    editor.MemoMess->insertPlainText(QString(1000, QLatin1Char('a')));
    QCOMPARE(editor.MemoMess->toPlainText(), QString(120, QLatin1Char('a')));
    QTest::keyClicks(editor.MemoMess, QStringLiteral("bc"));
    QTest::keyClick(editor.MemoMess, Qt::Key_Return);
    QCOMPARE(editor.MemoMess->toPlainText(), QString(120, QLatin1Char('a')));
    // Room again after a deletion.
    QTest::keyClick(editor.MemoMess, Qt::Key_Backspace);
    QTest::keyClicks(editor.MemoMess, QStringLiteral("bc"));
    QCOMPARE(editor.MemoMess->toPlainText(), QString(119, QLatin1Char('a')) + QLatin1Char('b'));

    // An answer: "Rispondi", the received text whole, which the user may only shorten.
    const QString received = QStringLiteral("Messaggio ricevuto da: neri (PID: 1):\n") + QString(150, QLatin1Char('r'));
    TfmMessagg answer(*dm, received, QStringLiteral("M neri,1,10:00:00,") + QString(150, QLatin1Char('r')), QString(),
                      qdcore::ReceivedMessage);
    QCOMPARE(answer.bbInvia->text(), QStringLiteral("Rispondi"));
    QVERIFY(answer.bbInvia->isEnabled());
    QCOMPARE(answer.MemoMess->toPlainText(), received);
    answer.MemoMess->moveCursor(QTextCursor::End);
    QTest::keyClicks(answer.MemoMess, QStringLiteral("z"));
    QCOMPARE(answer.MemoMess->toPlainText(), received);
}

// Lines go joined by a blank; 120 characters, more than one command carries, arrive in order as
// consecutive messages that give the whole text back.
void TestMessages::lineBreaksAndLongText()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    auto neri = m_fixture.connect(QStringLiteral("neri"));
    const QString reference = QStringLiteral("Utente:neri  PID:0  IP:x  ");
    {
        TfmMessagg editor(*dm, QString(), reference, qdcore::SameUser, qdcore::NewMessage);
        QTest::keyClicks(editor.MemoMess, QStringLiteral("Prima riga"));
        QTest::keyClick(editor.MemoMess, Qt::Key_Return);
        QTest::keyClick(editor.MemoMess, Qt::Key_Return);
        QTest::keyClicks(editor.MemoMess, QStringLiteral("seconda riga"));
        QVERIFY(editor.Send());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    QCOMPARE(waitingTexts(*neri), QStringList{"Prima riga seconda riga"});

    const QString words = QStringLiteral("parola%1 ");
    QString text;
    for (int i = 0; text.size() < 120; ++i)
        text += words.arg(i);
    text = text.left(120).trimmed();
    TfmMessagg editor(*dm, QString(), reference, qdcore::SameUser, qdcore::NewMessage);
    editor.MemoMess->insertPlainText(text);
    QVERIFY(editor.Send());
    const QStringList parts = waitingTexts(*neri);
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.join(QLatin1Char(' ')), text);
}

// A recipient the server does not know, or a line that names none: the message, and the editor
// stays open with the text.
void TestMessages::refusedMessageKeepsTheEditor()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    for (const QString &reference : {QStringLiteral("Utente:neri  PID:999999  IP:127.0.0.1    "),
                                     QStringLiteral("Utente:neri  IP:127.0.0.1    ")}) {
        TfmMessagg editor(*dm, QString(), reference, qdcore::OneConnection, qdcore::NewMessage);
        QTest::keyClicks(editor.MemoMess, QStringLiteral("Ci sei?"));
        m_ui->expectMessage(TfmMessagg::SendFailedMessage);
        QTest::mouseClick(editor.bbInvia, Qt::LeftButton);
        QVERIFY2(m_ui->verifyAllUsed(), qPrintable(reference));
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(editor.MemoMess->toPlainText(), QStringLiteral("Ci sei?"));
        QVERIFY(editor.bbInvia->isEnabled());
    }
}

void TestMessages::listMenuOpensConnectedUsers()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmListFax list(*dm);
    QAction *messages = listwin::action(list, QStringLiteral("miMessaggi"));
    QVERIFY(messages && messages->isEnabled());
    int users = 0;
    m_ui->expectExec(
        [&users](QDialog &dialog) {
            users = static_cast<TfmMess &>(dialog).lbxUsers->count();
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmMess"));
    messages->trigger();
    QVERIFY(users >= 1);
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
