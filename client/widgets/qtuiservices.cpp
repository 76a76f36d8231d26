/*
 * Implements the UI services with Qt dialogs, desktop services and the system clock. Each dialog
 * call blocks until the user closes it, and an empty caption falls back to the title given at
 * construction.
 */
#include "qtuiservices.h"

#include "qdutil.h"
#include "tfmerror.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

QDQtUiServices::QDQtUiServices(const QString &title)
    : m_title(title)
{
}

void QDQtUiServices::ShowMessage(QWidget *parent, const QString &text, const QString &caption)
{
    // No icon and a single OK button; the user's answer is not returned.
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? m_title : caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool QDQtUiServices::AskYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? m_title : caption, text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Yes is the default button, so Return answers yes. Any answer other than Yes, including
    // closing the box, returns false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void QDQtUiServices::ShowReply(QWidget *parent, const QString &caption, const QStringList &lines)
{
    TfmError::Show(*this, parent, caption, lines);
}

QString QDQtUiServices::OpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                                     const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString QDQtUiServices::SaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                     const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}

bool QDQtUiServices::PrinterDialog(QWidget *parent, QPrinter &printer, int pages)
{
    QPrintDialog dialog(&printer, parent);
    // A page range is offered only for more than one page. With pages 3 the user picks within 1 to
    // 3; with 0 or 1 the option is turned off.
    if (pages > 1) {
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, pages);
    } else {
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    }
    return dialog.exec() == QDialog::Accepted;
}

bool QDQtUiServices::FontDialog(QWidget *parent, QFont &font)
{
    bool ok = false;
    // Only faces that scale: the faces chosen here are embedded as font files.
    const QFont chosen = QFontDialog::getFont(&ok, font, parent, QString(), QFontDialog::ScalableFonts);
    // On cancel, font is left untouched and false is returned.
    if (ok)
        font = chosen;
    return ok;
}

int QDQtUiServices::Exec(QDialog &dialog)
{
    return dialog.exec();
}

bool QDQtUiServices::OpenWithDesktop(const QString &fileOrUrl)
{
    // An existing path becomes an absolute file URL, so a relative name opens the right file.
    // Anything else is parsed as typed, so a bare host name becomes a web address.
    const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath())
                                                  : QUrl::fromUserInput(fileOrUrl);
    // An invalid URL is refused without asking the desktop.
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QDQtUiServices::StartProgram(const QString &program, const QStringList &arguments)
{
    return qdutil::StartProgram(program, arguments);
}

QDateTime QDQtUiServices::Now() const
{
    // Local time, the same kind of value the date and time controls hold.
    return QDateTime::currentDateTime();
}
