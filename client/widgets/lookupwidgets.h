// Lookup lists into widgets: combo boxes and trees filled from the lookup queries of the
// database layer (lookups.h), and the check of a combo box's value when the focus leaves it.
#pragma once

#include "lookupresult.h"

#include <QString>

class QComboBox;
class QDUiServices;
class QTreeWidget;
class QWidget;

namespace qdwidgets {

inline const QString InvalidComboMessage = QStringLiteral("Valore non corretto. Scegli dall'elenco");

// A database failure: the user's message in a message box, the driver's text on stderr.
void ShowDatabaseError(const QString &message, const QString &detail, QWidget *parent, QDUiServices &ui);

// Clears the combo box, fills it in the list's order and leaves no item chosen (the window sets
// its value). When the list failed its message is shown through `ui` (the details go to stderr)
// and the items read before the error stay.
void FillCombo(QComboBox *combo, const qddb::LookupList &list, QDUiServices &ui);
// The same for a tree: cleared, then filled (collapsed).
void FillTree(QTreeWidget *tree, const qddb::LookupTree &lookup, QDUiServices &ui);

// True when the combo box's text is one of its items, or empty with at least one item.
bool IsComboTextValid(const QComboBox *combo);
// Checks the combo box each time the focus leaves it for another control of the window: when its
// text is not valid, "Valore non corretto. Scegli dall'elenco" is shown and the focus goes back
// to it.
void InstallComboCheck(QComboBox *combo, QDUiServices &ui);
// The same check of `checked` each time the focus leaves `left` (windows whose combo boxes share
// one check); the focus goes back to `left`.
void InstallComboCheck(QComboBox *left, QComboBox *checked, QDUiServices &ui);

} // namespace qdwidgets
