// The operating systems and their families (qdwksos) on the table-maintenance pair: a package
// stored for a family reaches every system of it.
#pragma once

#include "tabledescriptor.h"

namespace qdupdates {

qdadmin::TableDescriptor VersionOsTable();

} // namespace qdupdates
