// The columns of the fax list grid: eight fixed columns (two of them hidden, two drawn as
// pictures) followed by the optional columns the user added, each an entry of the optional
// column table (FaxColumns). Also the captions of the grid's "Aggiungi colonna" and
// "Elimina colonna" menus, and the item roles through which the list model hands the row's
// codes to the cell drawing.
#pragma once

#include "faxquery.h"

#include <QString>
#include <Qt>

#include <array>
#include <optional>

namespace qdfaxlist {

struct FixedColumn {
    int index;          // position in the grid, 0..7
    QString field;      // column of the list query; empty for the kind picture column
    QString title;
    QString hint;       // the title's tool tip
    int width;          // width before any saved value
    bool sortable;      // a title click sorts by it
    bool hidden;
};

inline constexpr int FixedColumnCount = 8;
// Columns with a meaning of their own in the grid.
inline constexpr int DateColumn = 0;
inline constexpr int TimeColumn = 1;
inline constexpr int OwnerColumn = 2;
inline constexpr int ExternalColumn = 3;
inline constexpr int TypeColumn = 4;        // hidden
inline constexpr int KindPictureColumn = 5; // kind, voice and remote pictures
inline constexpr int HandledColumn = 6;     // hidden
inline constexpr int StateColumn = 7;       // the transmission state picture
// Grid column of the optional column at `position` among the optional columns.
inline constexpr int extraColumnIndex(int position) { return FixedColumnCount + position; }

// The fixed columns, in grid order.
const std::array<FixedColumn, FixedColumnCount> &fixedColumns();
// The sort field of a sortable fixed column; nothing for any other column.
std::optional<SortField> sortFieldOfColumn(int column);
// The grid column of a sort field.
int columnOfSortField(SortField field);

// The two submenus of the grid's context menu; one item per optional column in each, captioned
// and enabled from the column's row of FaxColumns.
// What a row still being read in the background shows (and a screen reader reads).
inline constexpr char LoadingText[] = "caricamento…";

inline constexpr char AddColumnMenuCaption[] = "Aggiungi colonna";
inline constexpr char RemoveColumnMenuCaption[] = "Elimina colonna";

// Item roles of the list model that carry the row's codes (texts, empty when not set).
enum FaxRowRole {
    TypeRole = Qt::UserRole + 16, // qdtype: "S" sent, "R" received
    HandledRole,           // qdhandled: "T" seen, "F" not seen, "C" in the trash
    StateRole,             // qdstat
    KindRole,              // qdtysend: "F"/"N" fax, "M" mail, "S" SMS
    RemoteRole,            // qdremote
    VoiceRole,             // qdvoicepath
    IdRole,                // qdsto, as a number
    LoadingRole,           // true while the row is being read in the background
};

} // namespace qdfaxlist
