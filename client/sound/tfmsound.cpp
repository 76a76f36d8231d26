#include "tfmsound.h"

#include "qdresize.h"
#include "qdsound.h"
#include "uiservices.h"

#include <QLabel>
#include <QVBoxLayout>

TfmSound::TfmSound(QDUiServices &ui, const QString &file, bool canRecord, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmSound"));
    setWindowTitle(Caption);
    QDResize1 = new TQDResize(this);
    QDSound1 = new TQDSound(ui, this);
    QDSound1->setObjectName(QStringLiteral("QDSound1"));
    // The design values, then what the opener asked for. Overwriting is never questioned here:
    // the file is the dialog's own voice message.
    QDSound1->SetAutoPlay(true);
    QDSound1->SetCanRecord(canRecord);
    QDSound1->SetAutoOverWrite(true);
    QDSound1->SetFilename(file);

    lbDevices = new QLabel(devicesNote(canRecord), this);
    lbDevices->setObjectName(QStringLiteral("lbDevices"));
    lbDevices->setWordWrap(false);   // one line per missing device
    lbDevices->setVisible(!lbDevices->text().isEmpty());

    connect(QDSound1, &TQDSound::OnOk, this, [this] {
        m_result = true;
        accept();
    });
    connect(QDSound1, &TQDSound::OnAbort, this, [this] {
        m_result = false;
        QDialog::reject();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(QDSound1, 0, Qt::AlignLeft);
    layout->addWidget(lbDevices);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfmSound::Open(QDUiServices &ui, QWidget *parent, const QString &file, bool canRecord)
{
    TfmSound dialog(ui, file, canRecord, parent);
    ui.Exec(dialog);
    return dialog.Result();
}

QString TfmSound::devicesNote(bool canRecord) const
{
    QStringList notes;
    if (!TQDSound::HasOutputDevice())
        notes << TQDSound::NoOutputMessage;
    if (canRecord && !TQDSound::HasInputDevice())
        notes << TQDSound::NoInputNote;
    return notes.join(QLatin1Char('\n'));
}

void TfmSound::reject()
{
    // Closed with the window's button or Escape: a recording in progress is dropped, not saved.
    QDSound1->Discard();
    m_result = false;
    QDialog::reject();
}
