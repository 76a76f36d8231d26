// Opening the client's ODBC connection: from a connection string and from a data source name,
// telling the database product, the driver's lazy-fetch options, and failures that keep
// passwords out of the message.

#include "connection.h"
#include "connectionstring.h"
#include "dbtestutil.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace qddb;

class TestDbConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensSource_data();
    void opensSource();
    void twoNamedConnections();
    void likeIsCaseSensitive();
    void openFailureHidesPassword_data();
    void openFailureHidesPassword();
    void redactsPasswords_data();
    void redactsPasswords();

private:
    TestDatabase m_fixture;
    QTemporaryDir m_dir;
};

static const char kDsn[] = "qdmxtestdsn";

// A private odbc.ini with one data source on the fixture's database, selected with ODBCINI for
// this process (the system's driver list stays in use).
void TestDbConnection::initTestCase()
{
    QVERIFY2(m_fixture.isValid(), qPrintable(m_fixture.error()));
    QVERIFY(m_dir.isValid());
    const qdschema::Target t = m_fixture.target();
    QString ini = QStringLiteral("[%1]\n").arg(QLatin1String(kDsn));
    if (m_fixture.isPostgres()) {
        ini += QStringLiteral("Driver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\nUsername=%4\n")
                   .arg(t.host).arg(t.port).arg(t.database, t.user);
        if (!t.password.isEmpty())
            ini += QStringLiteral("Password=%1\n").arg(t.password);
    } else {
        ini += QStringLiteral("Driver=SQLite3\nDatabase=%1\n").arg(t.sqlitePath);
    }
    QFile f(m_dir.filePath(QStringLiteral("odbc.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ini.toUtf8());
    f.close();
    qputenv("ODBCINI", QFile::encodeName(f.fileName()));
}

void TestDbConnection::opensSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("connection string") << m_fixture.odbcConnectionString();
    QTest::newRow("data source name") << QString::fromLatin1(kDsn);
    QTest::newRow("DSN attribute") << QStringLiteral("DSN=%1;").arg(QLatin1String(kDsn));
}

// Each form of -b reaches the seeded database, the product is told apart, and the driver's
// lazy-fetch option is part of the open connection (for a DSN too).
void TestDbConnection::opensSource()
{
    QFETCH(QString, source);
    QDDatabase db;
    QString error;
    QVERIFY2(db.open(source, QString::fromLatin1(MainConnectionName), &error), qPrintable(error));
    QCOMPARE(db.dialect, expectedDialect(m_fixture));
    QCOMPARE(db.source, source);
    const QString expectedOption = m_fixture.isPostgres() ? QStringLiteral("UseDeclareFetch=1") : QStringLiteral("StepAPI=1");
    QVERIFY2(db.db.databaseName().contains(expectedOption), qPrintable(db.db.databaseName()));
    if (!m_fixture.isPostgres())
        QVERIFY(db.db.databaseName().contains(QStringLiteral("Timeout=10000")));
    {
        QSqlQuery q(db.db);
        QVERIFY(q.exec(QStringLiteral("select count(*) from qdusers")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 6);
    }
    db.close();
    QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(MainConnectionName)));
}

// The program keeps two connections on one source; a name in use is not taken twice.
void TestDbConnection::twoNamedConnections()
{
    QDDatabase main;
    QDDatabase list;
    QD_OPEN(main, m_fixture, QString::fromLatin1(MainConnectionName));
    QD_OPEN(list, m_fixture, QString::fromLatin1(ListConnectionName));
    QVERIFY(main.isOpen() && list.isOpen());

    QDDatabase again;
    QString error;
    QVERIFY(!again.open(m_fixture.odbcConnectionString(), QString::fromLatin1(MainConnectionName), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(main.isOpen());
}

// A like without upper() matches the letters' case exactly on every backend, as the case-sensitive
// text filter expects; the upper() forms still ignore it.
void TestDbConnection::likeIsCaseSensitive()
{
    QDDatabase db;
    QD_OPEN(db, m_fixture, QStringLiteral("like"));
    QSqlQuery q(db.db);
    QVERIFY(q.exec(QStringLiteral("select count(*) from qdusers where qdname like '%anna%'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(q.exec(QStringLiteral("select count(*) from qdusers where qdname like '%Anna%'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.exec(QStringLiteral("select count(*) from qdusers where upper(qdname) like upper('%anna%')")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestDbConnection::openFailureHidesPassword_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("password");
    QTest::newRow("unknown data source") << QStringLiteral("qdmx_no_such_source") << QString();
    QTest::newRow("unknown driver") << QStringLiteral("DRIVER=QdmxNoSuchDriver;Uid=admin;Pwd=s3cr3t-pw") << QStringLiteral("s3cr3t-pw");
    QTest::newRow("braced password")
        << QStringLiteral("DRIVER={QdmxNoSuchDriver};Uid=admin;PWD={pa;ss}") << QStringLiteral("pa;ss");
    if (m_fixture.isPostgres()) {
        const qdschema::Target t = m_fixture.target();
        QTest::newRow("missing database")
            << QStringLiteral("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=qdmx_no_such_db;Uid=%3;Pwd=s3cr3t-pw")
                   .arg(t.host).arg(t.port).arg(t.user)
            << QStringLiteral("s3cr3t-pw");
    }
}

// A failed open returns the driver's text, never the password, and leaves no connection behind.
void TestDbConnection::openFailureHidesPassword()
{
    QFETCH(QString, source);
    QFETCH(QString, password);
    QDDatabase db;
    QString error;
    QVERIFY(!db.open(source, QString::fromLatin1(MainConnectionName), &error));
    QVERIFY(!db.isOpen());
    QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(MainConnectionName)));
    QVERIFY2(error.size() > source.size(), qPrintable(error));   // the driver's own text is there
    if (!password.isEmpty())
        QVERIFY2(!error.contains(password), qPrintable(error));
}

void TestDbConnection::redactsPasswords_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("lines");     // as the parameters window lists them
    QTest::newRow("data source name") << QStringLiteral("qdmx") << QStringLiteral("qdmx") << QStringList{"DSN=qdmx"};
    QTest::newRow("Pwd") << QStringLiteral("DRIVER={PostgreSQL Unicode};Server=h;Uid=u;Pwd=secret;Port=5")
                         << QStringLiteral("DRIVER={PostgreSQL Unicode};Server=h;Uid=u;Pwd=***;Port=5")
                         << QStringList{"DRIVER={PostgreSQL Unicode}", "Server=h", "Uid=u", "Pwd=***", "Port=5"};
    QTest::newRow("Password, braces") << QStringLiteral("DSN=x;password={a;b}}c};Uid=u")
                                      << QStringLiteral("DSN=x;password=***;Uid=u")
                                      << QStringList{"DSN=x", "password=***", "Uid=u"};
}

void TestDbConnection::redactsPasswords()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QFETCH(QStringList, lines);
    QCOMPARE(redactConnectionString(source), expected);
    QCOMPARE(connectionParameterLines(source), lines);
}

QTEST_GUILESS_MAIN(TestDbConnection)
#include "tst_dbconnection.moc"
