/*
 * Item delegate for the fax list. initStyleOption applies faxTextLook's bold, italic and colour to
 * every cell the base class paints. paint handles rows still loading and passes the text columns
 * to the base class. It draws the kind and state columns itself: first the style's selection
 * background, then, for each square, the section's empty picture with the row's picture on top.
 * rowCodes gathers the codes from the model's roles and pictureSquares splits the cell, so the
 * model needs to offer only those roles.
 */
#include "faxcelldelegate.h"

#include "faxicons.h"
#include "faxlistcolumns.h"

#include <QApplication>
#include <QPainter>

namespace qdfaxlist {

FaxCellDelegate::FaxCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

FaxRowCodes FaxCellDelegate::rowCodes(const QModelIndex &index)
{
    FaxRowCodes codes;
    codes.type = index.data(TypeRole).toString();
    codes.kind = index.data(KindRole).toString();
    codes.remote = index.data(RemoteRole).toString();
    codes.handled = index.data(HandledRole).toString();
    codes.voice = index.data(VoiceRole).toString();
    codes.state = index.data(StateRole).toString();
    return codes;
}

QList<QRect> FaxCellDelegate::pictureSquares(const QRect &cell, int column)
{
    const int h = cell.height();
    if (column == KindPictureColumn) {
        const int right = cell.left() + cell.width();   // one past the last pixel
        QList<QRect> squares;
        // Example: with left 0 and height 16, a cell 50 wide gets squares at 0 (16 wide), 16 (16
        // wide) and 32 (18 wide, the rest). A cell 20 wide gets widths 16, 4 and 0, and paint
        // skips the last one.
        squares << QRect(cell.left(), cell.top(), qMin(h, cell.width()), h);
        squares << QRect(cell.left() + h, cell.top(), qMax(0, qMin(h, right - (cell.left() + h))), h);
        squares << QRect(cell.left() + 2 * h, cell.top(), qMax(0, right - (cell.left() + 2 * h)), h);
        return squares;
    }
    if (column == StateColumn)
        return {QRect(cell.left(), cell.top(), qMin(h, cell.width()), h)};
    return {};
}

void FaxCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const FaxTextLook look = faxTextLook(rowCodes(index));
    option->font.setBold(look.bold);
    option->font.setItalic(look.italic);
    // Bold text is wider, so the metrics must follow the new font for the text measured with this
    // option to fit.
    option->fontMetrics = QFontMetrics(option->font);
    // Selected rows keep the selection's own text colour, so they stay readable.
    if (look.color.isValid()) {
        option->palette.setColor(QPalette::Text, look.color);
        option->palette.setColor(QPalette::WindowText, look.color);
    }
}

void FaxCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int column = index.column();
    if (index.data(LoadingRole).toBool()) {
        // A row still being read: its frame, and the loading text in the date column.
        QStyleOptionViewItem loading = option;
        // This is the base class's initStyleOption, not this class's, so a loading row gets
        // neither the row's colour nor its bold or italic.
        QStyledItemDelegate::initStyleOption(&loading, index);
        loading.text = column == DateColumn ? QString::fromUtf8(LoadingText) : QString();
        // Replaces the active text colour with the disabled one, which greys the loading text.
        loading.palette.setColor(QPalette::Text, loading.palette.color(QPalette::Disabled, QPalette::Text));
        const QWidget *widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &loading, painter, widget);
        return;
    }
    if (column != KindPictureColumn && column != StateColumn) {
        // The base paint calls this class's initStyleOption, which applies the row look.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // The cell's frame and selection, then the squares over it.
    QStyleOptionViewItem background = option;
    QStyledItemDelegate::initStyleOption(&background, index);
    // Text and icon are cleared so that only the panel, meaning the background and selection, is
    // drawn under the squares.
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const FaxRowCodes codes = rowCodes(index);
    const QString empty = emptyCellPicture(m_section);
    const QList<QRect> squares = pictureSquares(option.rect, column);
    std::array<QString, 3> pictures;
    if (column == KindPictureColumn)
        pictures = faxKindPictures(codes);
    else
        pictures[0] = faxStatePicture(codes.state);

    // Saved and restored around the icons, so any painter state they set stays within this cell.
    painter->save();
    for (qsizetype i = 0; i < squares.size(); ++i) {
        // A square with no width is skipped entirely, with not even the empty background drawn.
        if (squares.at(i).isEmpty())
            continue;
        // The empty background goes first, so a square with no picture still shows the section's
        // colour.
        drawFaxIcon(painter, squares.at(i), empty);
        if (!pictures[size_t(i)].isEmpty())
            drawFaxIcon(painter, squares.at(i), pictures[size_t(i)]);
    }
    painter->restore();
}

} // namespace qdfaxlist
