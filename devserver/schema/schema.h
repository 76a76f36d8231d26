// The server database's schema, embedded in the program: the tables both dialects share, the fax
// list's indexes, and the one part written differently for each dialect.
#pragma once

#include <QStringList>

namespace qdschema {

enum class Dialect { SQLite, PostgreSQL };

// The statements of the schema script for the dialect, in order, without their ';'.
QStringList statements(Dialect dialect);

// The statements that create the fax list's indexes and drop the ones they replace; they can
// run again on a database that has them.
QStringList listIndexStatements();

// The statements of a script: lines joined, blank and "--" comment lines dropped, split at a ";"
// that ends a line (the ";" itself dropped). A last statement without ";" counts too.
QStringList splitScript(const QString &script);

// Names of every table of the schema (the view qdbookrowprog included), in creation order.
QStringList tableNames();

} // namespace qdschema
