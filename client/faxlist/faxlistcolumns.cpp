/*
 * Holds the table of the eight fixed grid columns and maps between sort fields and the four
 * sortable columns: date, time, owner and external. Every other column maps to no field.
 */
#include "faxlistcolumns.h"

namespace qdfaxlist {

const std::array<FixedColumn, FixedColumnCount> &fixedColumns()
{
    // The table is built once, on the first call. Each entry's index equals its place in the
    // array, which lets callers index the table directly with a grid column.
    static const std::array<FixedColumn, FixedColumnCount> columns = {{
        {DateColumn, QStringLiteral("qddate"), QStringLiteral("Data"), QStringLiteral("Ordina x data"), 70, true, false},
        {TimeColumn, QStringLiteral("qdtime"), QStringLiteral("Ora"), QStringLiteral("Ordina x ora"), 60, true, false},
        {OwnerColumn, QStringLiteral("qduser"), QStringLiteral("Proprietario"), QStringLiteral("Ordina x proprietario"), 82, true, false},
        {ExternalColumn, QStringLiteral("qdext"), QStringLiteral("Esterno"), QStringLiteral("Ordina x esterno"), 161, true, false},
        {TypeColumn, QStringLiteral("qdtype"), QStringLiteral("Tipo"), QString(), 10, false, true},
        {KindPictureColumn, QString(), QStringLiteral("Tipo"), QStringLiteral("Tipo messaggio"), 50, false, false},
        {HandledColumn, QStringLiteral("qdhandled"), QString(), QString(), 10, false, true},
        {StateColumn, QStringLiteral("qdstat"), QStringLiteral("St"), QStringLiteral("Stato trasmissione"), 18, false, false},
    }};
    return columns;
}

std::optional<SortField> sortFieldOfColumn(int column)
{
    switch (column) {
    case DateColumn: return SortField::Date;
    case TimeColumn: return SortField::Time;
    case OwnerColumn: return SortField::Owner;
    case ExternalColumn: return SortField::External;
    default: break;
    }
    return std::nullopt;
}

int columnOfSortField(SortField field)
{
    switch (field) {
    case SortField::Date: return DateColumn;
    case SortField::Time: return TimeColumn;
    case SortField::Owner: return OwnerColumn;
    // External leaves the switch and reaches the return below it, so every field gives a column. A
    // value outside the enum also gives the external column.
    case SortField::External: break;
    }
    return ExternalColumn;
}

} // namespace qdfaxlist
