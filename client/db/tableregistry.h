// The fixed list of the server's tables that the client reaches by key: their key index, key
// columns and columns (in the order the client inserts them). Table and column names that reach
// SQL text come only from here.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qddb {

enum class TableAccess {
    ReadOnly,     // the client reads it; the server writes it
    UpdateOnly,   // the client changes existing rows only
    ReadWrite,    // the client inserts, updates and deletes rows
};

struct TableDef {
    QString name;
    QString keyIndex;          // empty when the key has no index name of its own
    QStringList keyColumns;    // empty for the one-row parameters table
    QStringList columns;       // every column, in insert order
    QStringList integerColumns;
    TableAccess access = TableAccess::ReadWrite;

    bool hasColumn(const QString &column) const { return columns.contains(column); }
    bool isInteger(const QString &column) const { return integerColumns.contains(column); }
};

const QList<TableDef> &tableRegistry();

// The registry entry of a table, or nullptr for a name outside it (exact, lower case).
const TableDef *findTable(const QString &name);

} // namespace qddb
