/*
 * Derives the list query, the key count and the field lookup from a descriptor's data and the
 * table registry.
 */
#include "tabledescriptor.h"

#include "tableregistry.h"

namespace qdadmin {

qddb::TableRowsQuery TableDescriptor::rowsQuery() const
{
    qddb::TableRowsQuery query;
    query.table = table;
    // Key columns come first, so a row's key is its first keyCount values. A table missing from
    // the registry gets no key columns, and a grid column that is also a key is asked for twice.
    if (const qddb::TableDef *def = qddb::findTable(table))
        query.columns = def->keyColumns;
    for (const GridColumn &column : columns)
        query.columns << column.column;
    query.order = order;
    query.condition = condition;
    query.conditionValues = conditionValues;
    return query;
}

int TableDescriptor::keyCount() const
{
    const qddb::TableDef *def = qddb::findTable(table);
    return def ? int(def->keyColumns.size()) : 0;
}

// Returns the first field with that name, or null. The pointer stays valid only while fields is
// unchanged.
const EditField *TableDescriptor::field(const QString &name) const
{
    for (const EditField &f : fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

} // namespace qdadmin
