// External address sources: names from the settings go into the statement only as identifiers,
// and a source is read through its own ODBC connection (an SQLite file through the SQLite ODBC
// driver), with the messages for a source that cannot be reached or fails half-way.
#include "externalsources.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using qdcore::ExternalSource;

namespace {

// Creates the SQLite file with a native connection of the test's own.
bool makeSource(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            if (ok && !q.exec(sql)) {
                qWarning() << sql << q.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

QStringList rows(const qdcore::ExternalRead &read)
{
    QStringList out;
    for (const qdcore::ExternalEntry &e : read.entries)
        out << (QStringList{e.name} + e.values).join(QLatin1Char('|'));
    return out;
}

} // namespace

class TestExternalSources : public QObject
{
    Q_OBJECT

private slots:
    void identifiers_data();
    void identifiers();
    void readSource();
};

void TestExternalSources::identifiers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");  // empty: refused
    QTest::newRow("plain") << "ragsoc" << "ragsoc";
    QTest::newRow("plain keeps its case") << "RagSoc_2" << "RagSoc_2";
    QTest::newRow("accented") << QString::fromUtf8("Città") << QString::fromUtf8("Città");
    QTest::newRow("schema and table") << "main.rubrica" << "main.rubrica";
    QTest::newRow("blank inside") << "Ragione Sociale" << "\"Ragione Sociale\"";
    QTest::newRow("already quoted") << "\"Ragione Sociale\"" << "\"Ragione Sociale\"";
    QTest::newRow("brackets") << "[Fax ufficio]" << "\"Fax ufficio\"";
    QTest::newRow("leading digit") << "1fax" << "\"1fax\"";
    QTest::newRow("statement in a name")
        << "rubrica; drop table qdusers --" << "\"rubrica; drop table qdusers --\"";
    QTest::newRow("quote breaking out") << "x\" from qdusers --" << "\"x\"\" from qdusers --\"";
    QTest::newRow("subquery") << "(select qdpass from qdusers)" << "\"(select qdpass from qdusers)\"";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("empty part") << "main." << "";
    QTest::newRow("control character") << "a\nb" << "";
}

void TestExternalSources::identifiers()
{
    QFETCH(QString, name);
    QFETCH(QString, sql);
    QString error;
    QCOMPARE(qdcore::SqlIdentifier(name, QLatin1Char('"'), &error), sql);
    QCOMPARE(error.isEmpty(), !sql.isEmpty());
}

void TestExternalSources::readSource()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("esterna.db"));
    QVERIFY(makeSource(file, {
        QStringLiteral("create table \"Rubrica Clienti\" (\"Ragione Sociale\" text, fax char(20), email text)"),
        QStringLiteral("insert into \"Rubrica Clienti\" values ('Zeta srl', '051 9      ', '')"),
        QStringLiteral("insert into \"Rubrica Clienti\" values ('Alfa spa', '051 1', 'alfa@x.it')"),
        QStringLiteral("insert into \"Rubrica Clienti\" values ('Beta', null, 'beta@x.it')"),
        QStringLiteral("insert into \"Rubrica Clienti\" values ('Gamma', '051 3', '')"),
        // A view that fails on its third row while the rows are read (the index gives the order, so
        // rows are computed one by one).
        QStringLiteral("create index rubrica_nome on \"Rubrica Clienti\" (\"Ragione Sociale\")"),
        QStringLiteral("create view rotta as select \"Ragione Sociale\" as n, "
                       "case when \"Ragione Sociale\" = 'Gamma' then abs(-9223372036854775807 - 1) else fax end as f "
                       "from \"Rubrica Clienti\""),
    }));
    ExternalSource source{QStringLiteral("DRIVER=SQLite3;Database=") + file, QStringLiteral("Rubrica Clienti"),
                          QStringLiteral("Ragione Sociale"), {QStringLiteral("fax"), QStringLiteral("email")}};
    QCOMPARE(qdcore::ExternalSourceStatement(source, QLatin1Char('"')),
             QStringLiteral("select \"Ragione Sociale\" as nome, fax as f1, email as f2 from \"Rubrica Clienti\" "
                            "order by \"Ragione Sociale\""));

    const qdcore::ExternalRead read = qdcore::ReadExternalSource(source, 1);
    QVERIFY2(!read.failed(), qPrintable(read.detail));
    QCOMPARE(rows(read), (QStringList{"Alfa spa|051 1|alfa@x.it", "Beta|beta@x.it", "Gamma|051 3", "Zeta srl|051 9"}));
    QVERIFY(!QSqlDatabase::connectionNames().join(QLatin1Char(',')).contains(QLatin1String("ODBCext")));

    // A name that tries to add a statement is taken as one (missing) table: nothing else runs.
    ExternalSource injected = source;
    injected.Table = QStringLiteral("\"Rubrica Clienti\"; delete from \"Rubrica Clienti\"; --");
    const qdcore::ExternalRead refused = qdcore::ReadExternalSource(injected, 2);
    QCOMPARE(refused.message, qdcore::ExternalQueryFailed);
    QCOMPARE(qdcore::ReadExternalSource(source, 1).entries.size(), 4);

    // Half-way: what was read stays, and the message says how much.
    ExternalSource broken{source.OdbcName, QStringLiteral("rotta"), QStringLiteral("n"), {QStringLiteral("f")}};
    const qdcore::ExternalRead partial = qdcore::ReadExternalSource(broken, 3);
    QCOMPARE(partial.message, qdcore::ExternalQueryFailed);
    QCOMPARE(rows(partial), (QStringList{"Alfa spa|051 1", "Beta"}));
    QCOMPARE(partial.UserText(), QStringLiteral("Errore in apertura ODBC\nLetti 2 contatti prima dell'errore."));

    // A data source that does not exist.
    ExternalSource nowhere = source;
    nowhere.OdbcName = QStringLiteral("qdmx_no_such_source");
    const qdcore::ExternalRead unreachable = qdcore::ReadExternalSource(nowhere, 4);
    QCOMPARE(unreachable.message, qdcore::ExternalConnectFailed);
    QVERIFY(unreachable.entries.isEmpty());
    QCOMPARE(unreachable.UserText(), qdcore::ExternalConnectFailed);
}

QTEST_GUILESS_MAIN(TestExternalSources)
#include "tst_externalsources.moc"
