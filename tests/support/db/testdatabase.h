// A fresh QDMX database for one test: created on the backend that QDMX_TEST_BACKEND names
// ("sqlite", the default: a file in a temporary folder; "postgres": a uniquely named database on
// the throwaway server of QDMX_TEST_PGHOST / QDMX_TEST_PGPORT / QDMX_TEST_PGUSER /
// QDMX_TEST_PGPASSWORD), with the schema and, unless asked otherwise, the standard seed data.
// The destructor drops the database (PostgreSQL) or deletes the file (SQLite); close every
// connection to it first.
#pragma once

#include "target.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TestDatabase
{
public:
    enum class Seed { None, Standard };

    explicit TestDatabase(Seed seed = Seed::Standard);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }

    const qdschema::Target &target() const { return m_target; }
    QString odbcConnectionString() const;
    bool isPostgres() const { return m_target.dialect == qdschema::Dialect::PostgreSQL; }
    // "sqlite" or "postgres".
    QString backendName() const;

    // Runs statements on a native connection of the fixture's own (to prepare or break data for
    // a test). False and *error on the first failure.
    bool exec(const QStringList &statements, QString *error = nullptr) const;

    // The standard seed's statements.
    static QStringList seedStatements();

private:
    bool create(Seed seed);
    bool adminExec(const QString &statement, QString *error) const;
    bool syncRowIndexSource(QString *error) const;

    bool m_valid = false;
    QString m_error;
    qdschema::Target m_target;
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_createdPostgres = false;
};
