#include "target.h"

#include <QSqlError>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>

namespace qdschema {

bool Target::parse(const QString &text, Target &out)
{
    if (text.startsWith(QLatin1String("sqlite:"))) {
        out = Target{};
        out.dialect = Dialect::SQLite;
        out.sqlitePath = text.mid(7);
        return !out.sqlitePath.isEmpty();
    }
    if (text.startsWith(QLatin1String("postgres://")) || text.startsWith(QLatin1String("postgresql://"))) {
        const QUrl url(text);
        if (!url.isValid() || url.host().isEmpty())
            return false;
        out = Target{};
        out.dialect = Dialect::PostgreSQL;
        out.host = url.host();
        out.port = url.port(5432);
        out.user = url.userName();
        out.password = url.password();
        out.database = url.path().mid(1);
        return !out.database.isEmpty();
    }
    return false;
}

QString Target::toString() const
{
    if (dialect == Dialect::SQLite)
        return QStringLiteral("sqlite:") + sqlitePath;
    return QStringLiteral("postgres://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

namespace {

// A value of an ODBC connection string: braced (with "}" doubled) when it holds a character that
// would otherwise end it or start another attribute.
QString odbcValue(const QString &value)
{
    static const QString special = QStringLiteral(";{}=");
    const bool needsBraces = value != value.trimmed()
        || std::any_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); });
    if (!needsBraces)
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

} // namespace

QString odbcConnectionString(const Target &t)
{
    if (t.dialect == Dialect::SQLite)
        return QStringLiteral("DRIVER=SQLite3;Database=") + odbcValue(t.sqlitePath);
    QString s = QStringLiteral("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3")
                    .arg(odbcValue(t.host)).arg(t.port).arg(odbcValue(t.database));
    if (!t.user.isEmpty())
        s += QStringLiteral(";Uid=") + odbcValue(t.user);
    if (!t.password.isEmpty())
        s += QStringLiteral(";Pwd=") + odbcValue(t.password);
    return s;
}

QSqlDatabase openNative(const Target &t, const QString &name, QString *error)
{
    QSqlDatabase db;
    if (t.dialect == Dialect::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(t.sqlitePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(t.host);
        db.setPort(t.port);
        db.setDatabaseName(t.database);
        db.setUserName(t.user);
        db.setPassword(t.password);
    }
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return QSqlDatabase();
    }
    if (t.dialect == Dialect::SQLite) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("pragma journal_mode=wal"));
    }
    return db;
}

namespace {

bool run(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    QSqlQuery q(db);
    for (const QString &statement : statements) {
        if (!q.exec(statement)) {
            if (error)
                *error = statement + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}

// The name in "create index if not exists NAME on ...".
const QRegularExpression IndexName(QStringLiteral("^create index if not exists (\\w+) "));

} // namespace

bool createSchema(QSqlDatabase &db, Dialect dialect, QString *error)
{
    return run(db, statements(dialect), error);
}

bool ensureListIndexes(QSqlDatabase &db, Dialect dialect, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(dialect == Dialect::SQLite ? QStringLiteral("select name from sqlite_master where type = 'index'")
                                           : QStringLiteral("select indexname from pg_indexes"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    QStringList changes;
    for (const QString &table : {QStringLiteral("qdhistory"), QStringLiteral("qdhistorysto")}) {
        for (const char *replaced : {"_date", "_user"}) {
            if (present.contains(table + QLatin1String(replaced)))
                changes << QStringLiteral("drop index ") + table + QLatin1String(replaced);
        }
    }
    for (const QString &statement : listIndexStatements()) {
        const QRegularExpressionMatch m = IndexName.match(statement);
        if (!m.hasMatch() || !present.contains(m.captured(1)))
            changes << statement;
    }
    return run(db, changes, error);
}

bool hasSchema(QSqlDatabase &db)
{
    return db.tables(QSql::Tables).contains(QStringLiteral("qdusers"));
}

} // namespace qdschema
