// The fax list's grid: a table of whole rows with multi-selection, titles that sort (the window
// decides the order and requeries), one context menu for cells and titles, and two gestures of
// its own: a click on the empty area right of the last column selects every row, and the Delete
// key asks the window to move the chosen faxes to the trash.
//
// The rows may number in the millions: nothing here walks the rows or keeps anything per row;
// selecting all is one range. While the scroll bar is dragged the grid says so, so the list can
// wait for where the drag stops before it reads rows far from those in hand.
#pragma once

#include "rowgridview.h"

namespace qdfaxlist {

class FaxGridView : public qdwidgets::RowGridView
{
    Q_OBJECT

public:
    explicit FaxGridView(QWidget *parent = nullptr);

    // Height of one row: big enough for the 17-pixel pictures and the font.
    int rowHeightFor() const;

    // The rows chosen for an action: the selected rows in row order, or the current row alone
    // when none is selected; empty when the list has no current row.
    QList<int> chosenRows() const;
    // The current row counted from 1 (0: none), as the list restores it after a requery.
    int currentRowNumber() const;
    // Makes `row` (from 0) the current and only selected row, and shows it.
    void goToRow(int row);

    // True when `pos` (viewport coordinates) lies right of the last visible column, where a
    // click selects every row.
    bool isRightOfLastColumn(const QPoint &pos) const;

signals:
    // A click on the title of `column`.
    void titleClicked(int column);
    // The context menu was asked for at `globalPos` (on a cell or on a title).
    void contextMenuAsked(const QPoint &globalPos);
    // The Delete key.
    void deleteAsked();
    // A double click on a row.
    void rowActivated(int row);
    // The scroll bar's slider was taken (true) or let go (false).
    void scrollDragChanged(bool dragging);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static constexpr qreal MinimumPointSize = 7.0;
    QFont compactFont(const QFont &base) const;
};

} // namespace qdfaxlist
