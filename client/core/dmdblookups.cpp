// The data module's single looked-up values: the message of a database error goes to the user
// through the UI services, the driver's text to stderr.
#include "dmdb.h"

#include <QDebug>

namespace {

template <typename T>
T valueOf(TDmDB &dm, const qddb::LookupValue<T> &result)
{
    if (result.failed()) {
        qWarning().noquote() << result.message << "-" << result.detail;
        dm.Ui().ShowMessage(nullptr, result.message);
    }
    return result.value;
}

} // namespace

QString TDmDB::GetOperationTypeText(const QString &code)
{
    return valueOf(*this, qddb::GetOperationTypeText(ODBCqdmx, code));
}

int TDmDB::NextRuleRow(const QString &rule)
{
    return valueOf(*this, qddb::NextRuleRow(ODBCqdmx, rule));
}

bool TDmDB::CoverExists(const QString &name)
{
    return valueOf(*this, qddb::CoverExists(ODBCqdmx, name));
}

qlonglong TDmDB::FindBookRowIndex(const QString &name, const QString &tyown, const QString &owner,
                                  const QString &faxnum)
{
    return valueOf(*this, qddb::FindBookRowIndex(ODBCqdmx, name, tyown, owner, faxnum));
}
