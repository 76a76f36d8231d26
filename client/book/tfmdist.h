// The distribution list form: a list's name, scope, owner and description, its members, and the
// phonebook tree from which members are added, by dragging a contact or a number onto the
// members or with "Aggiungi". New ("I"), existing ("M"), or shown as the subject of a delete
// question ("C").
//
// A new list is written when its first member is added (members need their list) or on OK,
// whichever comes first; from then on its name and scope are fixed. "Annulla" on a new list
// deletes what the form wrote, so no members stay behind without their list.
#pragma once

#include "distlists.h"

#include <QDialog>

class QLineEdit;
class QMenu;
class QRadioButton;
class QTableWidget;
class TDmDB;

namespace qdbook {

class DistTree;

class TfmDist : public QDialog
{
    Q_OBJECT

public:
    static inline const QString MissingNameMessage = QStringLiteral("Nome lista mancante");

    explicit TfmDist(TDmDB &dm, QWidget *parent = nullptr);

    // A new list (mode "I").
    void SetNew();
    // An existing list in mode "M" or "C"; false (message shown) when it cannot be read or is
    // not the user's.
    bool SetList(const qddb::OwnedKey &key, const QString &mode = QStringLiteral("M"));

    QString Mode() const { return m_mode; }
    qddb::OwnedKey Key() const;
    QTableWidget *Members() const { return m_members; }
    DistTree *Tree() const { return m_tree; }
    // The row indexes of the members, in the grid's order.
    const QList<qlonglong> &MemberIndexes() const { return m_indexes; }

    // Adds the numbers to the list (a new list is written first); each refused number says why.
    void AddMembers(const QList<qlonglong> &indexes);
    // Reads the members' grid again.
    void LoadMembers();

    void reject() override;

signals:
    void modeChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setMode(const QString &mode);
    void scopeChosen(const QString &scope);
    void showStored(const qddb::DistHead &head);
    bool writeNewList();
    void removeMember();
    void okClicked();

    TDmDB &m_dm;
    QString m_mode = QStringLiteral("I");
    QString m_scope = QStringLiteral("A");
    QString m_treeScope;
    bool m_writtenHere = false;   // a new list this form has written
    QLineEdit *m_name;
    QLineEdit *m_owner;
    QLineEdit *m_descr;
    QList<QRadioButton *> m_scopes;
    QList<QRadioButton *> m_treeScopes;
    QTableWidget *m_members;
    QList<qlonglong> m_indexes;
    DistTree *m_tree;
    QMenu *m_menu;
};

} // namespace qdbook
