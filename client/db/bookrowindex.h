// New unique row indexes for phonebook numbers (qdbookrow.qdindex).
#pragma once

#include "connection.h"
#include "lookupresult.h"

namespace qddb {

// The next value of the row-index source qdbookrowprog. PostgreSQL (and other products): a view
// over a sequence, read with "select nextval from qdbookrowprog". SQLite: a one-row table,
// incremented and read inside one transaction. Do not call it inside a transaction of your own.
// Message "Errore in progressivo rubrica" on error.
LookupValue<qlonglong> NextBookRowIndex(QDDatabase &database);

} // namespace qddb
