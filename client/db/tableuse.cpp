/*
 * For each TableUse, FindTableUses checks the table and both columns against the registry. It
 * counts the rows whose column equals the value and, when there are any, reads the first few names
 * in sorted order. TableUseMessage then turns those hits into one message line per use.
 */
#include "tableuse.h"

#include "sqlexec.h"
#include "tableregistry.h"

#include <QSqlQuery>

namespace qddb {

namespace {

// At most three names per use reach the message.
constexpr int NamesShown = 3;

bool known(const TableUse &use, QString *error)
{
    const TableDef *def = findTable(use.table);
    if (def && def->hasColumn(use.column) && def->hasColumn(use.nameColumn))
        return true;
    *error = QStringLiteral("unknown use %1.%2").arg(use.table, use.column);
    return false;
}

} // namespace

bool FindTableUses(const QDDatabase &db, const QList<TableUse> &uses, const QString &value,
                   QList<UseFound> *found, QString *error)
{
    for (const TableUse &use : uses) {
        if (!known(use, error))
            return false;
        QString where = QStringLiteral(" from ") + use.table + QStringLiteral(" where ") + use.column
            + QStringLiteral(" = ?");
        // Parentheses keep an "or" inside the condition from escaping the "and" on the value.
        if (!use.condition.isEmpty())
            where += QStringLiteral(" and (") + use.condition + QLatin1Char(')');
        UseFound hit{use.what, 0, {}};
        QSqlQuery q(db.db);
        if (!execBound(q, QStringLiteral("select count(*)") + where, {value}, error))
            return false;
        if (!q.next()) {
            *error = errorText(q);
            return false;
        }
        hit.count = q.value(0).toInt();
        // Uses with no rows are left out, so an empty found list means nothing refers to the
        // value.
        if (hit.count == 0)
            continue;
        const QString names = QStringLiteral("select ") + use.nameColumn + where + QStringLiteral(" order by ")
            + use.nameColumn + QStringLiteral(" limit %1").arg(NamesShown);
        // A second query on the same connection; on any failure the loop stops, and found keeps
        // the hits already appended.
        if (!eachRow(db.db, names, {value}, [&](const QSqlQuery &row) { hit.names << row.value(0).toString(); },
                     error))
            return false;
        found->append(hit);
    }
    return true;
}

QString TableUseMessage(const QList<UseFound> &found)
{
    QStringList lines{QStringLiteral("Il record non può essere eliminato: è ancora usato da")};
    for (const UseFound &use : found) {
        QString line = QStringLiteral("- %1 (%2): %3").arg(use.what).arg(use.count).arg(use.names.join(QStringLiteral(", ")));
        // Example: count 5 with three names gives "- utenti (5): a, b, c, …"; count 2 with both
        // names shown gets no ellipsis.
        if (use.count > use.names.size())
            line += QStringLiteral(", …");
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace qddb
