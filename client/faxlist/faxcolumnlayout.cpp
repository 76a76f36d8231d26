/*
 * Reads and edits the column block of the settings lines in place. findColumnBlock locates the two
 * markers, and readColumnLayout turns the lines between them into four fixed widths and an ordered
 * list of optional columns. The add and write functions change the lines so that a later read
 * gives the new layout, and both call ensureColumnBlock first so the block they edit exists and is
 * closed. removeExtraColumnLines never creates a block. A line's role comes only from its first
 * characters: the marker, a leading "B", or a two-character code looked up in the optional column
 * table.
 */
#include "faxcolumnlayout.h"

#include "faxcolumns.h"
#include "faxlistcolumns.h"

namespace qdfaxlist {

namespace {

bool isMarker(const QString &line)
{
    // This is a prefix test, so a line that starts with "##CL" and has more text after it also
    // counts as a marker.
    return line.startsWith(QLatin1String(ColumnBlockMarker));
}

bool isFixedLine(const QString &line)
{
    // Any line starting with "B" counts, even "B9-10" or "Bx". Reading skips such a line, but
    // writeColumnWidths still removes it.
    return line.startsWith(QLatin1Char('B'));
}

// The fixed column number 0..3 of a "B" line, or -1.
int fixedLineColumn(const QString &line)
{
    if (!isFixedLine(line) || line.size() < 2)
        return -1;
    // digitValue gives -1 for a non-digit, so "Bx-10" gives -1. "B5-10" gives 5, which then fails
    // the range check.
    const int n = line.at(1).digitValue();
    return n >= 0 && n < SizedFixedColumns ? n : -1;
}

// The optional column of a line of the block, or nullptr when the line is not one.
const qdcore::FaxColumn *extraLineColumn(const QString &line)
{
    // Fixed lines are excluded first, so a two-character code beginning with "B" is never treated
    // as an optional column.
    if (isFixedLine(line) || isMarker(line))
        return nullptr;
    // The kind code is the first two characters, so "08-150" looks up "08".
    return qdcore::FindFaxColumn(line.left(2));
}

QString widthLine(const QString &head, int width)
{
    // For example, head "08" and width 150 give "08-150".
    return head + QLatin1Char('-') + QString::number(width);
}

// Makes sure a block with both markers exists; returns its range.
ColumnBlockRange ensureColumnBlock(QStringList &lines)
{
    // There are three cases. With no opening marker, the whole default block is appended after the
    // existing lines. With an opening marker but no closing one (close equals the line count), a
    // marker is appended. Otherwise the range is returned as found. The range is searched again
    // after appending so that close points at the new closing marker.
    ColumnBlockRange range = findColumnBlock(lines);
    if (!range.isValid()) {
        lines += defaultColumnBlock();
        return findColumnBlock(lines);
    }
    if (range.close == lines.size()) {
        lines.append(QLatin1String(ColumnBlockMarker));
        return findColumnBlock(lines);
    }
    return range;
}

} // namespace

QStringList defaultColumnBlock()
{
    return {QStringLiteral("##CL"), QStringLiteral("B0-70"),  QStringLiteral("B1-60"),
            QStringLiteral("B2-70"), QStringLiteral("B3-160"), QStringLiteral("08-150"),
            QStringLiteral("01-80"), QStringLiteral("02-80"),  QStringLiteral("00-40"),
            QStringLiteral("03-40"), QStringLiteral("##CL")};
}

ColumnBlockRange findColumnBlock(const QStringList &lines)
{
    ColumnBlockRange range;
    // The first marker opens the block and the second closes it and ends the search, so any later
    // markers are never looked at.
    for (int i = 0; i < lines.size(); ++i) {
        if (!isMarker(lines.at(i)))
            continue;
        if (range.open < 0) {
            range.open = i;
        } else {
            range.close = i;
            return range;
        }
    }
    // With only an opening marker, close is the line count, so loops that run up to close stay
    // inside the list.
    if (range.open >= 0)
        range.close = int(lines.size());
    return range;
}

std::optional<int> columnLineWidth(const QString &line)
{
    bool ok = false;
    // mid(3) skips the two-character head and the separator, so "B3-160" gives "160" and "08- 150"
    // gives "150". The separator character itself is never checked.
    const int width = line.mid(3).trimmed().toInt(&ok);
    if (!ok || width < 0)
        return std::nullopt;
    return width;
}

ColumnLayout readColumnLayout(const QStringList &config)
{
    const QStringList defaults = defaultColumnBlock();
    // When config has no block the defaults are read instead. The reference binds to the local
    // defaults list, which lives until the function returns.
    const QStringList &lines = findColumnBlock(config).isValid() ? config : defaults;
    const ColumnBlockRange range = findColumnBlock(lines);

    ColumnLayout layout;
    // Starting from the grid's own widths means a missing B line, or one with a bad width, leaves
    // that column at its grid default.
    for (int i = 0; i < SizedFixedColumns; ++i)
        layout.fixedWidths[size_t(i)] = fixedColumns()[size_t(i)].width;
    for (int i = range.open + 1; i < range.close; ++i) {
        const QString &line = lines.at(i);
        if (const int n = fixedLineColumn(line); n >= 0) {
            if (const std::optional<int> width = columnLineWidth(line))
                layout.fixedWidths[size_t(n)] = *width;
        } else if (const qdcore::FaxColumn *column = extraLineColumn(line)) {
            // Every recognised optional line adds an entry, even a repeated kind. A width that is
            // not a number falls back to the width in the kind's table row.
            layout.extras.append({column->number, columnLineWidth(line).value_or(column->width)});
        }
    }
    return layout;
}

bool addExtraColumnLine(QStringList &lines, int kind)
{
    if (kind < 0 || kind >= qdcore::FaxColumnCount)
        return false;
    // When lines has no block, the defaults are read. So a kind from the default block (8, 1, 2, 0
    // or 3) counts as shown, and the call returns false before any block is written.
    for (const ExtraColumnEntry &entry : readColumnLayout(lines).extras) {
        if (entry.kind == kind)
            return false;
    }
    const qdcore::FaxColumn &column = qdcore::FaxColumns()[size_t(kind)];
    const ColumnBlockRange range = ensureColumnBlock(lines);
    // Inserting at close puts the new line just before the closing marker, which makes it last in
    // display order.
    lines.insert(range.close, widthLine(column.code(), column.width));
    return true;
}

QList<int> removeExtraColumnLines(QStringList &lines, int kind)
{
    QList<int> removed;
    const ColumnBlockRange range = findColumnBlock(lines);
    if (!range.isValid())
        return removed;
    int end = range.close;
    int position = 0;
    // position counts only the optional lines kept so far, so it is each removed column's index
    // after the earlier removals. For example, kinds 8, 1, 8 with kind 8 give {0, 1}. i does not
    // advance after a removal because the next line moves into place i.
    for (int i = range.open + 1; i < end;) {
        const qdcore::FaxColumn *column = extraLineColumn(lines.at(i));
        if (column && column->number == kind) {
            removed.append(position);
            lines.removeAt(i);
            --end;
            continue;
        }
        if (column)
            ++position;
        ++i;
    }
    return removed;
}

void writeColumnWidths(QStringList &lines, const std::array<int, SizedFixedColumns> &fixedWidths,
                       const QList<int> &extraWidths)
{
    ColumnBlockRange range = ensureColumnBlock(lines);
    // The loop walks backwards so that removing a line never shifts a line still to be visited.
    for (int i = range.close - 1; i > range.open; --i) {
        if (isFixedLine(lines.at(i))) {
            lines.removeAt(i);
            --range.close;
        }
    }
    // Each line is inserted at open + 1, counting down from 3 to 0, which leaves B0..B3 in order
    // right after the marker.
    for (int n = SizedFixedColumns - 1; n >= 0; --n) {
        lines.insert(range.open + 1, widthLine(QStringLiteral("B%1").arg(n), fixedWidths[size_t(n)]));
        ++range.close;
    }
    int position = 0;
    // Optional lines take the widths in block order. A line with an unknown code is skipped
    // without using up a width.
    for (int i = range.open + 1; i < range.close && position < extraWidths.size(); ++i) {
        if (const qdcore::FaxColumn *column = extraLineColumn(lines.at(i)))
            lines[i] = widthLine(column->code(), extraWidths.at(position++));
    }
}

} // namespace qdfaxlist
