// The address box of the send dialogs ("gbLista", "Rubriche "): the address tree, its close
// button "bbEsci" and, in the fax dialog, the scope choices "Personale", "Di gruppo",
// "Aziendale" and "Tutto". The dialogs show it in place of their parameters.
#pragma once

#include "addresstree.h"

#include <QGroupBox>

class QRadioButton;
class QToolButton;
class TDmDB;

namespace qdsend {

class AddressBox : public QGroupBox
{
    Q_OBJECT

public:
    AddressBox(TDmDB &dm, AddressTree::Flavour flavour, QWidget *parent = nullptr);

    AddressTree *tree() const { return m_tree; }
    // Builds the tree again with the chosen scope (what "sbRubrica" does).
    void rebuild();

    QRadioButton *rbPersonale = nullptr;
    QRadioButton *rbGruppo = nullptr;
    QRadioButton *rbAziendale = nullptr;
    QRadioButton *rbTutto = nullptr;
    QToolButton *bbEsci = nullptr;

signals:
    // "bbEsci": the dialog shows its parameters again.
    void closeRequested();

private:
    QString chosenScope() const;

    AddressTree *m_tree;
};

} // namespace qdsend
