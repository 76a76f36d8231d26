/*
 * Provides the Qt side of the exit library's host: plain functions that run modal dialogs, move a
 * window and end a dialog, installed through exit32_set_host. The failure dialog passes its first
 * show and its OK to the library's dlgproc, so the library places and closes it. g_reason, set
 * through SetFailureReason, is the only state shared, read when a failure dialog is built.
 */
#include "faxprinthost.h"

#include "exit32.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace faxprint {

namespace {

// Read by ShowFailure; it keeps its value until the next SetFailureReason call.
QString g_reason;

QLabel *TextLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // The text can be selected and copied, but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAccessibleName(text);
    return label;
}

QPushButton *OkButton(QDialog *dialog, QVBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("bbOk"));
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    layout->addWidget(buttons);
    return ok;
}

// None of the hooks here uses the first void* argument.
void ShowMessage(void *, const char *text, const char *title)
{
    FaxMessageBox box(QString::fromUtf8(text), QString::fromUtf8(title));
    box.exec();
}

void ShowFailure(void *, const char *caption, const char *text)
{
    FaxFailureDialog dialog(QString::fromUtf8(caption), QString::fromUtf8(text), g_reason);
    dialog.exec();
}

// The casts take window to be a QWidget here and a QDialog in EndDialog.
void MoveWindow(void *, void *window, int x, int y)
{
    static_cast<QWidget *>(window)->move(x, y);
}

void EndDialog(void *, void *window, int result)
{
    static_cast<QDialog *>(window)->done(result);
}

} // namespace

FaxMessageBox::FaxMessageBox(const QString &text, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FaxMessageBox"));
    setWindowTitle(title);
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TextLabel(this, QStringLiteral("lbText"), text));
    connect(OkButton(this, layout), &QPushButton::clicked, this, &QDialog::accept);
}

FaxFailureDialog::FaxFailureDialog(const QString &caption, const QString &text,
                                   const QString &reason, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintFailure"));
    setWindowTitle(caption);
    setAccessibleName(caption);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TextLabel(this, QStringLiteral("lbMessage"), text));
    // Without a reason, only the library's text is shown.
    if (!reason.isEmpty())
        layout->addWidget(TextLabel(this, QStringLiteral("lbReason"),
                                    QStringLiteral("The document could not be printed: %1").arg(reason)));
    connect(OkButton(this, layout), &QPushButton::clicked, this, &FaxFailureDialog::Command);
}

void FaxFailureDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // initialised_ limits EXIT32_WM_INITDIALOG to the first show; a dialog shown again is not
    // re-initialised.
    if (!initialised_) {
        initialised_ = true;
        dlgproc(this, EXIT32_WM_INITDIALOG, 0, 0);
    }
}

void FaxFailureDialog::Command()
{
    dlgproc(this, EXIT32_WM_COMMAND, 1, 0);
    if (isVisible()) // the dialog procedure ends it; never leave the user with a window that stays
        done(1);
}

void InstallFaxPrintHost(bool windows)
{
    if (!windows) {
        exit32_set_host(nullptr);
        return;
    }
    // host{} zero-initialises every member, so hooks not assigned below stay null.
    exit32_host host{};
    host.message_box = ShowMessage;
    host.failure_dialog = ShowFailure;
    host.move_window = MoveWindow;
    host.end_dialog = EndDialog;
    exit32_set_host(&host);
}

void SetFailureReason(const QString &reason)
{
    g_reason = reason;
}

bool SessionHasDisplay()
{
    // Either variable counts, as long as it is set and not empty.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace faxprint
