// A text column as an item of a select list that reads many rows.
#pragma once

#include "connection.h"

#include <QString>

namespace qddb {

// The column, named `name` in the result. The SQLite driver describes a column declared "text"
// as 64 KB wide, and Qt's ODBC plugin clears a buffer that wide for every value it fetches; cast
// to varchar the driver describes 255 characters, and a longer value still arrives whole, in
// pieces. Other products: the column as it is.
inline QString fetchedTextColumn(Dialect dialect, const QString &qualifiedColumn, const QString &name)
{
    if (dialect != Dialect::SQLite)
        return qualifiedColumn;
    return QStringLiteral("cast(%1 as varchar(255)) as %2").arg(qualifiedColumn, name);
}

} // namespace qddb
