/*
 * Builds the reply window in code: a read-only memo without line wrapping above a centred OK
 * button that accepts the dialog. The data module's showReply fills one window with the
 * connection's reply lines, clears the reply and runs the window modally through its UI services,
 * so each reply is used up once it is shown.
 */
#include "tfmerror.h"

#include "dmdb.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmError::TfmError(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmError"));
    resize(480, 260);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    // Going through SetCaption makes the memo's accessible name match the title from the start.
    SetCaption(ErrorCaption);
    bbOK->setFocus();
}

void TfmError::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
    Memo1->setAccessibleName(caption);
}

void TfmError::SetLines(const QStringList &lines)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// ---- The data module's reply windows ----------------------------------------------------------

void TDmDB::showReply(const QString &caption, QWidget *parent)
{
    TfmError window(parent);
    window.SetCaption(caption);
    window.SetLines(Conn.ReplyLines());
    // Cleared only after SetLines has put the text into the memo, so a later reply window does not
    // show these lines again.
    Conn.ClearReply();
    // Run through the UI services rather than exec, so that tests can answer the window.
    m_ui.Exec(window);
}

void TDmDB::ShowTransmissionError(QWidget *parent)
{
    showReply(TfmError::ErrorCaption, parent);
}

void TDmDB::ShowTransmissionMessage(QWidget *parent)
{
    showReply(TfmError::MessageCaption, parent);
}
