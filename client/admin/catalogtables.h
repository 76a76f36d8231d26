// The catalogues (document types) and the archiving types, as the administration windows show
// and edit them. Both edit windows ask before they store a period after which faxes are deleted
// for good, and tell the server's event log when the administrator confirms one.
#pragma once

#include "tabledescriptor.h"

namespace qdadmin {

TableDescriptor DocTypesTable();
TableDescriptor TimeTypesTable();

} // namespace qdadmin
