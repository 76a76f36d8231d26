/*
 * Builds the XML import window. The server's import listing fills one list, and Avvia is enabled
 * only for a choosable entry. start sends qdimpxml with a direction derived from the fax list's
 * table and the chosen source's name.
 */
#include "tfmimpxml.h"

#include "dmdb.h"
#include "formlook.h"
#include "framing.h"
#include "jobtargets.h"
#include "qdmxconn.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace qdhandling;

TfmImpXML::TfmImpXML(TDmDB &dm, const QString &listTable, QWidget *parent)
    : ServerJobDialog(dm, parent), m_listTable(listTable)
{
    setObjectName(QStringLiteral("fmImpXML"));
    setWindowTitle(QStringLiteral("Importa fax XML"));
    lbxFile = qdform::Named(new QListWidget(this), "lbxFile");
    bbOK->setToolTip(QStringLiteral("Avvia l'importazione"));
    content()->addWidget(qdform::CaptionLabel(QStringLiteral("&Importa da:"), lbxFile, this));
    content()->addWidget(lbxFile, 1);
    setMinimumSize(380, 280);
    resize(420, 320);

    connect(lbxFile, &QListWidget::itemSelectionChanged, this,
            [this] { bbOK->setEnabled(IsChoosableTarget(SelectedText(lbxFile))); });
    connect(bbOK, &QPushButton::clicked, this, &TfmImpXML::start);

    bbOK->setEnabled(false);
    if (m_dm.Conn.ExportXmlList(QStringLiteral("import")))
        FillTargetList(lbxFile, ParseJobTargets(m_dm.Conn.ReplyLines(), false), false);
    else
        m_dm.ShowTransmissionError(this);
}

QString TfmImpXML::Direction(const QString &listTable)
{
    // Example: "qdhistory" gives O; "qdhistorysto", or any other text, gives A.
    return listTable == QLatin1String("qdhistory") ? QStringLiteral("O") : QStringLiteral("A");
}

void TfmImpXML::start()
{
    const QString chosen = SelectedText(lbxFile);
    // Nothing is sent unless the current pick carries the choosable marker.
    if (!IsChoosableTarget(chosen))
        return;
    runJob(qdframing::layoutQQ(QStringLiteral("qdimpxml"), {Direction(m_listTable), TargetName(chosen)}));
}
