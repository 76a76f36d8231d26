// The remote servers this server exchanges faxes with, as the administration windows show and
// edit them: how a remote may connect in ("INGRESSO"), how this server calls it ("USCITA") and how
// the faxes from it are filed.
#pragma once

#include "tabledescriptor.h"

namespace qdadmin {

TableDescriptor RemoteServersTable();

} // namespace qdadmin
