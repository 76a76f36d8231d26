// Draws the cells of the fax list: the text columns in the row's colour and style, the kind
// column as three squares (kind, voice mark, remote mark) and the state column as one square,
// each square first covered with the section's empty-cell background. The row's codes come from
// the model's row roles (see faxlistcolumns.h), so any model that offers them can be drawn. A row
// still being read shows only its frame and the loading text.
#pragma once

#include "faxcelllook.h"

#include <QStyledItemDelegate>

namespace qdfaxlist {

class FaxCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Shown in the date column of a row still being read.

    explicit FaxCellDelegate(QObject *parent = nullptr);

    // The section decides the empty-cell background (silver for the current section, grey for
    // the historic one, the neutral one before either is chosen).
    void setSection(ListSection section) { m_section = section; }
    ListSection section() const { return m_section; }

    // The codes of the row of `index`, read from the model's row roles.
    static FaxRowCodes rowCodes(const QModelIndex &index);
    // The squares of a picture cell of height h: [left, left+h), [left+h, left+2h) and the rest
    // to the right edge for the kind column; [left, left+h) for the state column.
    static QList<QRect> pictureSquares(const QRect &cell, int column);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ListSection m_section = ListSection::Initial;
};

} // namespace qdfaxlist
