/*
 * Keeps the recipients for a copy or a transfer as a list of user names. Names come from one
 * source tree, by a drop from it or through addUsers. Selected names are removed by the Delete key
 * or the "Cancella" menu entry. UsersOfNode turns a tree node into names according to its depth.
 * Every change that adds or removes a name emits usersChanged.
 */
#include "userdroplist.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

namespace qddetail {

namespace {

int depth(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++level;
    return level;
}

} // namespace

// Depth 0 collects each department's users, depth 1 its children's texts, and any deeper node
// gives itself. With a root holding A (u1, u2) and B (u2, u3), the result is u1, u2, u2, u3, and
// addUsers then keeps u2 once.
QStringList UsersOfNode(const QTreeWidgetItem *node)
{
    QStringList users;
    if (!node)
        return users;
    switch (depth(node)) {
    case 0:     // "REPARTI": everybody
        for (int d = 0; d < node->childCount(); ++d)
            users << UsersOfNode(node->child(d));
        break;
    case 1:     // a department
        for (int u = 0; u < node->childCount(); ++u)
            users << node->child(u)->text(0);
        break;
    default:    // a user
        users << node->text(0);
        break;
    }
    return users;
}

UserDropList::UserDropList(QTreeWidget *source, QWidget *parent)
    : QListWidget(parent), m_source(source), m_menu(new QMenu(this))
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *remove = m_menu->addAction(QStringLiteral("Cancella"));
    remove->setObjectName(QStringLiteral("Cancella1"));
    connect(remove, &QAction::triggered, this, &UserDropList::removeSelected);
}

void UserDropList::addUsers(const QStringList &users)
{
    // present is taken before the loop, so a name repeated within users is caught by findItems
    // once its first copy has been added.
    const QStringList present = this->users();
    bool added = false;
    for (const QString &user : users) {
        if (user.isEmpty() || present.contains(user) || !findItems(user, Qt::MatchExactly).isEmpty())
            continue;
        addItem(user);
        added = true;
    }
    if (added)
        emit usersChanged();
}

QStringList UserDropList::users() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void UserDropList::removeSelected()
{
    const QList<QListWidgetItem *> chosen = selectedItems();
    if (chosen.isEmpty())
        return;
    qDeleteAll(chosen);
    emit usersChanged();
}

void UserDropList::dragEnterEvent(QDragEnterEvent *event)
{
    // dragMoveEvent accepts the same source too, or Qt refuses the drop.
    if (event->source() == m_source)
        event->acceptProposedAction();
    else
        event->ignore();
}

void UserDropList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == m_source)
        event->acceptProposedAction();
    else
        event->ignore();
}

void UserDropList::dropEvent(QDropEvent *event)
{
    if (event->source() != m_source) {
        event->ignore();
        return;
    }
    // The names come from the source tree's current item, not from the drag's data.
    addUsers(UsersOfNode(m_source->currentItem()));
    event->acceptProposedAction();
}

void UserDropList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        removeSelected();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void UserDropList::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->popup(event->globalPos());
}

} // namespace qddetail
