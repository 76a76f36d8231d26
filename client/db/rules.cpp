/*
 * Removes a rule in two independent steps and adds the standard rule's head on demand. Each step's
 * failure is turned into text and kept, so the caller learns the first thing that went wrong even
 * when later steps still ran.
 */
#include "rules.h"

#include "keyedtable.h"
#include "sqlexec.h"

#include <QSqlQuery>

namespace qddb {

bool DeleteRule(const QDDatabase &db, const QString &rule, QString *error)
{
    // Holds only the first failure's text, so an empty value after both steps means both
    // succeeded.
    QString first;
    {
        QSqlQuery rows(db.db);
        QString detail;
        if (!execBound(rows, QStringLiteral("delete from qdrulerow where qdrule = ?"), {rule}, &detail))
            first = detail;
    }
    KeyedTable heads(db, QStringLiteral("qdrulehead"));
    if (!heads.remove({rule}) && first.isEmpty())
        first = heads.error();
    if (error)
        *error = first;
    return first.isEmpty();
}

bool EnsureStandardRule(const QDDatabase &db, QString *error)
{
    const QString name = QString::fromLatin1(StandardRule);
    KeyedTable heads(db, QStringLiteral("qdrulehead"));
    if (heads.locate({name}))
        return true;
    // A failed locate with an error text set means the look-up itself failed rather than that the
    // head is missing, so no insert is tried then.
    bool ok = heads.error().isEmpty()
        && heads.insert({{QStringLiteral("qdrule"), name}});
    if (!ok && error)
        *error = heads.error();
    return ok;
}

} // namespace qddb
