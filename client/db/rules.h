// The routing rules as whole things: a rule deleted with its operations, and the standard rule
// "qdmx" made sure of. Single rows are read and written through KeyedTable.
#pragma once

#include "connection.h"

#include <QString>

namespace qddb {

// The name of the standard rule, which every installation has.
inline constexpr char StandardRule[] = "qdmx";

// Deletes the rule's operations, then its head. The head is deleted even when the operations
// could not be; false with *error (the first failure's text) when either statement failed.
bool DeleteRule(const QDDatabase &db, const QString &rule, QString *error);

// Adds the head of the standard rule (its name alone) when there is none. False with *error when
// the look-up or the insert failed.
bool EnsureStandardRule(const QDDatabase &db, QString *error);

} // namespace qddb
