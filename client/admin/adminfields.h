// Shorthands for the fields of a table's description, and the lookup lists the administration
// windows offer: every row of the table, whoever the administrator is.
#pragma once

#include "tabledescriptor.h"

namespace qdadmin {

EditField Field(const char *name, const char *caption, const char *column = "", FieldKind kind = FieldKind::Text,
                const QString &group = QString());
// A combo box filled by `load` and checked when the focus leaves it (`checkOnLeave` as in
// EditField).
EditField LookupField(const char *name, const char *caption, const char *column, LookupLoader load,
                      const char *checkOnLeave = "");
// An up-down from 0 to `maximum`.
EditField NumberField(const char *name, const char *caption, const char *column, int maximum,
                      const QString &group = QString());

namespace lookup {
qddb::LookupList Groups(TDmDB &dm);
qddb::LookupList Rules(TDmDB &dm);
qddb::LookupList DialTypes(TDmDB &dm);
qddb::LookupList Users(TDmDB &dm);
qddb::LookupList TimeTypes(TDmDB &dm);
qddb::LookupList RemoteServers(TDmDB &dm);
} // namespace lookup

} // namespace qdadmin
