/*
 * Builds the recipient list widget: a list box that accepts only drops carrying a node of the
 * attached address tree, a line edit with add and remove tool buttons, and an "Aggiungi" button
 * for the tree's current node. Lines are added by typing, by dropping, by the tree's addRequested
 * signal or by "Aggiungi", and each of these ends in add. add keeps m_lines and the list box rows
 * in step, one Recipient per row, and refuses a batch that would pass MaxRecipients. The list box
 * reaches its owner only through the three callbacks set in the constructor.
 */
#include "recipientlist.h"

#include "addresstree.h"
#include "uiservices.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace qdsend {

namespace {

// The list box: takes drops only from the address tree it is given.
class DropList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    // Each callback is checked before it is called, so one left unset does nothing.
    std::function<AddressTree *()> tree;
    std::function<void(QTreeWidgetItem *)> onDrop;
    std::function<void()> onDelete;

protected:
    // The node of a drop: only the data of our own address tree names one (it carries the
    // tree's token).
    QTreeWidgetItem *dropped(const QDropEvent *event) const
    {
        // Without a tree, or when itemFromMime finds no node in the data, the result is null and
        // the drag is refused.
        AddressTree *from = tree ? tree() : nullptr;
        return from ? from->itemFromMime(event->mimeData()) : nullptr;
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Delete goes to the owner only when a callback is set; every other key keeps the list
        // box's own handling.
        if (event->key() == Qt::Key_Delete && onDelete) {
            onDelete();
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
    // Both enter and move run this check, so the cursor offers a copy only over drags whose data
    // names a tree node.
    void acceptIfOurs(QDropEvent *event) const
    {
        if (dropped(event)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    void dragEnterEvent(QDragEnterEvent *event) override { acceptIfOurs(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { acceptIfOurs(event); }
    void dropEvent(QDropEvent *event) override
    {
        // The data is checked again at the drop itself; a drop the tree does not recognise adds
        // nothing.
        QTreeWidgetItem *item = dropped(event);
        if (!item) {
            event->ignore();
            return;
        }
        // The drop is accepted as a copy before onDrop runs.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        if (onDrop)
            onDrop(item);
    }
};

// The tool buttons start disabled: the add button waits for typed text and the remove button waits
// for a selection.
QToolButton *toolButton(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setEnabled(false);
    return button;
}

} // namespace

RecipientList::RecipientList(QDUiServices &ui, QWidget *parent) : QWidget(parent), m_ui(ui)
{
    auto *list = new DropList(this);
    // The lambda reads m_tree at each drag, so a tree given later by setAddressTree is used
    // without touching the list box.
    list->tree = [this] { return m_tree; };
    list->onDrop = [this](QTreeWidgetItem *item) { addNode(item); };
    list->onDelete = [this] { removeSelected(); };
    m_list = list;
    m_list->setObjectName(QStringLiteral("lbxDest"));
    m_list->setAccessibleName(QStringLiteral("Destinatari"));
    // removeSelected takes only the first selected row, so at most one row may be selected.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAcceptDrops(true);
    // DropOnly keeps rows from being dragged out or reordered, which would let the rows drift from
    // m_lines.
    m_list->setDragDropMode(QAbstractItemView::DropOnly);
    m_list->setMinimumSize(150, 60);

    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("eDestitem"));
    m_entry->setAccessibleName(QStringLiteral("Nuovo destinatario"));
    m_new = toolButton(QStringLiteral("sbNuovo"), QStringLiteral("+"), QStringLiteral("Aggiungi all'elenco"), this);
    m_remove =
        toolButton(QStringLiteral("sbCancella"), QStringLiteral("-"), QStringLiteral("Cancella dall'elenco"), this);
    m_addNode = new QPushButton(QStringLiteral("&Aggiungi"), this);
    m_addNode->setObjectName(QStringLiteral("bbAggiungi"));
    m_addNode->setToolTip(QStringLiteral("Aggiunge all'elenco l'elemento scelto in rubrica (come trascinarlo)"));
    m_addNode->setAutoDefault(false);
    m_addNode->setEnabled(false);

    // The pop-up and the Delete key.
    auto *remove = new QAction(QStringLiteral("Cancella"), m_list);
    remove->setObjectName(QStringLiteral("miCancella"));
    m_list->addAction(remove);
    // With ActionsContextMenu the right-click pop-up lists the list box's actions, which here is
    // only "Cancella".
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(m_entry, 1);
    entryRow->addWidget(m_new);
    entryRow->addWidget(m_remove);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addLayout(entryRow);
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_addNode);
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);

    connect(m_entry, &QLineEdit::textChanged, this, [this](const QString &text) { m_new->setEnabled(!text.isEmpty()); });
    // A disabled button ignores click(), so Enter in an empty field adds nothing.
    connect(m_entry, &QLineEdit::returnPressed, m_new, &QToolButton::click);
    connect(m_new, &QToolButton::clicked, this, [this] {
        if (m_entry->text().isEmpty())
            return;
        // A typed recipient has index 0. The field is cleared only when add accepts the line, so a
        // refused entry stays in the field.
        if (add({Recipient{m_entry->text(), 0}}))
            m_entry->clear();
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_remove, &QToolButton::clicked, this, &RecipientList::removeSelected);
    connect(remove, &QAction::triggered, this, &RecipientList::removeSelected);
    connect(m_addNode, &QPushButton::clicked, this, [this] {
        // addNode returns false when the tree has no current item.
        if (m_tree)
            addNode(m_tree->currentItem());
    });
}

void RecipientList::addButton(QWidget *button)
{
    // Inserting at position 0 puts the dialog's button before "Aggiungi" and the stretch.
    m_buttons->insertWidget(0, button);
}

void RecipientList::setAddressTree(AddressTree *tree)
{
    // Every connection from the old tree to this object is dropped, so the old tree's addRequested
    // adds nothing here once it is replaced.
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    m_tree = tree;
    m_addNode->setEnabled(tree != nullptr);
    if (tree)
        connect(tree, &AddressTree::addRequested, this, &RecipientList::addNode);
}

bool RecipientList::add(const QList<Recipient> &lines)
{
    // An empty batch counts as accepted, changes nothing and emits no changed signal.
    if (lines.isEmpty())
        return true;
    // The whole batch is checked at once. With 990 lines, a node giving 11 recipients is refused
    // entirely rather than cut to 10.
    if (m_lines.size() + lines.size() > MaxRecipients) {
        m_ui.ShowMessage(this, TooManyMessage);
        return false;
    }
    QStringList texts;
    for (const Recipient &line : lines)
        texts << line.text;
    m_list->addItems(texts);
    m_lines += lines;
    emit changed();
    return true;
}

bool RecipientList::addNode(QTreeWidgetItem *item)
{
    if (!m_tree || !item)
        return false;
    return add(m_tree->recipientsOf(item));
}

void RecipientList::removeSelected()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // The list box and m_lines share row numbers, so removing the same row from both keeps them
    // aligned. takeItem hands the item over, which is why it is deleted.
    const int row = m_list->row(selected.first());
    delete m_list->takeItem(row);
    m_lines.removeAt(row);
    m_list->clearSelection();
    m_remove->setEnabled(false);
    emit changed();
}

void RecipientList::clear()
{
    // Both stores are emptied together, and changed is emitted even when the list was already
    // empty.
    m_list->clear();
    m_lines.clear();
    m_remove->setEnabled(false);
    emit changed();
}

} // namespace qdsend
