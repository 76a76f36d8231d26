// A grid of whole rows of one fixed height under a row of column titles, for lists that may hold
// millions of rows. QTableView keeps a vertical header with one entry per row, so a list of a
// million rows costs megabytes and a pause each time its count changes; this view keeps nothing
// per row: a row's place is its number times the row height, the vertical scroll bar counts rows,
// and only the rows on screen are asked for their data.
//
// Columns are sections of a horizontal QHeaderView (sizes, hiding, clicks), as in a table view.
// Selection, the current row, keys and mouse come from QAbstractItemView. A screen reader reads it
// as a table (rowgridaccessible.h).
#pragma once

#include <QAbstractItemView>

class QHeaderView;

namespace qdwidgets {

class RowGridView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit RowGridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    QHeaderView *horizontalHeader() const { return m_titles; }
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const;

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    // The first row on screen and the number of rows that fit whole.
    int firstVisibleRow() const;
    int visibleRowCount() const;
    // The row at viewport height y (may be past the last row, or before the first on screen).
    int rowAtY(int y) const;
    // The viewport height at which `row` starts.
    int rowViewportPosition(int row) const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

signals:
    // A paint of the rows on screen is done.
    void rowsPainted();

protected slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    int rowCount() const;
    int columnCount() const;
    int lastVisualColumn() const;
    int firstVisibleColumn() const;
    // After rows or columns came or went: the scroll ranges, then a repaint.
    void relayout();

    QHeaderView *m_titles = nullptr;
    int m_rowHeight = 20;
};

} // namespace qdwidgets
