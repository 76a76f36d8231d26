/*
 * Builds the HTML export window and starts its job. One server listing fills the destination and
 * template lists. The selection handlers keep the two ways of choosing apart and enable Avvia only
 * for a complete choice. start sends qdexphtml for an existing destination, or qdexphtmltpl for a
 * new one made from a template, with format, rows and image type appended. Progress is counted in
 * StepsPerFax steps per fax.
 */
#include "tfmexphtml.h"

#include "dmdb.h"
#include "formlook.h"
#include "framing.h"
#include "jobtargets.h"
#include "qdmxconn.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace qdhandling;

TfmExpHTML::TfmExpHTML(TDmDB &dm, QWidget *parent) : ServerJobDialog(dm, parent)
{
    setObjectName(QStringLiteral("fmExpHTML"));
    setWindowTitle(QStringLiteral("Esporta fax HTML"));
    lbxFile = qdform::Named(new QListWidget(this), "lbxFile");
    lbxTemp = qdform::Named(new QListWidget(this), "lbxTemp");
    edDest = qdform::Named(new QLineEdit(this), "edDest");
    edDest->setToolTip(QStringLiteral("Cartella di esportazione da creare sul server con il template scelto"));
    cbxFormato = qdform::Named(new QComboBox(this), "cbxFormato");
    // The chosen text is sent unchanged as the structure option, so these texts are the values the
    // server receives.
    cbxFormato->addItems({QStringLiteral("Y/M/D"), QStringLiteral("Y/MD"), QStringLiteral("YM/D"), QStringLiteral("YMD"),
                          QStringLiteral("Y/M"), QStringLiteral("YM"), QStringLiteral("Y")});
    cbxFormato->setToolTip(QStringLiteral("Cartelle per anno (Y), mese (M) e giorno (D) del fax"));
    eRighe = qdform::Named(new QSpinBox(this), "eRighe");
    eRighe->setRange(1, 9999);
    eRighe->setValue(20);
    cbxTipo = qdform::Named(new QComboBox(this), "cbxTipo");
    // Only the first letter, T or P, goes into the command (see start).
    cbxTipo->addItems({QStringLiteral("TIF"), QStringLiteral("PDF")});
    bbOK->setToolTip(QStringLiteral("Avvia l'esportazione"));

    auto *lists = new QGridLayout;
    lists->addWidget(qdform::CaptionLabel(QStringLiteral("&Destinazioni:"), lbxFile, this), 0, 0);
    lists->addWidget(qdform::CaptionLabel(QStringLiteral("&Template disponibili:"), lbxTemp, this), 0, 1);
    lists->addWidget(lbxFile, 1, 0);
    lists->addWidget(lbxTemp, 1, 1);
    content()->addLayout(lists, 1);
    auto *fields = new QFormLayout;
    fields->addRow(qdform::CaptionLabel(QStringLiteral("&Nuova destinazione:"), edDest, this), edDest);
    fields->addRow(qdform::CaptionLabel(QStringLiteral("&Formato struttura"), cbxFormato, this), cbxFormato);
    fields->addRow(qdform::CaptionLabel(QStringLiteral("&Righe per pagina"), eRighe, this), eRighe);
    fields->addRow(qdform::CaptionLabel(QStringLiteral("Formato &immagine"), cbxTipo, this), cbxTipo);
    content()->addLayout(fields);
    setMinimumSize(520, 400);
    resize(560, 440);

    connect(lbxFile, &QListWidget::itemSelectionChanged, this, &TfmExpHTML::destinationChosen);
    connect(lbxTemp, &QListWidget::itemSelectionChanged, this, &TfmExpHTML::templateChosen);
    // textEdited fires only for user edits, so clearing the field in code does not re-run this
    // check.
    connect(edDest, &QLineEdit::textEdited, this, &TfmExpHTML::destinationTyped);
    // The filter lets a click or focus on the name field drop a pick in the destination list.
    edDest->installEventFilter(this);
    connect(bbOK, &QPushButton::clicked, this, &TfmExpHTML::start);

    // A new destination is made from a template: the field opens when a template is chosen.
    bbOK->setEnabled(false);
    // The field stays closed until templateChosen opens it.
    edDest->setEnabled(false);
    // ParseJobTargets runs with html set, so template lines are flagged and each list takes only
    // its own kind.
    if (m_dm.Conn.ExportHtmlList()) {
        const QList<JobTarget> targets = ParseJobTargets(m_dm.Conn.ReplyLines(), true);
        FillTargetList(lbxFile, targets, false);
        FillTargetList(lbxTemp, targets, true);
    } else {
        m_dm.ShowTransmissionError(this);
    }
}

// Picking a destination drops any template pick and any typed name. Avvia is enabled only if the
// entry carries the choosable marker.
void TfmExpHTML::destinationChosen()
{
    const QString chosen = SelectedText(lbxFile);
    // Null when the selection became empty, for example after the other list's clearSelection.
    // Returning here keeps that list's state intact.
    if (chosen.isNull())
        return;
    lbxTemp->clearSelection();
    edDest->clear();
    edDest->setEnabled(false);
    bbOK->setEnabled(IsChoosableTarget(chosen));
}

// Picking a template clears the destination pick and opens the name field. Avvia also needs a
// name, which may already be typed.
void TfmExpHTML::templateChosen()
{
    if (SelectedText(lbxTemp).isNull())
        return;
    lbxFile->clearSelection();
    edDest->setEnabled(true);
    bbOK->setEnabled(!edDest->text().isEmpty());
}

void TfmExpHTML::destinationTyped()
{
    // Both a template pick and a non-empty name are required.
    bbOK->setEnabled(!SelectedText(lbxTemp).isNull() && !edDest->text().isEmpty());
}

bool TfmExpHTML::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the name field drops the destination pick, so start takes the template path.
    if (watched == edDest && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        lbxFile->clearSelection();
    return ServerJobDialog::eventFilter(watched, event);
}

void TfmExpHTML::start()
{
    // Example: "Y/M/D", 20 rows and PDF give the options "Y/M/D", "20", "P".
    const QStringList options{cbxFormato->currentText(), QString::number(eRighe->value()), cbxTipo->currentText().left(1)};
    const QString destination = SelectedText(lbxFile);
    const QString pattern = SelectedText(lbxTemp);
    // A destination pick wins. With neither pick, or a template but no name, nothing is sent.
    if (!destination.isNull())
        runJob(qdframing::layoutQQ(QStringLiteral("qdexphtml"), QStringList{TargetName(destination)} + options), StepsPerFax);
    else if (!pattern.isNull() && !edDest->text().isEmpty())
        runJob(qdframing::layoutQQ(QStringLiteral("qdexphtmltpl"), QStringList{pattern, edDest->text()} + options),
               StepsPerFax);
}
