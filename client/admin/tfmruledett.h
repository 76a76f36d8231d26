// A routing rule: its name and description, and the list of its operations, each opened in the
// operation window. A new rule is stored the first time an operation is added to it (or on OK);
// from then on the window edits the stored rule.
#pragma once

#include "tablelistpanel.h"
#include "tfmtableedit.h"

class QLineEdit;

namespace qdadmin {

class TfmRuleDett : public TableEditWindow
{
    Q_OBJECT

public:
    explicit TfmRuleDett(TDmDB &dm, QWidget *parent = nullptr);

    // Modify: the key is the rule's name.
    bool Open(EditMode mode, const QVariantList &key) override;
    EditMode Mode() const { return m_mode; }
    // The rule whose operations are listed.
    QString CurrentRule() const { return m_rule; }

    // Stores the name and description: a new rule is inserted, a stored one gets its description.
    // The window then edits a stored rule.
    void SaveHead();
    // Reads the rule's operations again.
    void LoadOperations();

    QLineEdit *dbeRegola = nullptr;
    QLineEdit *dbeDesc = nullptr;
    TableListPanel *Operations = nullptr;   // its grid is DBGrid1
    QPushButton *bbOK = nullptr;
    QPushButton *bbAnnulla = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lockName();
    void ok();

    TDmDB &m_dm;
    EditMode m_mode = EditMode::Insert;
    QString m_rule;
    bool m_shown = false;
};

// The operations of one rule as the rule window lists them.
TableDescriptor RuleRowsTable();

} // namespace qdadmin
