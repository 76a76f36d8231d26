// The rows of one administration table in a grid, with the bar of buttons that show, add, delete
// and read the rows again (and print them when the table can be printed). A list window holds one
// panel, or one per tab when a table is shown in two parts (pre- and post-patterns, fax and SMS
// dial-out properties). What a row opens is the common edit window unless the table has its own.
#pragma once

#include "tabledescriptor.h"
#include "tablepagemodel.h"
#include "tfmtableedit.h"

#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QToolButton;
namespace qdwidgets { class RowGridView; }

namespace qdadmin {

class TableListPanel : public QWidget
{
    Q_OBJECT

public:
    using EditFactory = std::function<std::unique_ptr<TableEditWindow>(QWidget *parent)>;
    using DeleteRow = std::function<bool(const QVariantList &key, QString *error)>;

    // `suffix` follows the buttons' names when a window has several panels ("Before").
    TableListPanel(TDmDB &dm, const TableDescriptor &table, const QString &suffix = QString(),
                   QWidget *parent = nullptr);

    // The window a row opens; the common edit window of the table when not set.
    void SetEditFactory(EditFactory factory) { m_factory = std::move(factory); }
    // How a row is deleted; the row of the table with that key when not set.
    void SetDeleteRow(DeleteRow remove) { m_delete = std::move(remove); }
    // Runs before the window for a new row is made (a head saved before its first row).
    void SetBeforeNew(std::function<void()> before) { m_beforeNew = std::move(before); }
    // New values for the marks of the table's fixed condition; the next Refresh reads with them.
    void SetConditionValues(const QVariantList &values);

    const TableDescriptor &Table() const { return m_table; }
    TablePageModel *Model() const { return m_model; }
    qdwidgets::RowGridView *Grid() const { return m_grid; }
    QToolButton *Button(const QString &name) const;
    // The key of the grid's current row; empty when there is none.
    QVariantList CurrentKey() const;

    // Reads the rows again; on a database error the window's message, and the grid stays empty.
    void Refresh();
    // The buttons' actions.
    void ShowCurrent();
    void NewRow();
    void DeleteCurrent();

signals:
    // A row was shown, added or deleted: the window reads its lists again.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<TableEditWindow> makeEdit();

    TDmDB &m_dm;
    TableDescriptor m_table;
    TablePageModel *m_model = nullptr;
    qdwidgets::RowGridView *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    EditFactory m_factory;
    DeleteRow m_delete;
    std::function<void()> m_beforeNew;
};

} // namespace qdadmin
