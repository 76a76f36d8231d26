// The client's ODBC connection to the server's database: opened from the -b value (a data source
// name, or a complete connection string when the value contains "="), with the database product
// told once at connect time and the driver's lazy-fetch option added, so large lists come in
// pages instead of being loaded whole.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace qddb {

// The SQL dialect of the database behind the connection. Other is treated like PostgreSQL.
enum class Dialect { SQLite, PostgreSQL, Other };

QString dialectName(Dialect dialect);

// Names of the program's two connections: the one every window uses, and the fax list's own.
inline constexpr char MainConnectionName[] = "ODBCqdmx";
inline constexpr char ListConnectionName[] = "ODBCqdmxList";

// One named QODBC connection. Owns the named connection: close() (and the destructor) closes it
// and removes the name. Every QSqlQuery on it must be destroyed before that.
class QDDatabase
{
public:
    QDDatabase() = default;
    ~QDDatabase();
    QDDatabase(const QDDatabase &) = delete;
    QDDatabase &operator=(const QDDatabase &) = delete;

    // Opens `source` under `connectionName`. On failure returns false and sets *error to the
    // source (passwords masked) and the driver's text, fit for stderr.
    bool open(const QString &source, const QString &connectionName, QString *error = nullptr);
    void close();
    bool isOpen() const;
    QString connectionName() const { return m_name; }

    QSqlDatabase db;
    Dialect dialect = Dialect::Other;
    QString source;   // the value given to open(), as given

private:
    QString m_name;
};

// The name to give QODBC for a -b value: QODBC itself puts "DSN=" before anything that names no
// DRIVER or SERVER, so a data source name goes in bare, and a "DSN=name;..." string loses its
// "DSN=" key (the name first). `options` ("key=value;...") is appended.
QString qodbcDatabaseName(const QString &source, const QString &options = QString());

// The options the client adds for a driver: lazy fetching (SQLite: step through the result,
// with a busy timeout so a read waits while the server writes; PostgreSQL: a cursor fetched 256
// rows at a time). Empty for other products.
QString lazyFetchOptions(Dialect dialect);

} // namespace qddb
