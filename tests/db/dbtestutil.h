// Small helpers shared by the database suites: open the client's connection on a fixture.
#pragma once

#include "connection.h"
#include "testdatabase.h"

#include <QTest>

// Opens `db` through ODBC on the fixture's database under `name`; fails the test on error.
#define QD_OPEN(db, fixture, name)                                                                 \
    do {                                                                                           \
        QVERIFY2((fixture).isValid(), qPrintable((fixture).error()));                              \
        QString openError_;                                                                        \
        QVERIFY2((db).open((fixture).odbcConnectionString(), (name), &openError_),                 \
                 qPrintable(openError_));                                                          \
    } while (0)

inline qddb::Dialect expectedDialect(const TestDatabase &fixture)
{
    return fixture.isPostgres() ? qddb::Dialect::PostgreSQL : qddb::Dialect::SQLite;
}
