// What the send-fax and send-SMS dialogs are both made of: the recipients' box " Destinatari "
// (the list, the typed recipient and the address switch "sbRubrica"), the parameter box that the
// address box "gbLista" replaces on demand, and the priority and sending time controls with
// their defaults.
#pragma once

#include "addresstree.h"
#include "priorityandtime.h"

#include <QDateTime>
#include <QObject>

class QComboBox;
class QGroupBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class QWidget;
class TDmDB;

namespace qdsend {

class AddressBox;
class RecipientList;

class SendPanels : public QObject
{
    Q_OBJECT

public:
    // The boxes, children of `dialog`; `parameters` is the dialog's own parameter box.
    SendPanels(TDmDB &dm, AddressTree::Flavour flavour, QWidget *dialog, QWidget *parameters);

    // Shows the address box (building its tree when it comes up) or the parameters again.
    void showAddresses(bool on);

    QGroupBox *gbDest = nullptr;
    RecipientList *recipients = nullptr;
    QToolButton *sbRubrica = nullptr;
    AddressBox *gbLista = nullptr;
    QStackedWidget *stack = nullptr;   // the parameters or the address box

private:
    QWidget *m_parameters;
};

// The item chosen in an enabled combo box; empty when it is disabled or nothing is chosen.
QString ChosenText(const QComboBox *combo);

} // namespace qdsend
