// Everything a window asks of the desktop goes through this one interface: message boxes,
// Yes/No questions, the server reply window, file, printer and font dialogs, modal windows,
// opening a file or address with the desktop's default program, starting a program, and the
// current time. The program installs
// the real one; tests install a scripted double that answers each expected prompt and fails on
// any prompt nobody expected.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QDialog;
class QFont;
class QPrinter;
class QWidget;

class QDUiServices
{
public:
    virtual ~QDUiServices() = default;

    // A simple message box with an OK button. caption empty = the application's title.
    virtual void ShowMessage(QWidget *parent, const QString &text, const QString &caption = QString()) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(QWidget *parent, const QString &caption, const QString &text) = 0;

    // The window that shows the lines of a server reply (TfmError), modal, with its caption:
    // TransmissionErrorCaption after a failed command, TransmissionMessageCaption for the text of
    // a successful one or for messages from other users.
    static inline const QString TransmissionErrorCaption = QStringLiteral("Errore di trasmissione");
    static inline const QString TransmissionMessageCaption = QStringLiteral("Messaggio di trasmissione");
    virtual void ShowReply(QWidget *parent, const QString &caption, const QStringList &lines) = 0;

    // File dialogs; an empty string when cancelled.
    virtual QString OpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) = 0;
    virtual QString SaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) = 0;
    // The printer dialog on the given printer; true when the user confirmed. With more than one
    // page, page numbers from 1 to `pages` may be chosen (the printer's from/to are the preset);
    // otherwise the dialog offers no page range.
    virtual bool PrinterDialog(QWidget *parent, QPrinter &printer, int pages) = 0;
    // The font dialog; true with the chosen font in `font` when confirmed.
    virtual bool FontDialog(QWidget *parent, QFont &font) = 0;

    // Runs a modal window and returns its result (QDialog::Accepted / Rejected). Tests answer
    // the window instead of running its event loop.
    virtual int Exec(QDialog &dialog) = 0;

    // Opens a file or an address with the desktop's default program.
    virtual bool OpenWithDesktop(const QString &fileOrUrl) = 0;
    // Starts a program with an argument list, without waiting for it.
    virtual bool StartProgram(const QString &program, const QStringList &arguments) = 0;

    // The current date and time.
    virtual QDateTime Now() const = 0;
};
