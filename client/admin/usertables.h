// The users and the departments, as the administration windows show, edit and print them.
#pragma once

#include "tabledescriptor.h"

namespace qdadmin {

// The access types: the edit window's caption for each code ("UTENTE" stands for any other code).
const QList<ChoiceItem> &AccessChoices();

TableDescriptor UsersTable();
TableDescriptor DepartmentsTable();

} // namespace qdadmin
