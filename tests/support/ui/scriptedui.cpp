/*
 * Stands in for the interface's dialogs in tests. A test queues Expectations with the expect
 * methods. Each call the code under test makes goes through take(), whether a message, question,
 * file, printer or font dialog, modal window, desktop open or program start. take() records the
 * call as a Prompt, checks it against the head of the queue and returns that expectation, whose
 * scripted answer the caller hands back. Every mismatch goes to fail(), which logs it and, unless
 * recording only, fails the current QTest. The destructor reports expectations left unused unless
 * verifyAllUsed has already run.
 */
#include "scriptedui.h"

#include "tfmerror.h"

#include <QDebug>
#include <QDialog>
#include <QTest>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

ScriptedUi::~ScriptedUi()
{
    // There is nothing to report once verifyAllUsed has run or every expectation was consumed.
    if (m_verified || m_script.isEmpty())
        return;
    if (!m_recordOnly && QTest::currentTestFailed()) {
        // The test has failed already; the leftovers are a consequence, not news.
        qWarning().noquote() << "ScriptedUi:" << m_script.size() << "expected prompt(s) not used";
        return;
    }
    verifyAllUsed();
}

QString ScriptedUi::kindName(Kind kind)
{
    // These names appear in the failure messages. A value outside the listed kinds gives an empty
    // name.
    switch (kind) {
    case Kind::Message: return QStringLiteral("message");
    case Kind::Question: return QStringLiteral("question");
    case Kind::OpenFile: return QStringLiteral("open file dialog");
    case Kind::SaveFile: return QStringLiteral("save file dialog");
    case Kind::Printer: return QStringLiteral("printer dialog");
    case Kind::Font: return QStringLiteral("font dialog");
    case Kind::Exec: return QStringLiteral("modal window");
    case Kind::OpenWithDesktop: return QStringLiteral("open with desktop");
    case Kind::StartProgram: return QStringLiteral("program start");
    }
    return QString();
}

// ---- The script -------------------------------------------------------------------------------

ScriptedUi &ScriptedUi::expectMessage(const QString &text, std::optional<QString> caption)
{
    // Expectations are consumed in the order they are queued. A caption left as nullopt accepts
    // any caption.
    m_script.append(Expectation{Kind::Message, text, std::move(caption)});
    return *this;
}

ScriptedUi &ScriptedUi::expectQuestion(const QString &text, bool yes, std::optional<QString> caption)
{
    Expectation e{Kind::Question, text, std::move(caption)};
    e.yes = yes;
    m_script.append(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectOpenFile(const QString &path, std::optional<QString> caption)
{
    Expectation e{Kind::OpenFile, QString(), std::move(caption)};
    e.path = path;
    m_script.append(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectSaveFile(const QString &path, std::optional<QString> caption)
{
    Expectation e{Kind::SaveFile, QString(), std::move(caption)};
    e.path = path;
    m_script.append(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectPrinterDialog(std::function<bool(QPrinter &)> answer)
{
    Expectation e{Kind::Printer};
    e.printer = std::move(answer);
    m_script.append(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectFontDialog(std::function<bool(QFont &)> answer)
{
    Expectation e{Kind::Font};
    e.font = std::move(answer);
    m_script.append(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectExec(std::function<int(QDialog &)> answer, std::optional<QString> objectName)
{
    // For a modal window, the optional field holds the expected object name. take() compares it
    // with the dialog's object name, which Exec passes as the prompt's text.
    Expectation e{Kind::Exec, QString(), std::move(objectName)};
    e.dialog = std::move(answer);
    m_script.append(e);
    return *this;
}

ScriptedUi &ScriptedUi::expectOpenWithDesktop(const QString &fileOrUrl, bool result)
{
    Expectation e{Kind::OpenWithDesktop, fileOrUrl};
    // yes is the value that OpenWithDesktop returns for this call.
    e.yes = result;
    m_script.append(e);
    return *this;
}

// In an expected argument list, this marker matches any one argument at its position.
const QString ScriptedUi::AnyArgument = QStringLiteral("<any argument>");

namespace {

bool argumentsMatch(const QStringList &given, const QStringList &expected)
{
    // The counts must agree: expected {"-p", AnyArgument} matches {"-p", "x.tif"} but not {"-p"}.
    if (given.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < given.size(); ++i)
        if (expected[i] != ScriptedUi::AnyArgument && given[i] != expected[i])
            return false;
    return true;
}

} // namespace

ScriptedUi &ScriptedUi::expectStartProgram(const QString &program, const QStringList &arguments, bool result)
{
    Expectation e{Kind::StartProgram, program};
    e.arguments = arguments;
    e.yes = result;
    m_script.append(e);
    return *this;
}

// ---- Results ----------------------------------------------------------------------------------

QStringList ScriptedUi::texts(Kind kind) const
{
    QStringList out;
    // Every prompt was recorded by take() before it was checked, so unexpected prompts are listed
    // too, in the order they were shown.
    for (const Prompt &p : m_prompts) {
        if (p.kind == kind)
            out.append(p.text);
    }
    return out;
}

bool ScriptedUi::verifyAllUsed()
{
    // Setting the flag stops the destructor from reporting again. Clearing the script first means
    // each leftover is reported once.
    m_verified = true;
    const QList<Expectation> left = m_script;
    m_script.clear();
    for (const Expectation &e : left) {
        QString what = QStringLiteral("expected %1 was not shown").arg(kindName(e.kind));
        if (!e.text.isEmpty())
            what += QLatin1Char(' ') + quoted(e.text);
        fail(what);
    }
    // Failures recorded earlier also make this false, not only the leftovers.
    return m_failures.isEmpty();
}

void ScriptedUi::fail(const QString &what)
{
    m_failures.append(what);
    qWarning().noquote() << "ScriptedUi:" << what;
    // In record-only mode, failures are only collected and logged. Otherwise qFail marks the
    // running test as failed at this file and line.
    if (!m_recordOnly)
        QTest::qFail(qPrintable(QStringLiteral("ScriptedUi: ") + what), __FILE__, __LINE__);
}

std::optional<ScriptedUi::Expectation> ScriptedUi::take(const Prompt &prompt)
{
    m_prompts.append(prompt);
    // Builds the description used in failures; for example, a question "Delete?" under caption
    // "Fax" reads: question "Delete?" captioned "Fax". Arguments are joined with the
    // quote-space-quote separator, so each one appears quoted.
    const QString shown = kindName(prompt.kind) + QLatin1Char(' ') + quoted(prompt.text)
        + (prompt.arguments.isEmpty() ? QString() : QLatin1Char(' ') + quoted(prompt.arguments.join(QStringLiteral("\" \""))))
        + (prompt.caption.isEmpty() ? QString() : QStringLiteral(" captioned ") + quoted(prompt.caption));
    if (m_script.isEmpty()) {
        fail(QStringLiteral("unexpected ") + shown);
        return std::nullopt;
    }
    // The caller then falls back to its default answer: no, an empty path or Rejected.
    if (m_script.first().kind != prompt.kind) {
        // The expectation stays for a later prompt; this one was not expected here.
        fail(QStringLiteral("unexpected ") + shown + QStringLiteral(" while waiting for a ")
             + kindName(m_script.first().kind));
        return std::nullopt;
    }
    // A wrong text or caption is reported, but the expectation is still consumed and its answer
    // returned, so the rest of the script stays in step.
    Expectation e = m_script.takeFirst();
    switch (prompt.kind) {
    case Kind::Message:
    case Kind::Question:
        if (prompt.text != e.text)
            fail(QStringLiteral("%1 text %2, expected %3").arg(kindName(prompt.kind), quoted(prompt.text), quoted(e.text)));
        if (e.caption && prompt.caption != *e.caption)
            fail(QStringLiteral("%1 caption %2, expected %3")
                     .arg(kindName(prompt.kind), quoted(prompt.caption), quoted(*e.caption)));
        break;
    case Kind::OpenFile:
    case Kind::SaveFile:
        if (e.caption && prompt.caption != *e.caption)
            fail(QStringLiteral("%1 caption %2, expected %3")
                     .arg(kindName(prompt.kind), quoted(prompt.caption), quoted(*e.caption)));
        break;
    case Kind::Exec:
        // The check is made only when the test gave an object name.
        if (e.caption && prompt.text != *e.caption)
            fail(QStringLiteral("modal window %1, expected %2").arg(quoted(prompt.text), quoted(*e.caption)));
        break;
    case Kind::OpenWithDesktop:
        if (prompt.text != e.text)
            fail(QStringLiteral("open with desktop %1, expected %2").arg(quoted(prompt.text), quoted(e.text)));
        break;
    case Kind::StartProgram:
        if (prompt.text != e.text || !argumentsMatch(prompt.arguments, e.arguments))
            fail(QStringLiteral("program start %1 with (%2), expected %3 with (%4)")
                     .arg(quoted(prompt.text), prompt.arguments.join(QStringLiteral(", ")), quoted(e.text),
                          e.arguments.join(QStringLiteral(", "))));
        break;
    // Printer and font prompts have no text to check; their answer functions decide.
    case Kind::Printer:
    case Kind::Font:
        break;
    }
    return e;
}

// ---- QDUiServices -----------------------------------------------------------------------------

void ScriptedUi::ShowMessage(QWidget *, const QString &text, const QString &caption)
{
    take(Prompt{Kind::Message, caption, text});
}

// The real reply window, run as any modal window of the script.
void ScriptedUi::ShowReply(QWidget *parent, const QString &caption, const QStringList &lines)
{
    TfmError::Show(*this, parent, caption, lines);
}

bool ScriptedUi::AskYesNo(QWidget *, const QString &caption, const QString &text)
{
    const auto e = take(Prompt{Kind::Question, caption, text});
    // Without a matching expectation, the question counts as answered no.
    return e && e->yes;
}

QString ScriptedUi::OpenFileName(QWidget *, const QString &caption, const QString &directory, const QString &)
{
    // The directory goes in as the prompt's text and is only recorded; the filter is ignored.
    const auto e = take(Prompt{Kind::OpenFile, caption, directory});
    return e ? e->path : QString();
}

QString ScriptedUi::SaveFileName(QWidget *, const QString &caption, const QString &directory, const QString &)
{
    const auto e = take(Prompt{Kind::SaveFile, caption, directory});
    return e ? e->path : QString();
}

bool ScriptedUi::PrinterDialog(QWidget *, QPrinter &printer, int pages)
{
    Prompt prompt{Kind::Printer, QString(), QString()};
    prompt.pages = pages;
    const auto e = take(prompt);
    // Without an answer function the dialog counts as cancelled. Otherwise the function may change
    // the printer and choose the result.
    return e && e->printer && e->printer(printer);
}

bool ScriptedUi::FontDialog(QWidget *, QFont &font)
{
    const auto e = take(Prompt{Kind::Font, QString(), QString()});
    return e && e->font && e->font(font);
}

int ScriptedUi::Exec(QDialog &dialog)
{
    const auto e = take(Prompt{Kind::Exec, dialog.windowTitle(), dialog.objectName()});
    if (!e || !e->dialog)
        return QDialog::Rejected;
    const int result = e->dialog(dialog);
    // Setting the result makes dialog.result() agree with the returned code.
    dialog.setResult(result);
    return result;
}

bool ScriptedUi::OpenWithDesktop(const QString &fileOrUrl)
{
    const auto e = take(Prompt{Kind::OpenWithDesktop, QString(), fileOrUrl});
    return e && e->yes;
}

bool ScriptedUi::StartProgram(const QString &program, const QStringList &arguments)
{
    const auto e = take(Prompt{Kind::StartProgram, QString(), program, arguments});
    return e && e->yes;
}

QDateTime ScriptedUi::Now() const
{
    // A fixed time set in m_now replaces the clock, so tests can rely on dates.
    return m_now.value_or(QDateTime::currentDateTime());
}
