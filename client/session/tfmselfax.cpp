/*
 * Offers the send-mode choices for the document the program was started with. The constructor
 * counts the documents already in the group; each button calls choose with whether a new group is
 * started and the decision it stands for, and choose files the document through FileSendDocument
 * before recording that decision. RunStartup executes the window and reads decision() afterwards:
 * Stop ends the run, Send opens the send window and Program hands the group to the external
 * program. A failed filing always yields Stop.
 */
#include "tfmselfax.h"

#include "dmdb.h"
#include "formlook.h"
#include "qdresize.h"
#include "sendmode.h"

#include <QDebug>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmSelFax::TfmSelFax(TDmDB &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TfmSelFax"));
    setWindowTitle(QStringLiteral("Selezione invio"));
    setModal(true);
    QDResize1 = new TQDResize(this);

    // Counted once when the window is built; the count shown is not refreshed afterwards.
    const int documents = qdcore::GroupDocumentCount(m_dm);
    edNumFile = new QLineEdit(QString::number(documents), this);
    edNumFile->setObjectName(QStringLiteral("edNumFile"));
    edNumFile->setReadOnly(true);
    edNumFile->setAlignment(Qt::AlignRight);
    // Wide enough for five digits plus 16 pixels of frame, so counts up to 99999 show in full.
    edNumFile->setMaximumWidth(edNumFile->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    qdform::SetSilver(edNumFile, true);
    auto *countLabel = new QLabel(QStringLiteral("Numero di documenti nel gruppo:"), this);
    countLabel->setBuddy(edNumFile);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    bbSend = button("bbSend", QStringLiteral("Accoda e invia"));
    bbNew = button("bbNew", QStringLiteral("Crea nuovo e invia"));
    bbAdd = button("bbAdd", QStringLiteral("Accoda al gruppo"));
    bbOpen = button("bbOpen", QStringLiteral("Crea nuovo gruppo"));
    // An empty ExtCaption falls back to the default caption "Esegui TIF".
    bbChiama = button("bbChiama", m_dm.ExtCaption.isEmpty() ? QStringLiteral("Esegui TIF") : m_dm.ExtCaption);
    // With 0 documents only "Accoda al gruppo" is disabled; "Accoda e invia" stays enabled.
    bbAdd->setEnabled(documents > 0);
    // The external-program button is shown only when ExtBase is set.
    bbChiama->setVisible(!m_dm.ExtBase.isEmpty());
    bbSend->setDefault(true);

    // Button to (new group, decision): "Accoda e invia" (no, Send), "Crea nuovo gruppo" (yes,
    // Stop), "Accoda al gruppo" (no, Stop), "Crea nuovo e invia" (yes, Send), the external button
    // (no, Program).
    connect(bbSend, &QPushButton::clicked, this, [this] { choose(false, Decision::Send); });
    connect(bbOpen, &QPushButton::clicked, this, [this] { choose(true, Decision::Stop); });
    connect(bbAdd, &QPushButton::clicked, this, [this] { choose(false, Decision::Stop); });
    connect(bbNew, &QPushButton::clicked, this, [this] { choose(true, Decision::Send); });
    connect(bbChiama, &QPushButton::clicked, this, [this] { choose(false, Decision::Program); });

    auto *count = new QHBoxLayout;
    count->addWidget(countLabel);
    count->addWidget(edNumFile);
    count->addStretch();
    auto *buttons = new QGridLayout;
    buttons->addWidget(bbSend, 0, 0);
    buttons->addWidget(bbNew, 0, 1);
    buttons->addWidget(bbAdd, 1, 0);
    buttons->addWidget(bbOpen, 1, 1);
    buttons->addWidget(bbChiama, 2, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->addStretch();
    bbSend->setFocus();
}

void TfmSelFax::choose(bool newGroup, Decision decision)
{
    QString error;
    if (!qdcore::FileSendDocument(m_dm, newGroup, &error)) {
        // The document stays where it was; nothing is sent or handed over without it.
        qWarning().noquote() << "send mode:" << error;
        m_dm.Ui().ShowMessage(this, FilingErrorMessage);
        // Forced to Stop whatever was recorded before, so RunStartup ends the run after a failed
        // filing.
        m_decision = Decision::Stop;
        reject();
        return;
    }
    // Recorded before accept, because the caller reads decision() as soon as the window's
    // execution returns.
    m_decision = decision;
    accept();
}
