/*
 * A modal dialog that shows text lines in a read-only memo above an OK row. Show builds one on the
 * stack, sets its caption and lines, and runs it through the UI services, so each window lives
 * only for that call.
 */
#include "tfmerror.h"

#include "formlook.h"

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
    // Without wrapping, each reply line stays one memo line and long lines scroll sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(qdform::OkRow(this, bbOK));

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

void TfmError::Show(QDUiServices &ui, QWidget *parent, const QString &caption, const QStringList &lines)
{
    TfmError window(parent);
    window.SetCaption(caption);
    window.SetLines(lines);
    ui.Exec(window);
}
