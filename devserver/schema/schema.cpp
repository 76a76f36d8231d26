#include "schema.h"

#include <QFile>
#include <QRegularExpression>

// The scripts live in a static library: register its resources before the first use.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace qdschema {

namespace {

QString script(const QString &name)
{
    initSchemaResources();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

QStringList statements(Dialect dialect)
{
    // The shared tables, the list's indexes, then the one part that differs.
    return splitScript(script(QStringLiteral("tables.sql"))) + listIndexStatements()
        + splitScript(script(dialect == Dialect::SQLite ? QStringLiteral("rowindex-sqlite.sql")
                                                        : QStringLiteral("rowindex-postgres.sql")));
}

QStringList listIndexStatements()
{
    return splitScript(script(QStringLiteral("listindexes.sql")));
}

QStringList splitScript(const QString &text)
{
    QStringList out;
    QString current;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        if (current.endsWith(QLatin1Char(';'))) {
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current;
    return out;
}

QStringList tableNames()
{
    static const QRegularExpression re(QStringLiteral("^create (?:table|view) (\\w+)"));
    QStringList names;
    for (const QString &s : statements(Dialect::PostgreSQL)) {
        const auto m = re.match(s);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

} // namespace qdschema
