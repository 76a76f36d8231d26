/*
 * Starts a standard-seeded TestDatabase, applies the caller's extra statements, then runs a
 * TestServer on it over a fresh spool folder; stop tears these down with the server first.
 */
#include "serveddatabase.h"

bool ServedDatabase::start(QString *error, const QStringList &statements, const qdserver::Options &options)
{
    m_database = std::make_unique<TestDatabase>();
    if (!m_database->isValid()) {
        *error = m_database->error();
        return false;
    }
    if (!statements.isEmpty() && !m_database->exec(statements, error))
        return false;
    m_spool = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<TestServer>(m_database->target(), m_spool->path(), options);
    if (!m_server->isListening()) {
        *error = m_server->errorString();
        return false;
    }
    return true;
}

void ServedDatabase::stop()
{
    // Destroyed first, so the server no longer uses the database when the database is dropped.
    m_server.reset();
    m_database.reset();
    m_spool.reset();
}
