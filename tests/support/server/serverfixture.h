// What the reference server's tests share: a scratch database (a TestDatabase without the standard
// seed, i.e. a temporary SQLite file or a uniquely named PostgreSQL database on the test server when
// QDMX_TEST_BACKEND=postgres) with the schema and a few users, a spool directory, the server in its
// thread, and small TIFF helpers.
#pragma once

#include "target.h"
#include "testdatabase.h"
#include "testserver.h"
#include "testtiff.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class ServerFixture {
public:
    explicit ServerFixture(qdserver::Options options = TestServer::testOptions());
    ~ServerFixture();

    bool ready() const { return m_server && m_server->isListening(); }
    QString error() const { return m_error; }
    quint16 port() const { return m_server ? m_server->port() : 0; }
    QString spool() const { return m_dir.path() + QStringLiteral("/spool"); }
    QString dir() const { return m_dir.path(); }
    const qdschema::Target &target() const { return m_database.target(); }

    // The test's own connection to the same database.
    QSqlDatabase &db() { return m_db; }
    QVariant value(const QString &sql, const QVariantList &binds = {});
    bool exec(const QString &sql, const QVariantList &binds = {});
    // Inserts a history row with the given values (the rest empty) and returns its id.
    qint64 addFax(const QString &table, const QVariantHash &values);

private:
    // Declared first so that it is destroyed last: the database is dropped only after the server
    // and the fixture's own connection have let go of it.
    TestDatabase m_database{TestDatabase::Seed::None};
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    QString m_connection;
    std::unique_ptr<TestServer> m_server;
    QString m_error;
};

// A TIFF of the given number of bilevel G4 pages (width x length pixels, 204x196 dpi); page i has
// a black band at a height that depends on i, so pages differ.
bool writeTestTiff(const QString &path, int pages, int width = 1728, int length = 400);
