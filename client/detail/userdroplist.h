// The list of users a fax is copied or transferred to: it takes drops from the department tree,
// keeps each user once, and removes its selected lines with the context menu "Cancella" or the
// Delete key.
#pragma once

#include <QListWidget>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace qddetail {

// The users a node of the department tree stands for: every user under the root, the users of a
// department, or the one user of a user node.
QStringList UsersOfNode(const QTreeWidgetItem *node);

class UserDropList : public QListWidget
{
    Q_OBJECT

public:
    // Drops are taken from `source` only.
    UserDropList(QTreeWidget *source, QWidget *parent = nullptr);

    // Adds the users not in the list yet, in their order.
    void addUsers(const QStringList &users);
    QStringList users() const;
    void removeSelected();

    QMenu *contextMenu() const { return m_menu; }

signals:
    void usersChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QTreeWidget *m_source;
    QMenu *m_menu;
};

} // namespace qddetail
