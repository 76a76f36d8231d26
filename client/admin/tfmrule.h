// One operation of a routing rule: its type, the events it fires on, and either a command with
// its parameters (type "IS") or a list of users (types "MM", "MA", "ML"), picked from the
// department tree by drag and drop or with "Aggiungi", plus the condition the server tests.
#pragma once

#include "tfmtableedit.h"

#include <QSqlRecord>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qdadmin {

class TfmRule : public TableEditWindow
{
    Q_OBJECT

public:
    // The type codes the window gives a meaning of its own.
    static inline const QString CommandType = QStringLiteral("IS");
    static bool IsUserListType(const QString &code);
    // What a node of the department tree carries while it is dragged: its texts from the root.
    static inline const QString NodeMimeType = QStringLiteral("application/x-qdmx-department-node");

    // An operation of `rule` (new operations are added to it).
    TfmRule(TDmDB &dm, const QString &rule, QWidget *parent = nullptr);

    // Modify: the key is the rule and the operation's number.
    bool Open(EditMode mode, const QVariantList &key) override;
    EditMode Mode() const { return m_mode; }

    // The type code in force: the first two characters of the chosen type.
    QString TypeCode() const { return m_typeCode; }
    // The users of a tree node join the list: every user for the root, a department's users, or
    // the user itself; a name already listed is not added again.
    void AddNode(const QTreeWidgetItem *node);
    // The node whose texts from the root are `path`; none when the tree has no such node.
    QTreeWidgetItem *NodeAt(const QStringList &path) const;
    QStringList Users() const;
    // OK: checks, writes, closes.
    void Save();

    QComboBox *cbTipo = nullptr;
    QCheckBox *cbxIN = nullptr;
    QCheckBox *cbxOUT = nullptr;
    QCheckBox *cbxSendOK = nullptr;
    QCheckBox *cbxSendKO = nullptr;
    QCheckBox *cbxSendRQ = nullptr;
    QCheckBox *cbxTrasfIN = nullptr;
    QCheckBox *cbxTrasfOUT = nullptr;
    QFrame *pnUtenti = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *bbAggiungi = nullptr;
    QPushButton *Button1 = nullptr;
    QFrame *pnComando = nullptr;
    QComboBox *cbPrinter = nullptr;
    QLineEdit *par1 = nullptr;
    QLineEdit *eCond = nullptr;
    QPushButton *bbOK = nullptr;
    QPushButton *bbAnnulla = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QCheckBox *> events() const;
    void fillAndShowRow();
    void applyType(const QString &code);
    void addUser(const QString &name);
    void deleteChosenUsers();
    bool write();

    TDmDB &m_dm;
    QString m_rule;
    EditMode m_mode = EditMode::Insert;
    int m_row = 0;
    QSqlRecord m_record;
    QString m_typeCode;
    bool m_shown = false;
};

} // namespace qdadmin
