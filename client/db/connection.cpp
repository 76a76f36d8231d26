/*
 * Opens and closes the named QODBC connection behind QDDatabase. open() first connects with the
 * source as given and asks the ODBC driver for the product name to set the dialect. It then
 * reconnects with that product's lazy-fetch options unless the source already sets them, and on
 * SQLite makes like case-sensitive. The helpers turn a -b value into the name QODBC expects and
 * keep passwords out of error text.
 */
#include "connection.h"

#include <QSqlQuery>

#include "connectionstring.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

namespace qddb {

namespace {

// Keys compare without regard to case, so "dsn" matches "DSN".
bool hasKey(const QList<OdbcAttribute> &attributes, const QString &key)
{
    for (const OdbcAttribute &a : attributes) {
        if (a.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The options of `options` whose keys the source does not set itself: an explicit choice in the
// connection string or the command line wins.
QString missingOptions(const QString &source, const QString &options)
{
    // A bare data source name sets no keys, so every option is added; "DSN=x;StepAPI=0" with the
    // SQLite options keeps StepAPI=0 and adds only Timeout=10000.
    const QList<OdbcAttribute> given = source.contains(QLatin1Char('='))
        ? parseConnectionString(source) : QList<OdbcAttribute>();
    QList<OdbcAttribute> add;
    for (const OdbcAttribute &a : parseConnectionString(options)) {
        if (!hasKey(given, a.key))
            add.append(a);
    }
    return joinConnectionString(add);
}

Dialect detectDialect(const QSqlDatabase &db)
{
    // The driver's handle comes wrapped in a QVariant; it is used only when its type has the size
    // of an SQLHANDLE and its data is present, otherwise the dialect is Other.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHANDLE)) || !handle.constData())
        return Dialect::Other;
    const SQLHDBC hdbc = *static_cast<const SQLHANDLE *>(handle.constData());
    if (!hdbc)
        return Dialect::Other;
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    // One byte of the buffer is held back so the name stays zero-terminated for fromLatin1.
    const SQLRETURN rc = SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof(name) - 1, &length);
    if (!SQL_SUCCEEDED(rc))
        return Dialect::Other;
    const QString dbms = QString::fromLatin1(reinterpret_cast<const char *>(name)).trimmed();
    if (dbms.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return Dialect::SQLite;
    if (dbms.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return Dialect::PostgreSQL;
    return Dialect::Other;
}

QString failureText(const QString &source, const QSqlError &error)
{
    // Each password value is masked in the driver's text too, not only in the source put in front
    // of it.
    QString text = error.text();
    for (const QString &password : connectionStringPasswords(source))
        text.replace(password, QStringLiteral("***"));
    return redactConnectionString(source) + QStringLiteral(": ") + text;
}

} // namespace

QString dialectName(Dialect dialect)
{
    switch (dialect) {
    case Dialect::SQLite:
        return QStringLiteral("SQLite");
    case Dialect::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    case Dialect::Other:
        break;
    }
    return QStringLiteral("Other");
}

QString qodbcDatabaseName(const QString &source, const QString &options)
{
    QString base;
    if (!source.contains(QLatin1Char('='))) {
        base = source;
    } else {
        // QODBC passes a text through unchanged when it finds "DRIVER=" or "SERVER=" anywhere in it.
        const QList<OdbcAttribute> attributes = parseConnectionString(source);
        // DRIVER= or SERVER= anywhere, or no DSN key, keeps the whole text; only a plain "DSN=..."
        // string is rewritten.
        if (source.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
            || source.contains(QLatin1String("SERVER="), Qt::CaseInsensitive)
            || !hasKey(attributes, QStringLiteral("DSN"))) {
            base = source;
        } else {
            QString dsn;
            QList<OdbcAttribute> rest;
            for (const OdbcAttribute &a : attributes) {
                // Only the first DSN key becomes the leading name; e.g. "DSN=fax;UID=u" becomes
                // "fax;UID=u".
                if (dsn.isNull() && a.key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
                    dsn = a.value;
                else
                    rest.append(a);
            }
            base = dsn;
            if (!rest.isEmpty())
                base += QLatin1Char(';') + joinConnectionString(rest);
        }
    }
    // Trailing semicolons go so that appending never gives ";;"; with the SQLite options the
    // example above becomes "fax;UID=u;StepAPI=1;Timeout=10000".
    while (base.endsWith(QLatin1Char(';')))
        base.chop(1);
    if (!options.isEmpty())
        base += QLatin1Char(';') + options;
    return base;
}

QString lazyFetchOptions(Dialect dialect)
{
    switch (dialect) {
    case Dialect::SQLite:
        return QStringLiteral("StepAPI=1;Timeout=10000");
    case Dialect::PostgreSQL:
        return QStringLiteral("UseDeclareFetch=1;Fetch=256");
    case Dialect::Other:
        break;
    }
    return QString();
}

QDDatabase::~QDDatabase()
{
    close();
}

bool QDDatabase::open(const QString &src, const QString &connectionName, QString *error)
{
    // Closing first releases any earlier name, so open() can be called again on the same object.
    close();
    if (src.trimmed().isEmpty() || connectionName.isEmpty()) {
        if (error)
            *error = QStringLiteral("no data source given");
        return false;
    }
    // A name already registered with QSqlDatabase is refused rather than replaced.
    if (QSqlDatabase::contains(connectionName)) {
        if (error)
            *error = QStringLiteral("connection %1 is already open").arg(connectionName);
        return false;
    }

    // m_name is set before addDatabase so that close() on a later failure removes the registered
    // name.
    m_name = connectionName;
    source = src;
    db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
    db.setDatabaseName(qodbcDatabaseName(src));
    if (!db.open()) {
        if (error)
            *error = failureText(src, db.lastError());
        close();
        return false;
    }

    // Tell the product once, then reopen with the driver's own options.
    dialect = detectDialect(db);
    const QString options = missingOptions(src, lazyFetchOptions(dialect));
    // The reconnect happens only when options were added; a source that already sets every option
    // keeps its first connection.
    if (!options.isEmpty()) {
        db.close();
        db.setDatabaseName(qodbcDatabaseName(src, options));
        if (!db.open()) {
            if (error)
                *error = failureText(src, db.lastError());
            close();
            return false;
        }
    }
    // SQLite's like ignores the case of ASCII letters unless told otherwise; the case-sensitive
    // text filter relies on like being exact, as it is on PostgreSQL. The case-insensitive forms
    // compare upper() on both sides and are not affected.
    if (dialect == Dialect::SQLite) {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("pragma case_sensitive_like = 1"));
    }
    return true;
}

void QDDatabase::close()
{
    // Nothing to do when never opened or already closed.
    if (m_name.isEmpty())
        return;
    db.close();
    // The handle is dropped before removeDatabase, so this object holds no copy of the connection
    // when its name is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    dialect = Dialect::Other;
}

bool QDDatabase::isOpen() const
{
    return db.isOpen();
}

} // namespace qddb
