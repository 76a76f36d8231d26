// The UI services of a test: a script of the prompts the test expects, in order, with their
// answers.
//
//     ScriptedUi ui;
//     ui.expectQuestion("Cancello il fax ?", true)
//       .expectMessage("Fax cancellato");
//     ... drive the window ...
//     QVERIFY(ui.verifyAllUsed());
//
// Every prompt takes the next expectation of the script. A prompt of another kind, with another
// text or caption, or with the script empty fails the test (QTest::qFail and a warning) and gets
// a harmless answer (No, cancelled, rejected). Each prompt is recorded with its caption and
// text, expected or not. At the end verifyAllUsed() fails the test for every expectation left
// over; the destructor does the same when the test did not call it.
//
// Tests of the double itself switch reporting to recordOnly(), which keeps the failures in
// failures() without failing the running test.
#pragma once

#include "uiservices.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ScriptedUi : public QDUiServices
{
public:
    enum class Kind { Message, Question, OpenFile, SaveFile, Printer, Font, Exec, OpenWithDesktop, StartProgram };

    // A prompt as it was made.
    struct Prompt {
        Kind kind;
        QString caption;    // message/question/file dialog caption; Exec: the window title
        QString text;       // message/question text; Exec: the dialog's objectName; file
                            // dialogs: the directory; OpenWithDesktop: the target;
                            // StartProgram: the program
        QStringList arguments;  // StartProgram: its arguments
        int pages = 0;          // Printer: the last page number the dialog allows
    };

    ScriptedUi() = default;
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi &) = delete;
    ScriptedUi &operator=(const ScriptedUi &) = delete;

    // ---- The script. A caption that is not given is not checked. ------------------------------
    ScriptedUi &expectMessage(const QString &text, std::optional<QString> caption = std::nullopt);
    ScriptedUi &expectQuestion(const QString &text, bool yes, std::optional<QString> caption = std::nullopt);
    // The path the dialog returns; empty for "cancelled".
    ScriptedUi &expectOpenFile(const QString &path, std::optional<QString> caption = std::nullopt);
    ScriptedUi &expectSaveFile(const QString &path, std::optional<QString> caption = std::nullopt);
    // The callback plays the user on the printer dialog (set up the printer) and returns whether
    // the dialog was confirmed.
    ScriptedUi &expectPrinterDialog(std::function<bool(QPrinter &)> answer);
    ScriptedUi &expectFontDialog(std::function<bool(QFont &)> answer);
    // A modal window: the callback inspects and fills the dialog (it is fully built, not shown)
    // and returns its result, QDialog::Accepted or Rejected. With an object name the dialog must
    // carry it.
    ScriptedUi &expectExec(std::function<int(QDialog &)> answer, std::optional<QString> objectName = std::nullopt);
    ScriptedUi &expectOpenWithDesktop(const QString &fileOrUrl, bool result = true);
    // An expected argument equal to AnyArgument matches whatever the program gets there (a
    // temporary file's name, say); the recorded prompt keeps the real one.
    ScriptedUi &expectStartProgram(const QString &program, const QStringList &arguments, bool result = true);
    static const QString AnyArgument;

    // The time Now() gives; the real current time until set.
    void setNow(const QDateTime &now) { m_now = now; }

    // ---- Results -------------------------------------------------------------------------------
    const QList<Prompt> &prompts() const { return m_prompts; }
    // Texts of the recorded prompts of one kind, in order.
    QStringList texts(Kind kind = Kind::Message) const;
    // Every failure so far, one line each.
    const QStringList &failures() const { return m_failures; }
    int pending() const { return int(m_script.size()); }

    // Fails for every expectation not used yet and drops them. True when the whole script was
    // used and nothing failed.
    bool verifyAllUsed();

    // Keep failures in failures() only, without failing the running test.
    void recordOnly() { m_recordOnly = true; }

    // ---- QDUiServices --------------------------------------------------------------------------
    void ShowMessage(QWidget *parent, const QString &text, const QString &caption = QString()) override;
    bool AskYesNo(QWidget *parent, const QString &caption, const QString &text) override;
    // The reply window (TfmError) comes as a modal window: expectExec with its object name.
    void ShowReply(QWidget *parent, const QString &caption, const QStringList &lines) override;
    QString OpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;
    QString SaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;
    bool PrinterDialog(QWidget *parent, QPrinter &printer, int pages) override;
    bool FontDialog(QWidget *parent, QFont &font) override;
    int Exec(QDialog &dialog) override;
    bool OpenWithDesktop(const QString &fileOrUrl) override;
    bool StartProgram(const QString &program, const QStringList &arguments) override;
    QDateTime Now() const override;

    static QString kindName(Kind kind);

private:
    struct Expectation {
        Kind kind;
        QString text;                       // expected text (not checked for Printer/Font/Exec)
        std::optional<QString> caption;     // Exec: expected object name
        bool yes = false;                   // question answer; desktop/program result
        QString path;                       // file dialogs
        QStringList arguments;              // StartProgram
        std::function<bool(QPrinter &)> printer;
        std::function<bool(QFont &)> font;
        std::function<int(QDialog &)> dialog;
    };

    // Records the prompt and takes the next expectation when it matches in kind; nothing (after
    // a failure) otherwise. A text or caption that differs is a failure too, but the
    // expectation's answer is still given so the test can go on.
    std::optional<Expectation> take(const Prompt &prompt);
    void fail(const QString &what);

    QList<Expectation> m_script;
    QList<Prompt> m_prompts;
    QStringList m_failures;
    std::optional<QDateTime> m_now;
    bool m_recordOnly = false;
    bool m_verified = false;
};
