// The data module's lookup services on widgets: combo boxes and trees filled from the lookup
// queries, single looked-up values, and the check of a combo box's value.
#include "dmdb.h"

#include "combocheck.h"
#include "combotext.h"

#include <QComboBox>
#include <QDebug>
#include <QTreeWidget>

// Logs the message with its detail as a warning, but shows the user only the message, over the
// given parent.
void TDmDB::showLookupError(const QString &message, const QString &detail, QWidget *parent)
{
    qWarning().noquote() << message << "-" << detail;
    m_ui.ShowMessage(parent, message);
}

// Items are replaced, not appended, and the current index is set to -1 so that no item starts
// selected. Whatever items the lookup holds are added before a failure is reported over the
// combo's top-level window.
void TDmDB::fillCombo(QComboBox *combo, const qddb::LookupList &list)
{
    combo->clear();
    combo->addItems(list.items);
    combo->setCurrentIndex(-1);
    if (list.failed())
        showLookupError(list.message, list.detail, combo->window());
}

// Groups, users, books and distribution lists are read within the user's Scope(); the other
// lookups here take no scope.
void TDmDB::LoadGroups(QComboBox *combo, bool all)
{
    fillCombo(combo, qddb::LoadGroups(ODBCqdmx, Scope(), all));
}

void TDmDB::LoadRules(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadRules(ODBCqdmx));
}

void TDmDB::LoadTimeTypes(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadTimeTypes(ODBCqdmx));
}

void TDmDB::LoadDocTypes(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadDocTypes(ODBCqdmx));
}

void TDmDB::LoadDialTypes(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadDialTypes(ODBCqdmx));
}

void TDmDB::LoadUsers(QComboBox *combo, bool all)
{
    fillCombo(combo, qddb::LoadUsers(ODBCqdmx, Scope(), all));
}

void TDmDB::LoadPrinters(QComboBox *combo, bool all)
{
    fillCombo(combo, qddb::LoadPrinters(ODBCqdmx, all));
}

void TDmDB::LoadCoverFileTypes(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadCoverFileTypes(ODBCqdmx));
}

void TDmDB::LoadOperationTypes(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadOperationTypes(ODBCqdmx));
}

void TDmDB::LoadRemoteServers(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadRemoteServers(ODBCqdmx));
}

void TDmDB::LoadCovers(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadCovers(ODBCqdmx));
}

void TDmDB::LoadBackgrounds(QComboBox *combo)
{
    fillCombo(combo, qddb::LoadBackgrounds(ODBCqdmx));
}

void TDmDB::LoadLines(QComboBox *combo, const QString &direction)
{
    fillCombo(combo, qddb::LoadLines(ODBCqdmx, direction));
}

// The scope argument is passed on beside the user's own Scope(), not in its place.
void TDmDB::LoadBooks(QComboBox *combo, bool withOwner, const QString &scope)
{
    fillCombo(combo, qddb::LoadBooks(ODBCqdmx, Scope(), withOwner, scope));
}

void TDmDB::LoadDistribLists(QComboBox *combo, bool withOwner, const QString &scope)
{
    fillCombo(combo, qddb::LoadDistribLists(ODBCqdmx, Scope(), withOwner, scope));
}

// ---- Single values --------------------------------------------------------------------------

namespace {

// On failure the message is logged and shown without a parent window. result.value is still
// returned, so callers get whatever value the failed lookup holds.
template <typename T>
T valueOf(TDmDB &dm, const qddb::LookupValue<T> &result)
{
    if (result.failed()) {
        qWarning().noquote() << result.message << "-" << result.detail;
        dm.Ui().ShowMessage(nullptr, result.message);
    }
    return result.value;
}

} // namespace

QString TDmDB::GetOperationTypeText(const QString &code)
{
    return valueOf(*this, qddb::GetOperationTypeText(ODBCqdmx, code));
}

int TDmDB::NextRuleRow(const QString &rule)
{
    return valueOf(*this, qddb::NextRuleRow(ODBCqdmx, rule));
}

bool TDmDB::CoverExists(const QString &name)
{
    return valueOf(*this, qddb::CoverExists(ODBCqdmx, name));
}

qlonglong TDmDB::FindBookRowIndex(const QString &name, const QString &tyown, const QString &owner,
                                  const QString &faxnum)
{
    return valueOf(*this, qddb::FindBookRowIndex(ODBCqdmx, name, tyown, owner, faxnum));
}

// ---- Trees ----------------------------------------------------------------------------------

namespace {

// Adds each node under parent and recurses into its children, so the tree takes the lookup's full
// depth.
void addNodes(QTreeWidgetItem *parent, const QList<qddb::TreeNode> &nodes)
{
    for (const qddb::TreeNode &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, {node.text});
        addNodes(item, node.children);
    }
}

// Clears the tree, then adds each root as a top-level item with its subtree.
void fillTree(QTreeWidget *tree, const qddb::LookupTree &lookup)
{
    tree->clear();
    for (const qddb::TreeNode &root : lookup.roots) {
        auto *item = new QTreeWidgetItem(tree, {root.text});
        addNodes(item, root.children);
    }
}

} // namespace

void TDmDB::FillBookTree(QTreeWidget *tree, bool all)
{
    const qddb::LookupTree lookup = qddb::FillBookTree(ODBCqdmx, Scope(), all);
    // The tree is filled before a failure is reported, as with the combo boxes.
    fillTree(tree, lookup);
    if (lookup.failed())
        showLookupError(lookup.message, lookup.detail, tree->window());
}

void TDmDB::FillDepartmentTree(QTreeWidget *tree)
{
    const qddb::LookupTree lookup = qddb::FillDepartmentTree(ODBCqdmx);
    fillTree(tree, lookup);
    if (lookup.failed())
        showLookupError(lookup.message, lookup.detail, tree->window());
}

// ---- Combo box values -----------------------------------------------------------------------

bool TDmDB::IsComboTextValid(const QComboBox *combo)
{
    // Gathers every item text so that qddb::IsComboTextValid can compare the current text, typed
    // or chosen, against the list.
    QStringList items;
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return qddb::IsComboTextValid(items, combo->currentText());
}

void TDmDB::InstallComboCheck(QComboBox *combo)
{
    // The lambda keeps this data module's pointer, so the module must exist whenever the check
    // runs. It returns true for a valid text; otherwise it shows InvalidComboMessage over the
    // box's window and returns false.
    new ComboCheck(combo, [this](QComboBox *box) {
        if (IsComboTextValid(box))
            return true;
        m_ui.ShowMessage(box->window(), InvalidComboMessage);
        return false;
    });
}
