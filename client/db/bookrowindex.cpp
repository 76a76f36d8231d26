/*
 * Hands out the next phonebook row index. On SQLite it bumps a one-row counter table and reads it
 * back inside a transaction of its own; on other products it reads qdbookrowprog once. Any failure
 * yields value 0 with the fixed message and a detail.
 */
#include "bookrowindex.h"

#include "sqlexec.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qddb {

namespace {

const char kMessage[] = "Errore in progressivo rubrica";

// Reads the one value of "select nextval from qdbookrowprog".
bool readNextval(QSqlDatabase &db, qlonglong *value, QString *error)
{
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("select nextval from qdbookrowprog"), {}, error))
        return false;
    if (!q.next()) {
        *error = q.lastError().isValid() ? errorText(q) : QStringLiteral("qdbookrowprog returned no row");
        return false;
    }
    // With the flag, a NULL or non-numeric value is reported as an error instead of passing as 0.
    bool ok = false;
    *value = q.value(0).toLongLong(&ok);
    if (!ok) {
        *error = QStringLiteral("qdbookrowprog returned \"%1\"").arg(q.value(0).toString());
        return false;
    }
    return true;
}

bool bumpSqlite(QSqlDatabase &db, qlonglong *value, QString *error)
{
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("update qdbookrowprog set nextval = nextval + 1"), {}, error))
        return false;
    // Zero rows would leave the counter unchanged, and several would make the read below
    // ambiguous.
    if (q.numRowsAffected() != 1) {
        *error = QStringLiteral("qdbookrowprog must hold exactly one row");
        return false;
    }
    return readNextval(db, value, error);
}

} // namespace

LookupValue<qlonglong> NextBookRowIndex(QDDatabase &database)
{
    LookupValue<qlonglong> out;
    QString error;
    bool ok = false;
    if (database.dialect == Dialect::SQLite) {
        // UPDATE ... RETURNING gives no rows through the SQLite ODBC driver: bump and read in one
        // transaction, so no other writer slips in between.
        if (!database.db.transaction()) {
            error = database.db.lastError().text();
        } else {
            qlonglong value = 0;
            ok = bumpSqlite(database.db, &value, &error);
            // A failed commit counts as a failure and is rolled back like any other.
            if (ok && !database.db.commit()) {
                ok = false;
                error = database.db.lastError().text();
            }
            if (!ok)
                database.db.rollback();
            else
                out.value = value;
        }
    } else {
        ok = readNextval(database.db, &out.value, &error);
    }
    if (!ok) {
        // value is reset so a partly read number never reaches the caller; an empty error text
        // still gets a detail.
        out.value = 0;
        out.message = QString::fromLatin1(kMessage);
        out.detail = error.isEmpty() ? QStringLiteral("unknown database error") : error;
    }
    return out;
}

} // namespace qddb
