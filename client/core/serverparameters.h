// The one row of the parameters table qdparam: the messaging server's address and port and the
// address of the on-line manual, as stored (the port is text there).
#pragma once

#include "connection.h"

#include <QString>

#include <optional>

namespace qdcore {

struct ServerParameters {
    QString server;     // qdserver
    QString port;       // qdport
    QString helpUrl;    // qdhelpurl
};

// The row; nothing when the table has none or on a database error, with *error telling which.
std::optional<ServerParameters> ReadServerParameters(const qddb::QDDatabase &db, QString *error = nullptr);
// Writes the three columns into the row. False (with *error) on a database error.
bool WriteServerParameters(const qddb::QDDatabase &db, const ServerParameters &parameters,
                           QString *error = nullptr);

} // namespace qdcore
