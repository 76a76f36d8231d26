// What the exit library asks of its host: a message box and the modal failure dialog, shown as Qt
// windows when the session has a display, else left to the library's log.
#pragma once

#include <QDialog>

class QLabel;

namespace faxprint {

// A message with an OK button.
class FaxMessageBox : public QDialog
{
    Q_OBJECT
public:
    FaxMessageBox(const QString &text, const QString &title, QWidget *parent = nullptr);
};

// The failure dialog: caption, text and OK; the library's dialog procedure places it when it opens
// and ends it on OK. Under the library's text it says why this document failed, when known.
class FaxFailureDialog : public QDialog
{
    Q_OBJECT
public:
    FaxFailureDialog(const QString &caption, const QString &text, const QString &reason,
                     QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Command();
    bool initialised_ = false;
};

// Installs the hooks: windows when `windows`, the log otherwise.
void InstallFaxPrintHost(bool windows);

// Why the current document failed (empty when it did not), shown by the failure dialog.
void SetFailureReason(const QString &reason);

// True when the session has a display (DISPLAY or WAYLAND_DISPLAY set).
bool SessionHasDisplay();

} // namespace faxprint
