/*
 * Reads and writes the single row of the qdparam table through a KeyedTable opened on that table.
 * Both functions pass an empty key list to locate or update. Reading turns the three text columns
 * into ServerParameters, and writing puts the three fields back into the same columns.
 */
#include "serverparameters.h"

#include "keyedtable.h"

namespace qdcore {

namespace {

const QString Table = QStringLiteral("qdparam");

} // namespace

std::optional<ServerParameters> ReadServerParameters(const qddb::QDDatabase &db, QString *error)
{
    qddb::KeyedTable table(db, Table);
    const std::optional<QSqlRecord> row = table.locate({});
    if (!row) {
        // When no row is found but the table reports no error, the missing row itself is the
        // reason given.
        if (error)
            *error = table.error().isEmpty() ? QStringLiteral("qdparam: no row") : table.error();
        return std::nullopt;
    }
    if (error)
        error->clear();
    // Each column is read with toString, so a null column gives an empty string.
    return ServerParameters{row->value(QStringLiteral("qdserver")).toString(),
                            row->value(QStringLiteral("qdport")).toString(),
                            row->value(QStringLiteral("qdhelpurl")).toString()};
}

bool WriteServerParameters(const qddb::QDDatabase &db, const ServerParameters &parameters, QString *error)
{
    qddb::KeyedTable table(db, Table);
    const bool updated = table.update({}, {{QStringLiteral("qdserver"), parameters.server},
                                           {QStringLiteral("qdport"), parameters.port},
                                           {QStringLiteral("qdhelpurl"), parameters.helpUrl}});
    // The table's error text is copied whatever the result, after a good update as well as after a
    // failed one.
    if (error)
        *error = table.error();
    return updated;
}

} // namespace qdcore
