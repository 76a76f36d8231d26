/*
 * Wraps prepared statements with positional binding. Each value passes through boundValue before
 * addBindValue, and every failure is turned by errorText into a message that is never blank.
 */
#include "sqlexec.h"

#include <QSqlError>

namespace qddb {

QVariant boundValue(const QVariant &value)
{
    // Only a null QString is replaced; an empty but non-null text, a number or a null of another
    // type is bound unchanged.
    if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
        return QVariant(QString(QLatin1String("")));
    return value;
}

QString errorText(const QSqlQuery &query)
{
    const QSqlError e = query.lastError();
    QString text = e.text().trimmed();
    // A driver that fails without text still yields a message, so callers never show an empty
    // error.
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return text;
}

bool execBound(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        if (error)
            *error = errorText(query);
        return false;
    }
    for (const QVariant &v : values)
        query.addBindValue(boundValue(v));
    if (!query.exec()) {
        if (error)
            *error = errorText(query);
        return false;
    }
    return true;
}

} // namespace qddb
