/*
 * Places rows by arithmetic alone: the vertical scroll bar's value is the first row on screen and
 * a row's y is its distance from it times m_rowHeight. Columns come from the horizontal
 * QHeaderView m_titles, whose section positions also carry the horizontal pixel scroll. Header and
 * model signals lead to relayout(), which resets scroll ranges and header geometry through
 * updateGeometries(), repaints, and sends accessibility a reset so its cached cells go. paintEvent
 * asks the model only for the rows in the dirty rect. The keyboard, mouse and selection machinery
 * of QAbstractItemView reaches the grid through moveCursor, indexAt, setSelection and
 * visualRegionForSelection; setSelection always takes whole rows.
 */
#include "rowgridview.h"

#include "rowgridaccessible.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

namespace qdwidgets {

namespace {

// Rounds towards minus infinity, so rows above the viewport get negative numbers.
int floorDiv(int a, int b)
{
    // Plain division rounds towards zero: floorDiv(-1, 20) gives -((1+19)/20) = -1, where -1/20 is
    // 0. b must be positive, which m_rowHeight always is.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

RowGridView::RowGridView(QWidget *parent) : QAbstractItemView(parent)
{
    // Installed before any accessible interface for this view can be asked for.
    installRowGridAccessibility();
    m_titles = new QHeaderView(Qt::Horizontal, this);
    m_titles->setObjectName(QStringLiteral("titles"));
    m_titles->setSectionsClickable(true);
    // Per-item vertical scrolling makes the bar's value a row number, which firstVisibleRow()
    // relies on.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    // Any change to section sizes, count, geometry or order moves cells, so each one relayouts.
    connect(m_titles, &QHeaderView::sectionResized, this, &RowGridView::relayout);
    connect(m_titles, &QHeaderView::sectionCountChanged, this, &RowGridView::relayout);
    connect(m_titles, &QHeaderView::geometriesChanged, this, &RowGridView::relayout);
    connect(m_titles, &QHeaderView::sectionMoved, this, &RowGridView::relayout);
}

void RowGridView::setModel(QAbstractItemModel *model)
{
    // Removes every connection from the old model to this view, the base class's included, before
    // the base connects the new model.
    if (QAbstractItemModel *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    // The header shares the model so its sections follow the model's columns.
    m_titles->setModel(model);
    if (!model)
        return;
    // These four signals share the (parent, first, last) signature, so one connect fits all of
    // them; relayout() ignores the arguments.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                        &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model, signal, this, &RowGridView::relayout);
    connect(model, &QAbstractItemModel::modelReset, this, &RowGridView::relayout);
    connect(model, &QAbstractItemModel::layoutChanged, this, &RowGridView::relayout);
    relayout();
}

int RowGridView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int RowGridView::columnCount() const
{
    return model() ? model()->columnCount(rootIndex()) : 0;
}

int RowGridView::columnWidth(int column) const
{
    return m_titles->sectionSize(column);
}

void RowGridView::setColumnWidth(int column, int width)
{
    m_titles->resizeSection(column, width);
}

void RowGridView::setColumnHidden(int column, bool hidden)
{
    m_titles->setSectionHidden(column, hidden);
    // Hiding moves the columns after it and changes what readers see, so the layout is redone.
    relayout();
}

bool RowGridView::isColumnHidden(int column) const
{
    return m_titles->isSectionHidden(column);
}

void RowGridView::setRowHeight(int height)
{
    // Clamped to 1 because rowAtY() and visibleRowCount() divide by it.
    m_rowHeight = qMax(height, 1);
    relayout();
}

int RowGridView::firstVisibleRow() const
{
    return verticalScrollBar()->value();
}

int RowGridView::visibleRowCount() const
{
    // Only whole rows count, with at least 1 so paging still moves: a viewport of 95 pixels at
    // height 20 gives 4.
    return qMax(1, viewport()->height() / m_rowHeight);
}

int RowGridView::rowAtY(int y) const
{
    // Example: first row 100, height 20: y = 45 gives 102, y = -5 gives 99.
    return firstVisibleRow() + floorDiv(y, m_rowHeight);
}

int RowGridView::rowViewportPosition(int row) const
{
    return (row - firstVisibleRow()) * m_rowHeight;
}

// Returns a logical (model) column, where lastVisualColumn() returns a visual position.
int RowGridView::firstVisibleColumn() const
{
    for (int visual = 0; visual < m_titles->count(); ++visual) {
        const int logical = m_titles->logicalIndex(visual);
        if (!m_titles->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

int RowGridView::lastVisualColumn() const
{
    for (int visual = m_titles->count() - 1; visual >= 0; --visual) {
        if (!m_titles->isSectionHidden(m_titles->logicalIndex(visual)))
            return visual;
    }
    return -1;
}

void RowGridView::relayout()
{
    updateGeometries();
    viewport()->update();
    // A screen reader forgets the cells it knew: rows or columns came, went or moved.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

void RowGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // The reader follows the current cell (the base class cannot name it for a view of ours).
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
        QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
        if (!cells)
            return;
        int column = 0;
        for (int visual = 0; visual < m_titles->count(); ++visual) {
            const int logical = m_titles->logicalIndex(visual);
            if (logical == current.column())
                break;
            if (!m_titles->isSectionHidden(logical))
                ++column;
        }
        if (QAccessibleInterface *cell = cells->cellAt(current.row(), column)) {
            QAccessibleEvent event(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void RowGridView::updateGeometries()
{
    // The titles sit in a top viewport margin as tall as their bounded size hint, or none when
    // hidden.
    const int titleHeight = m_titles->isHidden()
        ? 0
        : qBound(m_titles->minimumHeight(), m_titles->sizeHint().height(), m_titles->maximumHeight());
    setViewportMargins(0, titleHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_titles->setGeometry(area.left(), area.top() - titleHeight, area.width(), titleHeight);

    // Rows: the bar counts rows, so its range is the number of rows past the last screen.
    const int fit = visibleRowCount();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(fit);
    // Example: 1000 rows with 25 that fit give 0..975, so the last page shows the last 25 rows
    // whole.
    verticalScrollBar()->setRange(0, qMax(0, rowCount() - fit));
    // Columns: pixels.
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, qMax(0, m_titles->length() - area.width()));
    // Setting the range may have clamped the bar's value, so the titles are realigned to it.
    m_titles->setOffset(horizontalScrollBar()->value());

    QAbstractItemView::updateGeometries();
}

void RowGridView::scrollContentsBy(int dx, int dy)
{
    // Nothing is scrolled by pixels: painting recomputes every row's place from firstVisibleRow(),
    // so the whole viewport is repainted.
    Q_UNUSED(dy)
    if (dx)
        m_titles->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

int RowGridView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int RowGridView::verticalOffset() const
{
    // In pixels, as the base class expects: the first row times the row height.
    return firstVisibleRow() * m_rowHeight;
}

bool RowGridView::isIndexHidden(const QModelIndex &index) const
{
    return m_titles->isSectionHidden(index.column());
}

QRect RowGridView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || m_titles->isSectionHidden(index.column()))
        return QRect();
    // Viewport coordinates; a row off screen yields a rect outside the viewport, not an empty one.
    // Example: first row 100, height 20: row 98 starts at y = -40.
    return QRect(m_titles->sectionViewportPosition(index.column()),
                 rowViewportPosition(index.row()), m_titles->sectionSize(index.column()),
                 m_rowHeight);
}

QModelIndex RowGridView::indexAt(const QPoint &point) const
{
    if (!model() || point.y() < 0)
        return QModelIndex();
    const int row = rowAtY(point.y());
    // logicalIndexAt() applies the horizontal offset and skips hidden sections, answering -1 past
    // the last column.
    const int column = m_titles->logicalIndexAt(point.x());
    if (row < 0 || row >= rowCount() || column < 0)
        return QModelIndex();
    return model()->index(row, column, rootIndex());
}

void RowGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const int row = index.row();
    const int first = firstVisibleRow();
    const int fit = visibleRowCount();
    int top = first;
    switch (hint) {
    case EnsureVisible:
        // Example: first 10, 20 rows fit, row 35: top becomes 16, so row 35 is the last whole row.
        if (row < first)
            top = row;
        else if (row >= first + fit)
            top = row - fit + 1;
        break;
    case PositionAtTop: top = row; break;
    case PositionAtBottom: top = row - fit + 1; break;
    case PositionAtCenter: top = row - fit / 2; break;
    }
    // The scroll bar clamps the value to its range, so a negative top near the start becomes 0.
    verticalScrollBar()->setValue(top);

    if (m_titles->isSectionHidden(index.column()))
        return;
    const int left = m_titles->sectionPosition(index.column());
    const int width = m_titles->sectionSize(index.column());
    const int shown = horizontalScrollBar()->value();
    const int room = viewport()->width();
    if (left < shown)
        horizontalScrollBar()->setValue(left);
    else if (left + width > shown + room)
        horizontalScrollBar()->setValue(qMin(left, left + width - room));
}

QModelIndex RowGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
    const int rows = rowCount();
    const int firstColumn = firstVisibleColumn();
    if (!model() || rows == 0 || firstColumn < 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    // With no current index the cursor lands on row 0 in the first shown column.
    if (!current.isValid())
        return model()->index(0, firstColumn, rootIndex());

    int row = current.row();
    int visual = m_titles->visualIndex(current.column());
    const int fit = visibleRowCount();
    switch (cursorAction) {
    case MoveUp:
    // Previous and Next move by rows, not across columns.
    case MovePrevious: --row; break;
    case MoveDown:
    case MoveNext: ++row; break;
    case MovePageUp: row -= fit; break;
    case MovePageDown: row += fit; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = rows - 1; break;
    case MoveLeft:
        // Steps over hidden columns in visual order; running off either edge leaves the column as
        // it was.
        while (--visual >= 0 && m_titles->isSectionHidden(m_titles->logicalIndex(visual))) {}
        break;
    case MoveRight:
        while (++visual < m_titles->count() && m_titles->isSectionHidden(m_titles->logicalIndex(visual))) {}
        break;
    }
    int column = current.column();
    if (visual >= 0 && visual < m_titles->count() && !m_titles->isSectionHidden(m_titles->logicalIndex(visual)))
        column = m_titles->logicalIndex(visual);
    // The row is clamped, so PageDown from row 990 of 1000 with 25 fitting lands on 999.
    return model()->index(qBound(0, row, rows - 1), column, rootIndex());
}

void RowGridView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = rowCount();
    const int columns = columnCount();
    if (!selectionModel() || rows == 0 || columns == 0)
        return;
    const QRect area = rect.normalized();
    // Example: height 20, first row 0, rect y 5..45 gives rows 0..2.
    const int top = qBound(0, rowAtY(area.top()), rows - 1);
    const int bottom = qBound(0, rowAtY(area.bottom()), rows - 1);
    // Every column from 0 to the last is selected, hidden ones too, so selection is always whole
    // rows.
    const QItemSelection selection(model()->index(top, 0, rootIndex()),
                                   model()->index(bottom, columns - 1, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion RowGridView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int first = firstVisibleRow();
    // One past the last whole row, so a partly shown bottom row is also covered.
    const int last = first + visibleRowCount();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid())
            continue;
        const int top = qMax(range.top(), first);
        const int bottom = qMin(range.bottom(), last);
        if (top <= bottom)
            region += QRect(0, (top - first) * m_rowHeight, viewport()->width(), (bottom - top + 1) * m_rowHeight);
    }
    return region;
}

void RowGridView::paintEvent(QPaintEvent *event)
{
    // The painter is made first; an empty model or no shown column paints nothing else.
    QPainter painter(viewport());
    const int rows = rowCount();
    const int lastVisual = lastVisualColumn();
    if (!model() || rows == 0 || lastVisual < 0)
        return;

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QColor gridColor =
        QColor::fromRgba(uint(style()->styleHint(QStyle::SH_Table_GridLineColor, &base, this)));
    const QModelIndex current = currentIndex();
    const QItemSelectionModel *selection = selectionModel();
    const bool focus = hasFocus() && current.isValid();

    const QRect dirty = event->rect();
    const int first = firstVisibleRow();
    // rowAtY() of a dirty rect above the first row could fall before it, so it is raised to
    // firstVisibleRow().
    const int firstRow = qMax(first, rowAtY(dirty.top()));
    const int lastRow = qMin(rows - 1, rowAtY(dirty.bottom()));
    // The right edge of the last shown column ends the horizontal grid lines.
    const int right = m_titles->sectionViewportPosition(m_titles->logicalIndex(lastVisual))
        + m_titles->sectionSize(m_titles->logicalIndex(lastVisual));

    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = (row - first) * m_rowHeight;
        for (int visual = 0; visual <= lastVisual; ++visual) {
            const int column = m_titles->logicalIndex(visual);
            if (m_titles->isSectionHidden(column))
                continue;
            const int x = m_titles->sectionViewportPosition(column);
            const int width = m_titles->sectionSize(column);
            // Columns wholly outside the dirty rect are neither asked for data nor painted.
            if (x + width <= dirty.left() || x > dirty.right())
                continue;
            const QModelIndex index = model()->index(row, column, rootIndex());
            QStyleOptionViewItem option = base;
            // One pixel right and below stays for the grid lines.
            option.rect = QRect(x, y, width - 1, m_rowHeight - 1);
            if (selection && selection->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (focus && index == current)
                option.state |= QStyle::State_HasFocus;
            // A model that clears ItemIsEnabled gets the cell drawn disabled.
            if (!(model()->flags(index) & Qt::ItemIsEnabled))
                option.state &= ~QStyle::State_Enabled;
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }

    painter.setPen(gridColor);
    // The last pixel line of the last painted row, where vertical lines end.
    const int bottom = (lastRow - first + 1) * m_rowHeight - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = (row - first + 1) * m_rowHeight - 1;
        painter.drawLine(0, y, right - 1, y);
    }
    for (int visual = 0; visual <= lastVisual; ++visual) {
        const int column = m_titles->logicalIndex(visual);
        if (m_titles->isSectionHidden(column))
            continue;
        const int x = m_titles->sectionViewportPosition(column) + m_titles->sectionSize(column) - 1;
        // Vertical lines run from the top of the first painted row, along each shown column's last
        // pixel.
        painter.drawLine(x, (firstRow - first) * m_rowHeight, x, bottom);
    }
    // Reached only after the rows were painted; the early return above does not emit it.
    emit rowsPainted();
}

} // namespace qdwidgets
