/*
 * Builds the parts the send dialogs share and wires them together. The recipients box holds the
 * RecipientList, with the "Rubrica" button placed before its "Aggiungi". A stacked widget swaps
 * the dialog's parameter box with the address box. The address box's tree is handed to the list,
 * so drops, its Enter key and "Aggiungi" take nodes from it.
 */
#include "sendpanels.h"

#include "addressbox.h"
#include "formlook.h"
#include "dmdb.h"
#include "recipientlist.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdsend {

SendPanels::SendPanels(TDmDB &dm, AddressTree::Flavour flavour, QWidget *dialog, QWidget *parameters)
    : QObject(dialog), m_parameters(parameters)
{
    gbDest = qdform::Named(new QGroupBox(QStringLiteral(" Destinatari "), dialog), "gbDest");
    recipients = new RecipientList(dm.Ui(), gbDest);
    sbRubrica = qdform::Named(new QToolButton(gbDest), "sbRubrica");
    sbRubrica->setText(QStringLiteral("&Rubrica"));
    sbRubrica->setToolTip(QStringLiteral("Rubriche e liste di distribuzione"));
    sbRubrica->setAccessibleName(QStringLiteral("Rubrica"));
    auto *destLayout = new QVBoxLayout(gbDest);
    destLayout->addWidget(recipients, 1);
    recipients->addButton(sbRubrica);

    gbLista = new AddressBox(dm, flavour, dialog);
    recipients->setAddressTree(gbLista->tree());
    stack = new QStackedWidget(dialog);
    stack->addWidget(parameters);
    stack->addWidget(gbLista);

    connect(sbRubrica, &QToolButton::clicked, this, [this] { showAddresses(true); });
    connect(gbLista, &AddressBox::closeRequested, this, [this] { showAddresses(false); });
}

void SendPanels::showAddresses(bool on)
{
    // The tree is rebuilt only when the address box is not already showing, so a repeated click
    // does not rebuild it.
    if (on && stack->currentWidget() != gbLista)
        gbLista->rebuild();
    stack->setCurrentWidget(on ? static_cast<QWidget *>(gbLista) : m_parameters);
    if (on)
        gbLista->tree()->setFocus();
}

QString ChosenText(const QComboBox *combo)
{
    // A disabled combo gives an empty string even when an item is chosen, and an index of -1 means
    // nothing is chosen.
    return combo->isEnabled() && combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

} // namespace qdsend
