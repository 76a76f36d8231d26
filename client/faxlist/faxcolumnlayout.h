// The column block of the user's settings: the lines between two "##CL" markers that keep the
// widths of the fax list's four sized fixed columns ("B0-70" .. "B3-160") and, in display order,
// the optional columns the user added ("08-150": the column's two-digit kind, "-", its width).
// Pure functions on the settings lines, shared by the list window and the settings code.
//
// The reading is tolerant: a missing block reads as the default block, a missing closing marker
// closes the block at the end of the settings, a width that is not a number gives the column's
// default width, and a line that is neither a "B" line nor a known kind is left alone by every
// function here (it maps to no grid column).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qdfaxlist {

inline constexpr char ColumnBlockMarker[] = "##CL";
inline constexpr int SizedFixedColumns = 4;   // fixed columns 0..3 keep their width

// "##CL", "B0-70", "B1-60", "B2-70", "B3-160", "08-150", "01-80", "02-80", "00-40", "03-40", "##CL".
QStringList defaultColumnBlock();

// Where the block stands: the opening marker's line and the closing marker's line (the number of
// lines when the block runs to the end). open is -1 when there is no block.
struct ColumnBlockRange {
    int open = -1;
    int close = -1;
    bool isValid() const { return open >= 0; }
};
ColumnBlockRange findColumnBlock(const QStringList &lines);

// The width of a block line: the number from its fourth character to its end (blanks around it
// allowed). Nothing when that is not a number of 0 or more.
std::optional<int> columnLineWidth(const QString &line);

struct ExtraColumnEntry {
    int kind = 0;       // entry of the optional column table, 0..17
    int width = 0;
    bool operator==(const ExtraColumnEntry &other) const = default;
};

// The grid as the block describes it.
struct ColumnLayout {
    std::array<int, SizedFixedColumns> fixedWidths{};   // widths of the fixed columns 0..3
    QList<ExtraColumnEntry> extras;                     // optional columns in display order
};
ColumnLayout readColumnLayout(const QStringList &lines);

// Adds the optional column `kind` with its default width at the end of the block (before its
// closing marker), creating the default block first when there is none. False, and no change,
// for an unknown kind or one that is shown already.
bool addExtraColumnLine(QStringList &lines, int kind);

// Removes every line of the optional column `kind` from the block. Returns, for each line
// removed, the position of its column among the optional columns at the moment of removal:
// remove the grid columns (8 + position) in the order given.
QList<int> removeExtraColumnLines(QStringList &lines, int kind);

// Writes the current widths into the block: "B0-w" .. "B3-w" right after the opening marker (in
// place of the "B" lines there were), then the widths of the optional columns in turn. Widths
// beyond the number of optional-column lines are ignored; lines beyond the widths keep theirs.
void writeColumnWidths(QStringList &lines, const std::array<int, SizedFixedColumns> &fixedWidths,
                       const QList<int> &extraWidths);

} // namespace qdfaxlist
