/*
 * Builds the XML export window and starts its job. The server's export listing fills the
 * destination list. Picking from the list and typing a new name each clear the other way and
 * decide whether Avvia is enabled. start sends qdexpxml with the chosen or typed destination and
 * the size limit.
 */
#include "tfmexpxml.h"

#include "dmdb.h"
#include "formlook.h"
#include "framing.h"
#include "jobtargets.h"
#include "qdmxconn.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace qdhandling;

TfmExpXML::TfmExpXML(TDmDB &dm, QWidget *parent) : ServerJobDialog(dm, parent)
{
    setObjectName(QStringLiteral("fmExpXML"));
    setWindowTitle(QStringLiteral("Esporta fax XML"));
    lbxFile = qdform::Named(new QListWidget(this), "lbxFile");
    edDest = qdform::Named(new QLineEdit(this), "edDest");
    edDest->setToolTip(QStringLiteral("Cartella di esportazione da creare sul server"));
    eDim = qdform::Named(new QLineEdit(QStringLiteral("1000000"), this), "eDim");
    // At most 12 digits, so toLongLong in start cannot overflow; an empty field reads as 0.
    eDim->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,12}")), eDim));
    eDim->setToolTip(QStringLiteral("Dimensione massima di ogni file XML"));
    bbOK->setToolTip(QStringLiteral("Avvia l'esportazione"));

    content()->addWidget(qdform::CaptionLabel(QStringLiteral("&Destinazioni:"), lbxFile, this));
    content()->addWidget(lbxFile, 1);
    auto *fields = new QFormLayout;
    fields->addRow(qdform::CaptionLabel(QStringLiteral("&Nuova destinazione:"), edDest, this), edDest);
    fields->addRow(qdform::CaptionLabel(QStringLiteral("Dim.&max. (bytes)"), eDim, this), eDim);
    content()->addLayout(fields);
    setMinimumSize(380, 330);
    resize(420, 380);

    connect(lbxFile, &QListWidget::itemSelectionChanged, this, &TfmExpXML::destinationChosen);
    connect(edDest, &QLineEdit::textEdited, this, &TfmExpXML::destinationTyped);
    edDest->installEventFilter(this);
    connect(bbOK, &QPushButton::clicked, this, &TfmExpXML::start);

    bbOK->setEnabled(false);
    // With html false no line is a template, so FillTargetList with false takes every line.
    if (m_dm.Conn.ExportXmlList(QStringLiteral("export")))
        FillTargetList(lbxFile, ParseJobTargets(m_dm.Conn.ReplyLines(), false), false);
    else
        m_dm.ShowTransmissionError(this);
}

void TfmExpXML::destinationChosen()
{
    const QString chosen = SelectedText(lbxFile);
    // A null text means the selection was cleared, for example by typing a name; that path keeps
    // its own state.
    if (chosen.isNull())
        return;
    // A list pick replaces any typed name, and Avvia follows the pick's choosable marker.
    edDest->clear();
    bbOK->setEnabled(IsChoosableTarget(chosen));
}

void TfmExpXML::destinationTyped(const QString &text)
{
    if (!text.isEmpty())
        lbxFile->clearSelection();
    // A non-empty name enables Avvia on its own, since start falls back to the typed text.
    bbOK->setEnabled(!text.isEmpty());
}

bool TfmExpXML::eventFilter(QObject *watched, QEvent *event)
{
    // Going to the new destination leaves the list's choice.
    if (watched == edDest && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) && !lbxFile->selectedItems().isEmpty()) {
        lbxFile->clearSelection();
        // With the pick gone, Avvia depends only on the typed name.
        bbOK->setEnabled(!edDest->text().isEmpty());
    }
    return ServerJobDialog::eventFilter(watched, event);
}

void TfmExpXML::start()
{
    const QString chosen = SelectedText(lbxFile);
    // The list's pick, cut at its marker, wins over the typed name.
    const QString destination = chosen.isNull() ? edDest->text() : TargetName(chosen);
    // The size is sent as a number: leading zeros are dropped and an empty field gives 0.
    runJob(QStringLiteral("qdexpxml ") + qdframing::quote(destination) + QString::number(eDim->text().toLongLong()));
}
