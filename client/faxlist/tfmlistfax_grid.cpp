#include "tfmlistfax_grid.h"

#include "faxlistcolumns.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace qdfaxlist {

FaxGridView::FaxGridView(QWidget *parent) : qdwidgets::RowGridView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);

    setFont(compactFont(font()));

    // Rows of one fixed height: the view never measures a row, however many there are.
    setRowHeight(rowHeightFor());
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { emit scrollDragChanged(true); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { emit scrollDragChanged(false); });

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(false);     // the settings map columns by position
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSortIndicatorShown(false);  // the model's titles show the direction
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(titles, &QHeaderView::sectionClicked, this, &FaxGridView::titleClicked);
    connect(titles, &QWidget::customContextMenuRequested, this,
            [this, titles](const QPoint &pos) { emit contextMenuAsked(titles->viewport()->mapToGlobal(pos)); });
}

QFont FaxGridView::compactFont(const QFont &base) const
{
    // A point below the desktop's font and semi-condensed where the font family has such a
    // face, then smaller still (not below 7 points) until a date in bold fits the date column's
    // default width: the list shows many columns side by side.
    QFont compact = base;
    compact.setStretch(QFont::SemiCondensed);
    if (base.pointSizeF() <= 0)
        return compact;
    compact.setPointSizeF(qMax(MinimumPointSize, base.pointSizeF() - 1.0));
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    for (;;) {
        QFont bold = compact;
        bold.setBold(true);
        if (compact.pointSizeF() <= MinimumPointSize
            || QFontMetrics(bold).horizontalAdvance(QStringLiteral("2026-12-31")) + margins + 2
                   <= fixedColumns()[DateColumn].width)
            return compact;
        compact.setPointSizeF(qMax(MinimumPointSize, compact.pointSizeF() - 0.5));
    }
}

int FaxGridView::rowHeightFor() const
{
    return std::max(17, fontMetrics().height() + 2);
}

QList<int> FaxGridView::chosenRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = selectionModel()) {
        for (const QItemSelectionRange &range : selection->selection()) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex().row());
    return rows;
}

int FaxGridView::currentRowNumber() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void FaxGridView::goToRow(int row)
{
    if (!model() || !selectionModel() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool FaxGridView::isRightOfLastColumn(const QPoint &pos) const
{
    // The visible columns end where the title row ends, less what is scrolled away on the left.
    const int right = horizontalHeader()->length() - horizontalHeader()->offset();
    return pos.x() >= right;
}

void FaxGridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isRightOfLastColumn(event->position().toPoint())) {
        selectAll();
        event->accept();
        return;
    }
    RowGridView::mousePressEvent(event);
}

void FaxGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        emit rowActivated(index.row());
        event->accept();
        return;
    }
    RowGridView::mouseDoubleClickEvent(event);
}

void FaxGridView::keyPressEvent(QKeyEvent *event)
{
    // The Delete key of the main block or of the keypad, without Shift, Ctrl or Alt.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit deleteAsked();
        event->accept();
        return;
    }
    RowGridView::keyPressEvent(event);
}

void FaxGridView::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuAsked(event->globalPos());
    event->accept();
}

} // namespace qdfaxlist
