/*
 * Builds a throwaway database for one test, then drops it afterwards. The constructor calls
 * create, which reads QDMX_TEST_BACKEND and prepares either a SQLite file in a temporary folder or
 * a newly created PostgreSQL database. It then runs the dialect's schema statements and, for
 * Seed::Standard, the seed script and the row-index sync. Every statement goes through runNative,
 * which opens a uniquely named connection, runs the list and removes that connection before
 * returning, so the fixture keeps no connection open between calls.
 */
#include "testdatabase.h"

#include "schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the seed resource is registered from this
// file-scope helper.
static void initSeedResources()
{
    Q_INIT_RESOURCE(testdb_seed);
}

namespace {

// Numbers both the connection names and the PostgreSQL database names, so each one is distinct
// within the process.
QAtomicInt connectionCounter;

QString uniqueConnectionName()
{
    return QStringLiteral("qdmx_testdb_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

// An unset variable or one holding only whitespace counts as missing and yields fallback; for
// example, QDMX_TEST_PGHOST set to spaces gives 127.0.0.1.
QString env(const char *name, const QString &fallback = QString())
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? fallback : value;
}

// Runs the statements on a native connection that lives only for this call.
bool runNative(const qdschema::Target &target, const QStringList &statements, QString *error)
{
    const QString name = uniqueConnectionName();
    // The handle and query live in an inner scope so they are destroyed before removeDatabase,
    // which Qt expects to be called once no QSqlDatabase still refers to the connection.
    bool ok = true;
    {
        QString openError;
        QSqlDatabase db = qdschema::openNative(target, name, &openError);
        if (!db.isValid()) {
            if (error)
                *error = openError;
            return false;
        }
        {
            QSqlQuery q(db);
            for (const QString &s : statements) {
                // Stops at the first failing statement, so later ones never run, and error holds
                // that statement followed by the driver's message.
                if (!q.exec(s)) {
                    if (error)
                        *error = s + QStringLiteral(": ") + q.lastError().text();
                    ok = false;
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

TestDatabase::TestDatabase(Seed seed)
{
    m_valid = create(seed);
}

TestDatabase::~TestDatabase()
{
    if (m_createdPostgres) {
        QString error;
        const QString drop = QStringLiteral("drop database if exists \"%1\"").arg(m_target.database);
        // Tries the form with force first, which also ends other sessions on the database; if the
        // server rejects it, a plain drop is attempted.
        if (!adminExec(drop + QStringLiteral(" with (force)"), &error) && !adminExec(drop, &error))
            qWarning("TestDatabase: could not drop %s: %s", qPrintable(m_target.database), qPrintable(error));
    }
    // The SQLite file goes with its temporary folder.
}

QString TestDatabase::backendName() const
{
    return isPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

QString TestDatabase::odbcConnectionString() const
{
    return qdschema::odbcConnectionString(m_target);
}

bool TestDatabase::adminExec(const QString &statement, QString *error) const
{
    qdschema::Target admin = m_target;
    // Connects to the postgres maintenance database, because PostgreSQL cannot create or drop the
    // database a session is connected to.
    admin.database = QStringLiteral("postgres");
    return runNative(admin, {statement}, error);
}

bool TestDatabase::exec(const QStringList &statements, QString *error) const
{
    return runNative(m_target, statements, error);
}

bool TestDatabase::create(Seed seed)
{
    // Compared in lower case, so POSTGRES or Sqlite also select a backend.
    const QString backend = env("QDMX_TEST_BACKEND", QStringLiteral("sqlite")).toLower();
    if (backend == QLatin1String("sqlite")) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid()) {
            m_error = QStringLiteral("cannot create a temporary folder: ") + m_dir->errorString();
            return false;
        }
        m_target.dialect = qdschema::Dialect::SQLite;
        m_target.sqlitePath = m_dir->filePath(QStringLiteral("qdmx.db"));
    } else if (backend == QLatin1String("postgres")) {
        const QString port = env("QDMX_TEST_PGPORT");
        bool ok = false;
        m_target.dialect = qdschema::Dialect::PostgreSQL;
        // An empty or non-numeric port makes toInt report failure, and zero or a negative port is
        // rejected as well.
        m_target.port = port.toInt(&ok);
        if (!ok || m_target.port <= 0) {
            m_error = QStringLiteral("QDMX_TEST_BACKEND=postgres needs QDMX_TEST_PGPORT, the port of the "
                                     "throwaway PostgreSQL server (got \"%1\")").arg(port);
            return false;
        }
        m_target.host = env("QDMX_TEST_PGHOST", QStringLiteral("127.0.0.1"));
        m_target.user = env("QDMX_TEST_PGUSER", QStringLiteral("postgres"));
        m_target.password = env("QDMX_TEST_PGPASSWORD");
        // Combines the process id, the shared counter and a random 32-bit value as 8 zero-padded
        // hex digits, e.g. qdmxtest_4312_0_00a3f19c, so parallel test processes on one server get
        // different names.
        m_target.database = QStringLiteral("qdmxtest_%1_%2_%3")
                                .arg(QCoreApplication::applicationPid())
                                .arg(connectionCounter.fetchAndAddRelaxed(1))
                                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QString error;
        if (!adminExec(QStringLiteral("create database \"%1\"").arg(m_target.database), &error)) {
            m_error = QStringLiteral("cannot create the test database on %1:%2: %3")
                          .arg(m_target.host).arg(m_target.port).arg(error);
            return false;
        }
        // Set only after the create statement succeeded, so the destructor drops only a database
        // this object made.
        m_createdPostgres = true;
    } else {
        m_error = QStringLiteral("unknown QDMX_TEST_BACKEND \"%1\" (sqlite or postgres)").arg(backend);
        return false;
    }

    QString error;
    QStringList statements = qdschema::statements(m_target.dialect);
    if (statements.isEmpty()) {
        m_error = QStringLiteral("the schema script is empty");
        return false;
    }
    // The seed is appended to the schema so both run in one runNative call, in order.
    if (seed == Seed::Standard)
        statements += seedStatements();
    if (!exec(statements, &error)) {
        m_error = QStringLiteral("cannot prepare the test database: ") + error;
        return false;
    }
    // Runs after the seed because it reads the largest qdindex the seed inserted.
    if (seed == Seed::Standard && !syncRowIndexSource(&error)) {
        m_error = QStringLiteral("cannot set the row-index source: ") + error;
        return false;
    }
    return true;
}

// Makes the next value of qdbookrowprog follow the largest qdindex of the seed.
bool TestDatabase::syncRowIndexSource(QString *error) const
{
    // With is_called false, setval makes the next nextval return exactly max+1: a largest qdindex
    // of 7 gives 8, and an empty table gives 1.
    if (isPostgres())
        return exec({QStringLiteral("select setval('qdbookrowseq', coalesce(max(qdindex), 0) + 1, false) from qdbookrow")},
                    error);
    // SQLite stores the largest qdindex itself, 0 for an empty table, not max+1.
    return exec({QStringLiteral("update qdbookrowprog set nextval = (select coalesce(max(qdindex), 0) from qdbookrow)")},
                error);
}


QStringList TestDatabase::seedStatements()
{
    initSeedResources();
    QFile f(QStringLiteral(":/qdmx_testdb/seed.sql"));
    // If the resource cannot be opened, an empty list is returned.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // splitScript breaks the UTF-8 script into the separate statements that runNative executes one
    // by one.
    return qdschema::splitScript(QString::fromUtf8(f.readAll()));
}
