// A test database with the standard seed and the reference server running on it over a spool of
// its own: what the client's start-up, settings and window tests talk to.
#pragma once

#include "testdatabase.h"
#include "testserver.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ServedDatabase {
public:
    // Creates the database, runs `statements` on it and starts the server with `options`. False
    // with *error.
    bool start(QString *error, const QStringList &statements = {},
               const qdserver::Options &options = TestServer::testOptions());
    // The server stops first, then the database goes.
    void stop();

    TestDatabase &database() { return *m_database; }
    const TestDatabase &database() const { return *m_database; }
    quint16 port() const { return m_server->port(); }
    QString spool() const { return m_spool->path(); }

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_spool;
    std::unique_ptr<TestServer> m_server;
};
