/*
 * Implements the helpers that build report definitions: the sheet size in millimetres, the line
 * height, items for labels, fields, columns and rules, and functions that read a BandContext when
 * the layout evaluates a band. Label sets the one-line box that Field and Column reuse, so all
 * three size a text the same way. The returned lambdas capture their arguments by value, so they
 * can be kept after the call that made them.
 */
#include "reportdefinition.h"

namespace qdreport {

QSizeF PageSetup::sheetMm() const
{
    // QPageSize gives the portrait size, and landscape swaps its sides, so A4 becomes 297 × 210
    // mm.
    const QSizeF portrait = QPageSize(size).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

// At 9 points a line is 9 × 25.4 / 72 = 3.175 mm, times 1.3, about 4.13 mm.
double LineHeightMm(double pointSize)
{
    // A point is 1/72 inch; a line takes the font's height with a little air.
    return pointSize * 25.4 / 72.0 * 1.3;
}

BandItem Label(double x, double y, double width, const QString &text, const TextStyle &style)
{
    BandItem item;
    item.rect = QRectF(x, y, width, LineHeightMm(style.pointSize));
    item.text = text;
    item.style = style;
    return item;
}

BandItem Field(double x, double y, double width, FieldText value, const TextStyle &style)
{
    BandItem item = Label(x, y, width, QString(), style);
    item.value = std::move(value);
    return item;
}

BandItem Column(double x, double y, double width, const QString &column, const TextStyle &style)
{
    return Field(x, y, width, ColumnValue(column), style);
}

BandItem Rule(double x, double y, double width, double thickness, const QColor &colour)
{
    BandItem item;
    item.kind = BandItem::Kind::Rule;
    item.rect = QRectF(x, y, width, thickness);
    item.style.colour = colour;
    return item;
}

QString ColumnText(const BandContext &context, const QString &column)
{
    if (!context.row)
        return QString();
    // Fixed-width text columns come padded with blanks; a printed field never needs them.
    QString text = context.row->value(column).toString();
    // Only trailing whitespace is removed and leading blanks stay, so "ab  " becomes "ab" and an
    // all-blank value becomes empty.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

FieldText ColumnValue(const QString &column)
{
    return [column](const BandContext &context) { return ColumnText(context, column); };
}

BandColour AlternatingByDetail(const QColor &first, const QColor &second, bool restartInGroup)
{
    return [first, second, restartInGroup](const BandContext &context) {
        const int index = restartInGroup ? context.detailInGroup : context.detailIndex;
        // With restartInGroup, the details 0, 1, 2 of each innermost group take first, second,
        // first.
        return index % 2 == 0 ? first : second;
    };
}

BandColour AlternatingByGroup(int level, const QColor &first, const QColor &second)
{
    return [level, first, second](const BandContext &context) {
        // A level the context has no index for counts as 0 and takes `first`, as with page bands,
        // whose groupIndex is empty.
        const int index = level < context.groupIndex.size() ? context.groupIndex.at(level) : 0;
        return index % 2 == 0 ? first : second;
    };
}

} // namespace qdreport
