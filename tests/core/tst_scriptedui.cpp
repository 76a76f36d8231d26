// The scripted UI services that GUI tests install: answers in order, every prompt recorded, a
// prompt nobody expected and an answer nobody used both fail.
#include "scriptedui.h"

#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QTest>

using Kind = ScriptedUi::Kind;

// Each test builds its own double. Expectations are chained in the order the calls will come, each
// UI call takes the next one and gives its answer, and every prompt is recorded with its kind,
// caption and text.
class TestScriptedUi : public QObject
{
    Q_OBJECT

private slots:
    void answersInOrder();
    void unexpectedPromptFailsTheTest();
    void unexpectedPromptIsRecorded();
    void differentTextFails();
    void unusedAnswerFails();
    void unusedAnswerFailsAtDestruction();
};

void TestScriptedUi::answersInOrder()
{
    ScriptedUi ui;
    // Now() gives back this fixed moment; it is not a prompt and takes no expectation.
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 30));
    ui.setNow(fixed);
    // Each expect call returns the double, so the script reads as one chain. A question expected
    // without a caption accepts any caption, as the call below with "CONFERMA" shows.
    ui.expectMessage(QStringLiteral("Fax inviato"))
        .expectQuestion(QStringLiteral("Cancello il fax ?"), true, QStringLiteral("CANCELLAZIONE"))
        .expectQuestion(QStringLiteral("Sposto il fax ?"), false)
        .expectSaveFile(QStringLiteral("/tmp/elenco.xlsx"), QStringLiteral("Esporta"))
        .expectOpenFile(QString())
        .expectExec(
            [](QDialog &dialog) {
                // The callback receives the dialog Exec was given, so it can fill its widgets
                // before returning the result.
                dialog.findChild<QLineEdit *>(QStringLiteral("eOggetto"))->setText(QStringLiteral("Ordine"));
                return int(QDialog::Accepted);
            },
            QStringLiteral("TfmProva"))
        .expectFontDialog([](QFont &font) {
            font.setPointSize(14);
            return true;
        })
        .expectStartProgram(QStringLiteral("qdupdate"), {QStringLiteral("a b"), QStringLiteral("c")}, false)
        .expectOpenWithDesktop(QStringLiteral("www.example.com"));

    // The calls come in exactly the scripted order, and each one takes the next expectation.
    ui.ShowMessage(nullptr, QStringLiteral("Fax inviato"));
    QVERIFY(ui.AskYesNo(nullptr, QStringLiteral("CANCELLAZIONE"), QStringLiteral("Cancello il fax ?")));
    QVERIFY(!ui.AskYesNo(nullptr, QStringLiteral("CONFERMA"), QStringLiteral("Sposto il fax ?")));
    // The scripted path is returned whatever directory and filter the call passes.
    QCOMPARE(ui.SaveFileName(nullptr, QStringLiteral("Esporta"), QStringLiteral("/tmp"), QString()),
             QStringLiteral("/tmp/elenco.xlsx"));
    // An empty scripted answer stands for a cancelled file dialog.
    QCOMPARE(ui.OpenFileName(nullptr, QStringLiteral("Apri"), QString(), QString()), QString());

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TfmProva"));
    dialog.setWindowTitle(QStringLiteral("Prova"));
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("eOggetto"));
    QCOMPARE(ui.Exec(dialog), int(QDialog::Accepted));
    QCOMPARE(edit->text(), QStringLiteral("Ordine"));
    // The callback's return value also becomes the dialog's result, as a real exec would leave it.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QFont font;
    QVERIFY(ui.FontDialog(nullptr, font));
    QCOMPARE(font.pointSize(), 14);
    // The scripted false is returned, so the code under test sees a program that failed to start.
    QVERIFY(!ui.StartProgram(QStringLiteral("qdupdate"), {QStringLiteral("a b"), QStringLiteral("c")}));
    QVERIFY(ui.OpenWithDesktop(QStringLiteral("www.example.com")));
    QCOMPARE(ui.Now(), fixed);

    // verifyAllUsed is true here only because every expectation was taken and none of them failed.
    QVERIFY(ui.verifyAllUsed());
    QCOMPARE(ui.texts(Kind::Message), QStringList{"Fax inviato"});
    QCOMPARE(ui.texts(Kind::Question), QStringList({"Cancello il fax ?", "Sposto il fax ?"}));
    // Nine prompts: the message, two questions, save, open, exec, font, start program and open
    // with desktop. Now() adds none.
    QCOMPARE(ui.prompts().size(), 9);
    // The recorded caption is the one the call passed, not the missing expected one.
    QCOMPARE(ui.prompts().at(2).caption, QStringLiteral("CONFERMA"));
    QCOMPARE(ui.prompts().at(5).kind, Kind::Exec);
    // For Exec, the window title is recorded as the caption and the object name as the text.
    QCOMPARE(ui.prompts().at(5).caption, QStringLiteral("Prova"));
    QCOMPARE(ui.prompts().at(5).text, QStringLiteral("TfmProva"));
}

// The real thing: the running test is failed (here expected so), with a warning that says why.
void TestScriptedUi::unexpectedPromptFailsTheTest()
{
    ScriptedUi ui;
    // ignoreMessage both hides the warning and fails the test if that exact text is never printed.
    QTest::ignoreMessage(QtWarningMsg, "ScriptedUi: unexpected message \"Sorpresa\"");
    // The double fails the running test itself. QEXPECT_FAIL with Continue turns that failure into
    // an expected one and lets the check after it run.
    QEXPECT_FAIL("", "an unexpected prompt fails the running test", Continue);
    ui.ShowMessage(nullptr, QStringLiteral("Sorpresa"));
    QCOMPARE(ui.failures().size(), 1);
}

void TestScriptedUi::unexpectedPromptIsRecorded()
{
    ScriptedUi ui;
    // In record-only mode, failures are only collected and warned about, so the checks below can
    // inspect them.
    ui.recordOnly();
    // Each ignoreMessage matches one warning, so three prompts need three of them.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ScriptedUi: unexpected ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ScriptedUi: unexpected ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ScriptedUi: unexpected ")));

    // Harmless answers: No, cancelled, rejected.
    QVERIFY(!ui.AskYesNo(nullptr, QStringLiteral("CONFERMA"), QStringLiteral("Esporto ?")));
    QCOMPARE(ui.OpenFileName(nullptr, QString(), QString(), QString()), QString());
    QDialog dialog;
    QCOMPARE(ui.Exec(dialog), int(QDialog::Rejected));
    // Each of the three unexpected prompts adds one failure, in call order.
    QCOMPARE(ui.failures().size(), 3);
    QVERIFY(ui.failures().first().contains(QLatin1String("Esporto ?")));
    QCOMPARE(ui.prompts().size(), 3);
    // verifyAllUsed is false even with nothing left unused, because failures were recorded.
    QVERIFY(!ui.verifyAllUsed());
}

void TestScriptedUi::differentTextFails()
{
    ScriptedUi ui;
    ui.recordOnly();
    ui.expectQuestion(QStringLiteral("Cancello il fax ?"), true, QStringLiteral("CANCELLAZIONE"))
        .expectMessage(QStringLiteral("Fatto"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("question caption \"CONFERMA\"")));
    // The answer is still given, so the test can go on to its end.
    QVERIFY(ui.AskYesNo(nullptr, QStringLiteral("CONFERMA"), QStringLiteral("Cancello il fax ?")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("message text \"Fatto!\"")));
    ui.ShowMessage(nullptr, QStringLiteral("Fatto!"));
    QCOMPARE(ui.failures().size(), 2);
    // Both expectations were taken despite the mismatches, so none is pending.
    QCOMPARE(ui.pending(), 0);
}

void TestScriptedUi::unusedAnswerFails()
{
    ScriptedUi ui;
    ui.recordOnly();
    ui.expectMessage(QStringLiteral("Primo")).expectMessage(QStringLiteral("Secondo"));
    ui.ShowMessage(nullptr, QStringLiteral("Primo"));
    // The warning carries the "ScriptedUi: " prefix, while the failure text below is stored
    // without it.
    QTest::ignoreMessage(QtWarningMsg, "ScriptedUi: expected message was not shown \"Secondo\"");
    QVERIFY(!ui.verifyAllUsed());
    QCOMPARE(ui.failures(), QStringList{"expected message was not shown \"Secondo\""});
    // verifyAllUsed discards the leftover expectation once it has reported it.
    QCOMPARE(ui.pending(), 0);
}

void TestScriptedUi::unusedAnswerFailsAtDestruction()
{
    {
        // The inner block ends this double's life inside the test, where its destructor checks for
        // leftovers.
        ScriptedUi ui;
        ui.expectQuestion(QStringLiteral("Esco ?"), true);
        QTest::ignoreMessage(QtWarningMsg, "ScriptedUi: expected question was not shown \"Esco ?\"");
        // The failure comes from the destructor at the closing brace, so both the expected warning
        // and the expected failure are set up before it.
        QEXPECT_FAIL("", "an answer left unused fails the test when the double goes", Continue);
    }
}

// QTEST_MAIN is used because the tests create a QDialog and a QLineEdit, which need a widget
// application.
QTEST_MAIN(TestScriptedUi)
#include "tst_scriptedui.moc"
