/*
 * Builds EditField values from string literals and supplies the lookup loaders that the table
 * descriptions plug into their combo boxes. Every loader reads through dm.ODBCqdmx; the groups and
 * users loaders also pass dm.Scope() and true.
 */
#include "adminfields.h"

#include "dmdb.h"
#include "lookups.h"

namespace qdadmin {

EditField Field(const char *name, const char *caption, const char *column, FieldKind kind, const QString &group)
{
    // The name and column are read as Latin-1 and the caption as UTF-8, so an accented caption
    // such as "Proprietà:" keeps its letter.
    EditField field{QLatin1String(name), QString::fromUtf8(caption), QLatin1String(column), kind};
    field.group = group;
    return field;
}

EditField LookupField(const char *name, const char *caption, const char *column, LookupLoader load,
                      const char *checkOnLeave)
{
    // Built on Field without a group, so a lookup field always has an empty group.
    EditField field = Field(name, caption, column, FieldKind::Lookup);
    field.lookup = std::move(load);
    field.checkOnLeave = QLatin1String(checkOnLeave);
    return field;
}

EditField NumberField(const char *name, const char *caption, const char *column, int maximum, const QString &group)
{
    EditField field = Field(name, caption, column, FieldKind::Number, group);
    // The up-down runs from 0 to maximum, e.g. 1000 for the day counts.
    field.maximum = maximum;
    return field;
}

namespace lookup {

qddb::LookupList Groups(TDmDB &dm)
{
    return qddb::LoadGroups(dm.ODBCqdmx, dm.Scope(), true);
}

qddb::LookupList Rules(TDmDB &dm)
{
    return qddb::LoadRules(dm.ODBCqdmx);
}

qddb::LookupList DialTypes(TDmDB &dm)
{
    return qddb::LoadDialTypes(dm.ODBCqdmx);
}

qddb::LookupList Users(TDmDB &dm)
{
    return qddb::LoadUsers(dm.ODBCqdmx, dm.Scope(), true);
}

qddb::LookupList TimeTypes(TDmDB &dm)
{
    return qddb::LoadTimeTypes(dm.ODBCqdmx);
}

qddb::LookupList RemoteServers(TDmDB &dm)
{
    return qddb::LoadRemoteServers(dm.ODBCqdmx);
}

} // namespace lookup

} // namespace qdadmin
