/*
 * Moves lookup results into combo boxes and trees, then reports a failed lookup through the UI
 * services after showing whatever was read. The focus-leave check of combo boxes is built on
 * ComboCheck.
 */
#include "lookupwidgets.h"

#include "combocheck.h"
#include "combotext.h"
#include "uiservices.h"

#include <QComboBox>
#include <QDebug>
#include <QTreeWidget>

namespace qdwidgets {

namespace {

void addNodes(QTreeWidgetItem *parent, const QList<qddb::TreeNode> &nodes)
{
    // Recursive: each node's children go under its own item, to any depth.
    for (const qddb::TreeNode &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, {node.text});
        addNodes(item, node.children);
    }
}

} // namespace

void ShowDatabaseError(const QString &message, const QString &detail, QWidget *parent, QDUiServices &ui)
{
    qWarning().noquote() << message << "-" << detail;
    ui.ShowMessage(parent, message);
}

void FillCombo(QComboBox *combo, const qddb::LookupList &list, QDUiServices &ui)
{
    combo->clear();
    combo->addItems(list.items);
    // Index -1 leaves the filled combo box showing no item, so the window sets the value itself.
    combo->setCurrentIndex(-1);
    if (list.failed())
        ShowDatabaseError(list.message, list.detail, combo->window(), ui);
}

void FillTree(QTreeWidget *tree, const qddb::LookupTree &lookup, QDUiServices &ui)
{
    tree->clear();
    for (const qddb::TreeNode &root : lookup.roots) {
        auto *item = new QTreeWidgetItem(tree, {root.text});
        addNodes(item, root.children);
    }
    if (lookup.failed())
        ShowDatabaseError(lookup.message, lookup.detail, tree->window(), ui);
}

bool IsComboTextValid(const QComboBox *combo)
{
    QStringList items;
    // The items are copied into a plain list so that the validity rule stays in
    // qddb::IsComboTextValid.
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return qddb::IsComboTextValid(items, combo->currentText());
}

void InstallComboCheck(QComboBox *combo, QDUiServices &ui)
{
    InstallComboCheck(combo, combo, ui);
}

void InstallComboCheck(QComboBox *left, QComboBox *checked, QDUiServices &ui)
{
    // The ComboCheck becomes a child of left and is deleted with it. The lambda tests checked, but
    // shows the message over the window of box, the combo box that lost focus.
    new ComboCheck(left, [&ui, checked](QComboBox *box) {
        if (IsComboTextValid(checked))
            return true;
        ui.ShowMessage(box->window(), InvalidComboMessage);
        return false;
    });
}

} // namespace qdwidgets
