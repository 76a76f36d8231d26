// The recipient list of the send-fax and send-SMS dialogs: the list box "lbxDest" with the
// phonebook row index of each line, the typed recipient "eDestitem" with "sbNuovo" (add it) and
// "sbCancella" (remove the selected line), the pop-up "Cancella" and the Delete key. Lines come
// from the address tree by drag and drop, by its Enter key or by the "Aggiungi" button.
#pragma once

#include "recipients.h"

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;
class QDUiServices;

namespace qdsend {

class AddressTree;

class RecipientList : public QWidget
{
    Q_OBJECT

public:
    // The list holds at most this many recipients; more are refused with TooManyMessage.
    static constexpr int MaxRecipients = 1000;
    static inline const QString TooManyMessage =
        QStringLiteral("L'elenco dei destinatari è pieno: al massimo 1000 destinatari");

    explicit RecipientList(QDUiServices &ui, QWidget *parent = nullptr);

    // The tree whose nodes are taken (drops, its Enter key, "Aggiungi"). Drops from anything
    // else are refused.
    void setAddressTree(AddressTree *tree);

    QList<Recipient> recipients() const { return m_lines; }
    int count() const { return int(m_lines.size()); }

    // Adds the lines at the end; refused whole, with TooManyMessage, when they would make the
    // list longer than MaxRecipients. False when refused.
    bool add(const QList<Recipient> &lines);
    // Adds what the tree's node stands for.
    bool addNode(QTreeWidgetItem *item);
    // Removes the selected line and its row index; nothing without a selection.
    void removeSelected();
    void clear();

    QListWidget *listBox() const { return m_list; }
    // Puts a dialog's own button (its address book switch) beside "Aggiungi".
    void addButton(QWidget *button);

signals:
    // The lines changed: the dialogs apply their enabling rules.
    void changed();

private:
    QDUiServices &m_ui;
    AddressTree *m_tree = nullptr;
    QList<Recipient> m_lines;   // beside the list box's lines, one per line
    QListWidget *m_list;
    QLineEdit *m_entry;
    QToolButton *m_new;
    QToolButton *m_remove;
    QPushButton *m_addNode;
    QHBoxLayout *m_buttons;
};

} // namespace qdsend
