/*
 * Reads and updates a user's row of qdusers through a KeyedTable keyed by the user name. Both
 * writers go through update, which treats an update that changed no row as a failure.
 */
#include "userrecord.h"

#include "keyedtable.h"

namespace qdcore {

namespace {

const QString Table = QStringLiteral("qdusers");

// Only "T" counts as true; any other value, null included, gives false.
bool flag(const QSqlRecord &row, const char *column)
{
    return row.value(QLatin1String(column)).toString() == QLatin1String("T");
}

QString text(const QSqlRecord &row, const char *column)
{
    return row.value(QLatin1String(column)).toString();
}

// Sets the columns of the user's row; a row that vanished in the meantime is no success either.
bool update(const qddb::QDDatabase &db, const QString &user, const QList<qddb::ColumnValue> &values,
            QString *error)
{
    qddb::KeyedTable users(db, Table);
    // An update that runs but affects no row reports "no such user" in *error, unless the table
    // gave an error text.
    const bool updated = users.update({user}, values) && users.rowsAffected() != 0;
    if (error)
        *error = updated ? QString() : (users.error().isEmpty() ? QStringLiteral("no such user") : users.error());
    return updated;
}

} // namespace

std::optional<UserRecord> ReadUserRecord(const qddb::QDDatabase &db, const QString &user, QString *error)
{
    qddb::KeyedTable users(db, Table);
    const std::optional<QSqlRecord> row = users.locate({user});
    // *error is set whether or not a row was found, so it is empty when the user simply does not
    // exist.
    if (error)
        *error = users.error();
    if (!row)
        return std::nullopt;
    UserRecord record;
    record.type = text(*row, "qdtype");
    record.group = text(*row, "qdgroup");
    record.name = text(*row, "qdname");
    record.email = text(*row, "qdemail");
    record.password = text(*row, "qdpass");
    record.deleteDenied = flag(*row, "qddeldeny");
    record.modifyDenied = flag(*row, "qdmoddeny");
    record.vacation = flag(*row, "qdvacatok");
    record.vacationUser = text(*row, "qdvacation");
    return record;
}

bool WriteUserSettings(const qddb::QDDatabase &db, const QString &user, const UserRecord &record, QString *error)
{
    // Only these four columns are written, so type, group, password and rights keep their values.
    // vacationUser is written even when vacation is off.
    return update(db, user,
                  {{QStringLiteral("qdname"), record.name},
                   {QStringLiteral("qdvacatok"), record.vacation ? QStringLiteral("T") : QStringLiteral("F")},
                   {QStringLiteral("qdvacation"), record.vacationUser},
                   {QStringLiteral("qdemail"), record.email}},
                  error);
}

bool WritePassword(const qddb::QDDatabase &db, const QString &user, const QString &password, QString *error)
{
    return update(db, user, {{QStringLiteral("qdpass"), password}}, error);
}

} // namespace qdcore
