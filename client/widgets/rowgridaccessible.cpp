/*
 * Gives Qt's accessibility a table for each RowGridView. The factory, installed once, makes a
 * GridTable over the view; the GridTable answers counts, selection and lookups from the view's
 * model, header and selection model. GridCell objects hold only a view pointer, a row and a model
 * column; GridTable makes them in cell(), registers them with QAccessible, keeps their ids by
 * place and deletes them all on a model change event or in its destructor. Readers count columns
 * among the shown ones (positions in shownColumns), while each GridCell keeps the model column.
 */
#include "rowgridaccessible.h"

#include "rowgridview.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

namespace qdwidgets {

namespace {

// The model's columns in the order they are shown, hidden ones left out.
QList<int> shownColumns(const RowGridView &view)
{
    // The header is walked in visual order, so columns the user dragged come out in their new
    // order. Example: model columns 0, 1, 2 with 2 dragged to the front and 1 hidden give [2, 0].
    const QHeaderView *titles = view.horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (!titles->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

int modelRows(const RowGridView &view)
{
    return view.model() ? view.model()->rowCount(view.rootIndex()) : 0;
}

// The view's registered accessible interface (a GridTable when the factory made it), or null once
// the view is gone.
QAccessibleInterface *tableOf(RowGridView *view)
{
    return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
}

// One cell of the grid, or (row -1) the title of a column. It holds only its place, so what it
// reads is always the model's current content there.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // A row of -1 marks the column title. m_view is a QPointer, so after the view is deleted it
    // reads null and isValid() turns false.
    GridCell(RowGridView *view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    bool isHeader() const { return m_row < 0; }
    int modelColumn() const { return m_column; }
    QModelIndex modelIndex() const
    {
        return m_view && m_view->model() ? m_view->model()->index(m_row, m_column, m_view->rootIndex())
                                         : QModelIndex();
    }

    // A cell can outlive rows or columns that were removed, until the table drops its cells, so
    // every read checks first that the column and (for body cells) the row still exist under the
    // root.
    bool isValid() const override
    {
        if (!m_view || !m_view->model() || m_column >= m_view->model()->columnCount(m_view->rootIndex()))
            return false;
        return isHeader() || m_row < modelRows(*m_view);
    }
    // A cell is not a QObject; its window comes from the table.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *table = tableOf(m_view);
        return table ? table->window() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return tableOf(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

    // Body cells give the same text for Name and Value, preferring the accessible text role.
    // Titles give their header text only as Name; their Value is empty.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        if (isHeader())
            return t == QAccessible::Name
                       ? m_view->model()->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString()
                       : QString();
        const QModelIndex index = modelIndex();
        const QVariant spoken = index.data(Qt::AccessibleTextRole);
        return spoken.isValid() ? spoken.toString() : index.data(Qt::DisplayRole).toString();
    }

    // Accessibility wants screen coordinates, so the viewport-local rect is mapped to global. A
    // title's x comes from sectionViewportPosition, which already subtracts the horizontal scroll.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (isHeader()) {
            const QHeaderView *titles = m_view->horizontalHeader();
            const QRect local(titles->sectionViewportPosition(m_column), 0, titles->sectionSize(m_column),
                              titles->height());
            return QRect(titles->viewport()->mapToGlobal(local.topLeft()), local.size());
        }
        const QRect local = m_view->visualRect(modelIndex());
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    // Titles report an empty state. A body cell is invisible when its rect misses the viewport,
    // e.g. a row scrolled above the first one shown. focused compares only the current index's
    // row.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid() || isHeader())
            return s;
        const QRect shown = m_view->visualRect(modelIndex());
        s.invisible = !shown.intersects(m_view->viewport()->rect());
        s.selectable = m_view->selectionMode() != QAbstractItemView::NoSelection;
        s.multiSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection
                            || m_view->selectionMode() == QAbstractItemView::MultiSelection;
        s.selected = isSelected();
        s.focusable = true;
        s.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        return s;
    }

    // Only body cells expose the table-cell interface; titles answer null.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface && !isHeader()
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        const QItemSelectionModel *selection = m_view ? m_view->selectionModel() : nullptr;
        return selection && isValid() && !isHeader() && selection->isSelected(modelIndex());
    }
    // child(i) for i below the shown column count is the title of shown column i, so columnIndex()
    // picks the title directly. For a hidden column columnIndex() is -1, child(-1) is null and the
    // list is empty.
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *table = tableOf(m_view);
        QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
        QAccessibleInterface *title = cells ? table->child(columnIndex()) : nullptr;
        return title ? QList<QAccessibleInterface *>{title} : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // The position among shown columns. Example: shown [2, 0] and model column 0 give 1; a hidden
    // column or a deleted view gives -1.
    int columnIndex() const override { return m_view ? int(shownColumns(*m_view).indexOf(m_column)) : -1; }
    // Titles answer -1.
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return tableOf(m_view); }

private:
    QPointer<RowGridView> m_view;
    int m_row;
    int m_column;   // the model's column
};

// The grid itself: children are the column titles, then the cells row by row.
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridTable(RowGridView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    // Deleting the cells here keeps registered cell interfaces from outliving their table.
    ~GridTable() override { dropCells(); }

    RowGridView *view() const { return static_cast<RowGridView *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // One row of titles plus the data rows, times the shown columns: 3 rows and 2 shown columns
    // give 8 children.
    int childCount() const override { return (rowCount() + 1) * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        if (index < columns)
            return cell(-1, shownColumns(*view()).at(index));
        // Example with 2 shown columns: index 5 is data row 5/2-1 = 2, shown column 5%2 = 1.
        return cellAt(index / columns - 1, index % columns);
    }
    // The inverse of child(). Only cells whose parent is this table count, and a cell in a
    // now-hidden column gives -1. Example with 2 shown columns: row 1, model column at shown
    // position 1 gives (1+1)*2+1 = 5.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *c = dynamic_cast<const GridCell *>(child);
        const int column = c && c->parent() == this ? int(shownColumns(*view()).indexOf(c->modelColumn())) : -1;
        if (column < 0)
            return -1;
        return c->isHeader() ? column : (c->rowIndex() + 1) * columnCount() + column;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        // indexAt() yields a model column, which cell() takes as is. Points outside any cell, such
        // as on the titles, fall to the base class.
        const QModelIndex index = view()->indexAt(local);
        if (index.isValid())
            return cell(index.row(), index.column());
        return QAccessibleWidget::childAt(x, y);
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Takes a position among shown columns and turns it into the model column the cell keeps.
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const QList<int> columns = shownColumns(*view());
        if (row < 0 || row >= rowCount() || column < 0 || column >= columns.size())
            return nullptr;
        return cell(row, columns.at(column));
    }
    int columnCount() const override { return int(shownColumns(*view()).size()); }
    int rowCount() const override { return modelRows(*view()); }
    QString columnDescription(int column) const override
    {
        const QList<int> columns = shownColumns(*view());
        return column >= 0 && column < columns.size() && view()->model()
                   ? view()->model()->headerData(columns.at(column), Qt::Horizontal).toString()
                   : QString();
    }
    QString rowDescription(int) const override { return {}; }

    // Merges all selection ranges into one sorted list of row numbers, each only once.
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (const QItemSelectionModel *selection = view()->selectionModel()) {
            for (const QItemSelectionRange &range : selection->selection())
                for (int row = range.top(); row <= range.bottom(); ++row)
                    if (!rows.contains(row))
                        rows << row;
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    // Each selected row contributes a cell for every shown column, matching selectedCellCount().
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const int columns = columnCount();
        for (int row : selectedRows())
            for (int column = 0; column < columns; ++column)
                cells << cellAt(row, column);
        return cells;
    }
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    bool isRowSelected(int row) const override
    {
        const QItemSelectionModel *selection = view()->selectionModel();
        // QItemSelectionModel::isRowSelected is true only when every column of that row under the
        // root is selected.
        return selection && view()->model() && selection->isRowSelected(row, view()->rootIndex());
    }
    bool selectRow(int row) override { return selectRows(row, QItemSelectionModel::Select); }
    bool unselectRow(int row) override { return selectRows(row, QItemSelectionModel::Deselect); }
    // The grid selects whole rows only.
    QList<int> selectedColumns() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    bool isColumnSelected(int) const override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent *) override { dropCells(); }

private:
    // Fails for a row out of range or a view with NoSelection. In SingleSelection, Select becomes
    // ClearAndSelect so only the new row stays selected; the Rows flag widens the column-0 index
    // to the whole row.
    bool selectRows(int row, QItemSelectionModel::SelectionFlags how)
    {
        QItemSelectionModel *selection = view()->selectionModel();
        if (!selection || row < 0 || row >= rowCount() || view()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        const bool single = view()->selectionMode() == QAbstractItemView::SingleSelection;
        if (single && how == QItemSelectionModel::Select)
            how = QItemSelectionModel::ClearAndSelect;
        selection->select(view()->model()->index(row, 0, view()->rootIndex()), how | QItemSelectionModel::Rows);
        return true;
    }

    // The cell at a row (-1: the title) of a model column, made on first request and kept
    // until the model changes shape.
    QAccessibleInterface *cell(int row, int column) const
    {
        // Example: the title of column 3 keys as 3; row 0, column 3 keys as 65539.
        const qint64 key = (qint64(row) + 1) * 65536 + column;
        if (const auto found = m_cells.constFind(key); found != m_cells.constEnd()) {
            // An id whose interface is gone answers null, and a fresh cell then replaces the
            // entry.
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*found))
                return known;
        }
        auto *made = new GridCell(view(), row, column);
        // Once registered, the cell is freed only through deleteAccessibleInterface in
        // dropCells().
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    void dropCells()
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    // Mutable because the const lookups create cells on demand.
    mutable QHash<qint64, QAccessible::Id> m_cells;
};

// Qt offers each object to its factories; anything but a RowGridView widget gets null, leaving it
// to Qt's own factories. The class name argument is unused.
QAccessibleInterface *gridFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<RowGridView *>(object);
    return view && view->isWidgetType() ? new GridTable(view) : nullptr;
}

} // namespace

void installRowGridAccessibility()
{
    // A function-local static is initialised on the first call only, and C++ makes that happen
    // once even across threads.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace qdwidgets
