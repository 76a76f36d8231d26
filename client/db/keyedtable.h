// Keyed access to one table of the registry: find a row by its key values, change chosen
// columns of it, insert a row with an explicit column list, delete it. Every value is bound;
// table and column names come only from the registry, anything else is refused.
#pragma once

#include "connection.h"
#include "tableregistry.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>

namespace qddb {

struct ColumnValue {
    QString column;
    QVariant value;
};

class KeyedTable
{
public:
    // An unknown table gives an invalid object whose every operation fails. The object keeps a
    // reference to `database` and must not outlive it; each operation runs and frees its own
    // query.
    KeyedTable(const QDDatabase &database, const QString &table);

    bool isValid() const { return m_def != nullptr; }
    const TableDef *definition() const { return m_def; }

    // Text of the last failure (a refused name or value, or the driver's text); empty after a
    // success.
    QString error() const { return m_error; }
    // Rows changed by the last update or delete.
    int rowsAffected() const { return m_rowsAffected; }

    // The row whose key columns equal `key` (in the key's column order), every column of the
    // registry; nothing when there is no such row or on error (then error() is set). The
    // one-row parameters table takes an empty key.
    std::optional<QSqlRecord> locate(const QVariantList &key);

    // Sets the given columns of the row with that key. The parameters table's one row is
    // updated without a condition.
    bool update(const QVariantList &key, const QList<ColumnValue> &values);

    // What an update that must not overwrite someone else's change did.
    enum class Outcome { Updated, Changed, Gone, Failed };
    // Sets `values` of the row with that key only while each column of `read` still holds the
    // value read when the row was opened. Changed: someone changed one of them since; Gone: the
    // row is no longer there; Failed: a database error (error() tells).
    Outcome updateUnchanged(const QVariantList &key, const QList<ColumnValue> &values,
                            const QList<ColumnValue> &read);

    // The declared length of each text column that has one the client should respect (a
    // column of unlimited text has none).
    QHash<QString, int> textLimits();

    // Inserts one row with the given columns in the given order.
    bool insert(const QList<ColumnValue> &values);

    // Deletes the row with that key.
    bool remove(const QVariantList &key);

private:
    bool fail(const QString &text);
    bool checkAccess(TableAccess needed);
    bool bindable(const QString &column, const QVariant &value, QVariant *out);
    bool whereClause(const QVariantList &key, QString *sql, QVariantList *values);
    bool setClause(const QList<ColumnValue> &values, QString *sql, QVariantList *bound);
    bool run(const QString &sql, const QVariantList &values);

    const QDDatabase &m_database;
    const TableDef *m_def = nullptr;
    QString m_table;
    QString m_error;
    int m_rowsAffected = 0;
};

} // namespace qddb
