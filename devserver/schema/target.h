// Where a QDMX database lives, in a form both sides can use: the reference server opens it with
// Qt's native drivers (QSQLITE / QPSQL), the client reaches the same database through ODBC.
#pragma once

#include "schema.h"

#include <QSqlDatabase>
#include <QString>

namespace qdschema {

struct Target {
    Dialect dialect = Dialect::SQLite;
    QString sqlitePath;           // SQLite: the database file
    QString host = QStringLiteral("127.0.0.1");   // PostgreSQL
    int port = 5432;
    QString user;
    QString password;
    QString database;

    // Parses "sqlite:/path/file.db" or "postgres://user:password@host:port/database"
    // (user, password and port optional). Returns false on anything else.
    static bool parse(const QString &text, Target &out);
    QString toString() const;     // the same form, without the password
};

// ODBC connection string for the client (SQLite3 or PostgreSQL Unicode driver).
QString odbcConnectionString(const Target &target);

// Opens a native Qt connection under the given connection name. On SQLite the connection waits
// for locks (busy timeout) and uses write-ahead logging, so the client can read while the server
// writes. Returns an invalid database and sets *error on failure.
QSqlDatabase openNative(const Target &target, const QString &connectionName, QString *error);

// Creates every table, index and sequence of the schema. False and *error on the first failure.
bool createSchema(QSqlDatabase &db, Dialect dialect, QString *error);

// True when the schema's tables are present (checks qdusers).
bool hasSchema(QSqlDatabase &db);

// Brings a database made before the fax list's present indexes up to them.
bool ensureListIndexes(QSqlDatabase &db, Dialect dialect, QString *error);

} // namespace qdschema
