/*
 * Turns calls on one registry table into parameterized SQL and runs it on the connection it holds
 * by reference. Each public operation first passes checkAccess, then builds its statement from
 * registry names through setClause and whereClause, with every value converted by bindable and
 * bound to the `?` marks in the same order, and runs it through run or execBound. Failures go
 * through fail, which stores the text in m_error; m_error and m_rowsAffected are what callers read
 * after each call. updateUnchanged follows a guarded update with locate to tell why no row
 * changed.
 */
#include "keyedtable.h"

#include "sqlexec.h"

#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace qddb {

// A null definition from findTable marks the table as unknown, and the error is set here so
// error() explains it before any operation is tried.
KeyedTable::KeyedTable(const QDDatabase &database, const QString &table)
    : m_database(database), m_def(findTable(table)), m_table(table)
{
    if (!m_def)
        m_error = QStringLiteral("unknown table \"%1\"").arg(table);
}

bool KeyedTable::fail(const QString &text)
{
    m_error = text;
    return false;
}

bool KeyedTable::checkAccess(TableAccess needed)
{
    // bindable, whereClause and setClause dereference m_def without a check, so this test guards
    // every operation that calls checkAccess first.
    if (!m_def)
        return fail(QStringLiteral("unknown table \"%1\"").arg(m_table));
    // Reading is allowed on any known table, a ReadWrite table allows everything, and an
    // UpdateOnly table allows reads and updates only. For example insert and remove need
    // ReadWrite, so on an UpdateOnly table they are refused here.
    const bool allowed = needed == TableAccess::ReadOnly
        || m_def->access == TableAccess::ReadWrite
        || (needed == TableAccess::UpdateOnly && m_def->access == TableAccess::UpdateOnly);
    if (!allowed)
        return fail(QStringLiteral("table %1 is not written by the client").arg(m_def->name));
    return true;
}

// Checks the column against the registry and gives the value in the column's type: integers
// as numbers (a text that is not a whole number is refused), everything else as text.
bool KeyedTable::bindable(const QString &column, const QVariant &value, QVariant *out)
{
    if (!m_def->hasColumn(column))
        return fail(QStringLiteral("unknown column \"%1\" of table %2").arg(column, m_def->name));
    if (m_def->isInteger(column)) {
        bool ok = false;
        // A text is trimmed first, so " 42 " binds as 42 while "4a" or "" fails the parse; other
        // variant types go through their own numeric conversion.
        const qlonglong n = value.metaType().id() == QMetaType::QString
            ? value.toString().trimmed().toLongLong(&ok)
            : value.toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("column %1 of table %2 takes a whole number, not \"%3\"")
                            .arg(column, m_def->name, value.toString()));
        *out = QVariant(n);
        return true;
    }
    *out = boundValue(QVariant(value.toString()));
    return true;
}

bool KeyedTable::whereClause(const QVariantList &key, QString *sql, QVariantList *values)
{
    // The key needs one value per key column, in the registry's key order. A table without key
    // columns takes an empty key, and then no condition is appended, so the statement reaches
    // every row.
    if (key.size() != m_def->keyColumns.size())
        return fail(QStringLiteral("table %1 takes %2 key values, not %3")
                        .arg(m_def->name).arg(m_def->keyColumns.size()).arg(key.size()));
    QStringList terms;
    // Values are appended after whatever the caller already bound, matching the order of the
    // marks: in an update the set values come first, then these key values.
    for (qsizetype i = 0; i < key.size(); ++i) {
        QVariant v;
        if (!bindable(m_def->keyColumns.at(i), key.at(i), &v))
            return false;
        terms << m_def->keyColumns.at(i) + QStringLiteral(" = ?");
        values->append(v);
    }
    if (!terms.isEmpty())
        *sql += QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    return true;
}

bool KeyedTable::run(const QString &sql, const QVariantList &values)
{
    m_rowsAffected = 0;
    QSqlQuery q(m_database.db);
    QString error;
    if (!execBound(q, sql, values, &error))
        return fail(error);
    m_rowsAffected = q.numRowsAffected();
    m_error.clear();
    return true;
}

std::optional<QSqlRecord> KeyedTable::locate(const QVariantList &key)
{
    if (!checkAccess(TableAccess::ReadOnly))
        return std::nullopt;
    QString sql = QStringLiteral("select ") + m_def->columns.join(QStringLiteral(", "))
        + QStringLiteral(" from ") + m_def->name;
    QVariantList values;
    if (!whereClause(key, &sql, &values))
        return std::nullopt;
    QSqlQuery q(m_database.db);
    QString error;
    if (!execBound(q, sql, values, &error)) {
        fail(error);
        return std::nullopt;
    }
    // Cleared before fetching so that a missing row leaves error() empty while a failed fetch sets
    // it; updateUnchanged relies on this to tell a vanished row from a failure.
    m_error.clear();
    if (!q.next()) {
        if (q.lastError().isValid())
            fail(errorText(q));
        return std::nullopt;
    }
    return q.record();
}

// Assigns *sql rather than appending, so it must run before whereClause, which appends the
// condition and its values.
bool KeyedTable::setClause(const QList<ColumnValue> &values, QString *sql, QVariantList *bound)
{
    if (values.isEmpty())
        return fail(QStringLiteral("no column to update in table %1").arg(m_def->name));
    QStringList sets;
    QSet<QString> seen;
    for (const ColumnValue &cv : values) {
        QVariant v;
        if (!bindable(cv.column, cv.value, &v))
            return false;
        if (seen.contains(cv.column))
            return fail(QStringLiteral("column %1 given twice").arg(cv.column));
        seen.insert(cv.column);
        sets << cv.column + QStringLiteral(" = ?");
        *bound << v;
    }
    *sql = QStringLiteral("update ") + m_def->name + QStringLiteral(" set ") + sets.join(QStringLiteral(", "));
    return true;
}

bool KeyedTable::update(const QVariantList &key, const QList<ColumnValue> &values)
{
    if (!checkAccess(TableAccess::UpdateOnly))
        return false;
    QString sql;
    QVariantList bound;
    if (!setClause(values, &sql, &bound) || !whereClause(key, &sql, &bound))
        return false;
    return run(sql, bound);
}

KeyedTable::Outcome KeyedTable::updateUnchanged(const QVariantList &key, const QList<ColumnValue> &values,
                                                const QList<ColumnValue> &read)
{
    if (!checkAccess(TableAccess::UpdateOnly))
        return Outcome::Failed;
    QString sql;
    QVariantList bound;
    if (!setClause(values, &sql, &bound) || !whereClause(key, &sql, &bound))
        return Outcome::Failed;
    // Texts compare with an absent value read as empty, the way the client shows them.
    for (const ColumnValue &cv : read) {
        QVariant v;
        if (!bindable(cv.column, cv.value, &v))
            return Outcome::Failed;
        // Each read value adds one more condition, bound after the key values. For a text read as
        // "" and stored as NULL, coalesce(NULL, '') = '' holds, so the row still counts as
        // unchanged.
        sql += m_def->isInteger(cv.column) ? QStringLiteral(" and %1 = ?").arg(cv.column)
                                           : QStringLiteral(" and coalesce(%1, '') = ?").arg(cv.column);
        bound << v;
    }
    if (!run(sql, bound))
        return Outcome::Failed;
    // Zero rows means the row changed or vanished; locate reads it again to tell which, and a
    // failure during that read gives Failed.
    if (m_rowsAffected > 0)
        return Outcome::Updated;
    const bool there = locate(key).has_value();
    if (!m_error.isEmpty())
        return Outcome::Failed;
    return there ? Outcome::Changed : Outcome::Gone;
}

// Keeps each registry text column whose reported length is between 1 and 7999: a length of 40 is
// kept, while 0, -1 or 8000 and above count as unlimited and are left out. An unknown table gives
// an empty hash rather than an error.
QHash<QString, int> KeyedTable::textLimits()
{
    QHash<QString, int> limits;
    if (!m_def)
        return limits;
    // Drivers report unlimited text as a large or unknown length.
    constexpr int Unlimited = 8000;
    const QSqlRecord record = m_database.db.record(m_def->name);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const QString name = field.name().toLower();
        if (m_def->hasColumn(name) && !m_def->isInteger(name) && field.length() > 0 && field.length() < Unlimited)
            limits.insert(name, field.length());
    }
    return limits;
}

bool KeyedTable::insert(const QList<ColumnValue> &values)
{
    if (!checkAccess(TableAccess::ReadWrite))
        return false;
    if (values.isEmpty())
        return fail(QStringLiteral("no column to insert into table %1").arg(m_def->name));
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (const ColumnValue &cv : values) {
        QVariant v;
        if (!bindable(cv.column, cv.value, &v))
            return false;
        if (columns.contains(cv.column))
            return fail(QStringLiteral("column %1 given twice").arg(cv.column));
        columns << cv.column;
        marks << QStringLiteral("?");
        bound << v;
    }
    const QString sql = QStringLiteral("insert into ") + m_def->name + QStringLiteral(" (")
        + columns.join(QStringLiteral(", ")) + QStringLiteral(") values (")
        + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    return run(sql, bound);
}

bool KeyedTable::remove(const QVariantList &key)
{
    if (!checkAccess(TableAccess::ReadWrite))
        return false;
    // Refused because with no key columns whereClause adds no condition, and the delete would
    // remove every row of the table.
    if (m_def->keyColumns.isEmpty())
        return fail(QStringLiteral("table %1 has no key to delete by").arg(m_def->name));
    QString sql = QStringLiteral("delete from ") + m_def->name;
    QVariantList bound;
    if (!whereClause(key, &sql, &bound))
        return false;
    return run(sql, bound);
}

} // namespace qddb
