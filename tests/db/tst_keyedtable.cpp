// Keyed access to the server's tables and the phonebook row-index source, on a real database
// through the client's ODBC connection.

#include "bookrowindex.h"
#include "dbtestutil.h"
#include "keyedtable.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace qddb;

// Runs keyed reads and writes against the fixture's seeded database through one connection, m_db,
// which initTestCase opens under the main connection name and cleanupTestCase closes. Qt Test runs
// the slots in their declared order, so later slots see the rows that earlier ones changed. Each
// slot builds a KeyedTable for one table name and checks what its locate, insert, update and
// remove calls return, along with error() and rowsAffected(). The private count helper reads row
// totals with plain SQL, so the check that refused calls left the data alone does not depend on
// KeyedTable itself. NextBookRowIndex is drawn alternately through m_db and a second connection.
class TestKeyedTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void roundTripKeepsTexts();
    void integerKeyAndOneRowTable();
    void driverErrorIsReported();
    void rejectsNamesAndValues_data();
    void rejectsNamesAndValues();
    void nextBookRowIndexIsUniqueAndIncreasing();
    void declaredTextLimits();

private:
    // Returns the row total of a table, or -1 when the query fails or yields no row, so a failure
    // is not mistaken for an empty table's 0.
    int count(const QString &table);

    TestDatabase m_fixture;
    // Shared by every slot; opening it once means a failed open in initTestCase stops the whole
    // case before any slot runs.
    QDDatabase m_db;
};

void TestKeyedTable::initTestCase()
{
    QD_OPEN(m_db, m_fixture, QString::fromLatin1(MainConnectionName));
}

void TestKeyedTable::cleanupTestCase()
{
    // Closing removes the named connection from QSqlDatabase's registry, so the main connection
    // name is free again afterwards.
    m_db.close();
}

int TestKeyedTable::count(const QString &table)
{
    // Only names from this file reach here.
    QSqlQuery q(m_db.db);
    if (!q.exec(QStringLiteral("select count(*) from ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Quotes, accents and the euro sign come back exactly; texts not given, or given as null
// strings, are stored as empty texts; an update touches only the chosen columns.
void TestKeyedTable::roundTripKeepsTexts()
{
    KeyedTable heads(m_db, QStringLiteral("qdbookhead"));
    QVERIFY(heads.isValid());
    // The key is the three columns qdname, qdtyown and qdowner, passed to locate, update and
    // remove in that order.
    const QString name = QStringLiteral("L'Òrafo");
    const QString company = QStringLiteral("Gioielli \"perché\" € 100");
    const QVariantList key{name, QStringLiteral("P"), QStringLiteral("rossi")};

    // qdphone is given as a null QString and qduser as an empty literal, while qdrule and qdremote
    // are left out. The loop below expects all four to come back as non-null empty texts.
    QVERIFY2(heads.insert({{QStringLiteral("qdname"), name},
                           {QStringLiteral("qdtyown"), QStringLiteral("P")},
                           {QStringLiteral("qdowner"), QStringLiteral("rossi")},
                           {QStringLiteral("qdcompany"), company},
                           {QStringLiteral("qdphone"), QString()},
                           {QStringLiteral("qduser"), QStringLiteral("")}}),
             qPrintable(heads.error()));

    std::optional<QSqlRecord> row = heads.locate(key);
    QVERIFY2(row.has_value(), qPrintable(heads.error()));
    QCOMPARE(row->value(QStringLiteral("qdname")).toString(), name);
    QCOMPARE(row->value(QStringLiteral("qdcompany")).toString(), company);
    for (const char *column : {"qdphone", "qduser", "qdrule", "qdremote"}) {
        const QVariant v = row->value(QLatin1String(column));
        QVERIFY2(!v.isNull(), column);
        QCOMPARE(v.toString(), QString());
    }

    // Setting qdcompany to a null QString must still store an empty text rather than SQL null,
    // which is why the isNull check follows.
    QVERIFY2(heads.update(key, {{QStringLiteral("qdphone"), QStringLiteral("051 'quoted' ù")},
                                {QStringLiteral("qdcompany"), QString()}}),
             qPrintable(heads.error()));
    // A count of exactly 1 shows that the three-column condition matched this row alone.
    QCOMPARE(heads.rowsAffected(), 1);
    row = heads.locate(key);
    QVERIFY(row.has_value());
    QCOMPARE(row->value(QStringLiteral("qdphone")).toString(), QStringLiteral("051 'quoted' ù"));
    QCOMPARE(row->value(QStringLiteral("qdcompany")).toString(), QString());
    QVERIFY(!row->value(QStringLiteral("qdcompany")).isNull());
    QCOMPARE(row->value(QStringLiteral("qdname")).toString(), name);

    // The same name in another scope is another row: the key is the three columns together.
    QVERIFY(!heads.locate({name, QStringLiteral("A"), QStringLiteral("==")}).has_value());
    // A locate that finds nothing is not a failure, and error() staying empty is what tells a miss
    // apart from an error.
    QVERIFY(heads.error().isEmpty());

    QVERIFY2(heads.remove(key), qPrintable(heads.error()));
    QCOMPARE(heads.rowsAffected(), 1);
    QVERIFY(!heads.locate(key).has_value());
    QVERIFY(heads.error().isEmpty());
}

// Integer keys accept numbers or their text; the one-row parameters table is read with no key
// and rewritten without a condition.
void TestKeyedTable::integerKeyAndOneRowTable()
{
    KeyedTable rows(m_db, QStringLiteral("qdbookrow"));
    // The key is text with spaces around the number, and it must still find seeded row 3.
    std::optional<QSqlRecord> row = rows.locate({QStringLiteral(" 3 ")});
    QVERIFY2(row.has_value(), qPrintable(rows.error()));
    QCOMPARE(row->value(QStringLiteral("qdname")).toString(), QStringLiteral("Bar dell'Angolo"));
    QCOMPARE(row->value(QStringLiteral("qddest")).toString(), QStringLiteral("Sig.ra D'Amico"));
    QCOMPARE(row->value(QStringLiteral("qdindex")).toLongLong(), 3);
    // A plain integer works as the key too.
    QVERIFY(rows.locate({5}).has_value());

    KeyedTable param(m_db, QStringLiteral("qdparam"));
    // qdparam holds one row, so an empty key list selects it.
    row = param.locate({});
    QVERIFY2(row.has_value(), qPrintable(param.error()));
    QCOMPARE(row->value(QStringLiteral("qdport")).toInt(), 6500);
    // The port is given as the text "7000" for an integer column and is read back below as the
    // number 7000.
    QVERIFY2(param.update({}, {{QStringLiteral("qdserver"), QStringLiteral("fax.example.com")},
                               {QStringLiteral("qdport"), QStringLiteral("7000")},
                               {QStringLiteral("qdhelpurl"), QStringLiteral("help.example.com/qdmx")}}),
             qPrintable(param.error()));
    row = param.locate({});
    QVERIFY(row.has_value());
    QCOMPARE(row->value(QStringLiteral("qdserver")).toString(), QStringLiteral("fax.example.com"));
    QCOMPARE(row->value(QStringLiteral("qdport")).toInt(), 7000);
    // The unconditioned update rewrote the single row and added none.
    QCOMPARE(count(QStringLiteral("qdparam")), 1);
}

// A statement the database refuses (a duplicate list member) fails with the driver's text.
void TestKeyedTable::driverErrorIsReported()
{
    KeyedTable members(m_db, QStringLiteral("qddistribrow"));
    const QList<ColumnValue> member{{QStringLiteral("qdname"), QStringLiteral("Clienti")},
                                    {QStringLiteral("qdtyown"), QStringLiteral("A")},
                                    {QStringLiteral("qdowner"), QStringLiteral("==")},
                                    {QStringLiteral("qdindex"), 1}};
    // The member Clienti/A/==/1 already exists in the seed, so the insert below is a duplicate
    // that the database itself refuses.
    const int before = count(QStringLiteral("qddistribrow"));
    QVERIFY(!members.insert(member));
    QVERIFY(!members.error().isEmpty());
    QCOMPARE(count(QStringLiteral("qddistribrow")), before);
}

// Picks which KeyedTable method a data row of rejectsNamesAndValues drives.
enum class Op { Locate, Update, Insert, Remove };
Q_DECLARE_METATYPE(Op)

void TestKeyedTable::rejectsNamesAndValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariantList>("key");
    QTest::addColumn<QVariant>("value");

    const QVariantList userKey{QStringLiteral("verdi")};
    const QString name = QStringLiteral("qdname");
    QTest::newRow("table with SQL") << QStringLiteral("qdusers; drop table qdusers") << Op::Locate << QString() << userKey << QVariant();
    QTest::newRow("table in upper case") << QStringLiteral("QDUSERS") << Op::Locate << QString() << userKey << QVariant();
    QTest::newRow("table outside the list") << QStringLiteral("qdwksstat") << Op::Locate << QString() << userKey << QVariant();
    QTest::newRow("update column with SQL") << QStringLiteral("qdusers") << Op::Update
                                            << QStringLiteral("qdpass = '', qdtype") << userKey << QVariant(QStringLiteral("A"));
    QTest::newRow("insert unknown column") << QStringLiteral("qdusers") << Op::Insert << QStringLiteral("qdpassword")
                                           << QVariantList() << QVariant(QStringLiteral("x"));
    // qdbookhead needs three key values, and only one is given.
    QTest::newRow("too few key values") << QStringLiteral("qdbookhead") << Op::Remove << QString()
                                        << QVariantList{QStringLiteral("ACME Spa")} << QVariant();
    // The text must be refused as not being an integer, rather than ending up inside a condition.
    QTest::newRow("text for an integer key") << QStringLiteral("qdbookrow") << Op::Remove << QString()
                                             << QVariantList{QStringLiteral("1 or 1=1")} << QVariant();
    // qdremote milano keeps port 6500, which the test body checks afterwards by value.
    QTest::newRow("text for an integer column") << QStringLiteral("qdremote") << Op::Update << QStringLiteral("qdport")
                                                << QVariantList{QStringLiteral("milano")} << QVariant(QStringLiteral("sei"));
    QTest::newRow("insert into a server table") << QStringLiteral("qdcover") << Op::Insert << name
                                                << QVariantList() << QVariant(QStringLiteral("nuova"));
    QTest::newRow("delete from a server table") << QStringLiteral("qdcover") << Op::Remove << QString()
                                                << QVariantList{QStringLiteral("standard")} << QVariant();
    QTest::newRow("delete the parameters row") << QStringLiteral("qdparam") << Op::Remove << QString()
                                               << QVariantList() << QVariant();
}

// Names outside the registry, wrong keys and wrong values are refused before any SQL runs, and
// the data stays as it was.
void TestKeyedTable::rejectsNamesAndValues()
{
    QFETCH(QString, table);
    QFETCH(Op, op);
    QFETCH(QString, column);
    QFETCH(QVariantList, key);
    QFETCH(QVariant, value);

    // The tables whose row totals must not move; an update changes no totals, so the qdremote and
    // qdusers values are checked on their own below.
    const QStringList watched{QStringLiteral("qdusers"), QStringLiteral("qdbookhead"), QStringLiteral("qdbookrow"),
                              QStringLiteral("qdcover"), QStringLiteral("qdparam")};
    QList<int> before;
    for (const QString &t : watched)
        before << count(t);

    KeyedTable access(m_db, table);
    bool ok = false;
    switch (op) {
    case Op::Locate:
        ok = access.locate(key).has_value();
        break;
    case Op::Update:
        ok = access.update(key, {{column, value}});
        break;
    case Op::Insert:
        ok = access.insert({{column, value}});
        break;
    case Op::Remove:
        ok = access.remove(key);
        break;
    }
    // Each refusal must both return false and leave a message in error().
    QVERIFY(!ok);
    QVERIFY(!access.error().isEmpty());

    QList<int> after;
    for (const QString &t : watched)
        after << count(t);
    QCOMPARE(after, before);
    // Reads through a fresh KeyedTable on the same connection to show that the refused updates
    // wrote nothing.
    const std::optional<QSqlRecord> remote = KeyedTable(m_db, QStringLiteral("qdremote")).locate({QStringLiteral("milano")});
    QVERIFY(remote.has_value());
    QCOMPARE(remote->value(QStringLiteral("qdport")).toInt(), 6500);
    const std::optional<QSqlRecord> user = KeyedTable(m_db, QStringLiteral("qdusers")).locate({QStringLiteral("verdi")});
    QVERIFY(user.has_value());
    QCOMPARE(user->value(QStringLiteral("qdpass")).toString(), QStringLiteral("perché"));
    QCOMPARE(user->value(QStringLiteral("qdtype")).toString(), QStringLiteral("U"));
}

// Indexes drawn through both of the program's connections, interleaved, never repeat, grow, and
// follow the indexes already in the phonebook.
void TestKeyedTable::nextBookRowIndexIsUniqueAndIncreasing()
{
    QDDatabase list;
    QD_OPEN(list, m_fixture, QString::fromLatin1(ListConnectionName));
    // Starting from 0 requires the first index drawn to be positive.
    qlonglong previous = 0;
    QSet<qlonglong> seen;
    for (int i = 0; i < 6; ++i) {
        // Even rounds draw through m_db and odd rounds through list, so the six draws interleave
        // the two connections.
        const LookupValue<qlonglong> next = NextBookRowIndex(i % 2 ? list : m_db);
        QVERIFY2(!next.failed(), qPrintable(next.detail));
        QVERIFY(next.value > previous);
        QVERIFY(!seen.contains(next.value));
        seen.insert(next.value);
        previous = next.value;
    }
    // Every index drawn lies above the seeded indexes.
    QVERIFY(*std::min_element(seen.cbegin(), seen.cend()) > 8);   // the seed uses 1..8

    // The new index is usable at once as a key.
    KeyedTable rows(m_db, QStringLiteral("qdbookrow"));
    // Inserting with the last index drawn succeeds, so no existing row already holds it.
    QVERIFY2(rows.insert({{QStringLiteral("qdindex"), previous},
                          {QStringLiteral("qdname"), QStringLiteral("Galli")},
                          {QStringLiteral("qdtyown"), QStringLiteral("P")},
                          {QStringLiteral("qdowner"), QStringLiteral("admin")},
                          {QStringLiteral("qdnumfax"), QStringLiteral("051 777779")}}),
             qPrintable(rows.error()));
    // Only the second connection is closed here, because m_db stays open for the slots that
    // follow.
    list.close();
}

// A production database may declare a text's length: the client learns it from the driver; a text
// of unlimited length has none.
void TestKeyedTable::declaredTextLimits()
{
    // Before the change, qdtydial declares no text lengths, so no limits are reported.
    QCOMPARE(KeyedTable(m_db, QStringLiteral("qdtydial")).textLimits(), (QHash<QString, int>{}));
    QSqlQuery q(m_db.db);
    // SQLite's ALTER TABLE cannot change a column's type, so the table is dropped and recreated,
    // which discards its seeded rows. This slot runs last, so no later slot reads them.
    if (m_db.dialect == Dialect::SQLite) {
        QVERIFY(q.exec(QStringLiteral("drop table qdtydial")));
        QVERIFY(q.exec(QStringLiteral("create table qdtydial (qdtydial varchar(12) not null default '', "
                                      "qddescr varchar(40) not null default '')")));
    } else {
        QVERIFY(q.exec(QStringLiteral("alter table qdtydial alter column qdtydial type varchar(12), "
                                      "alter column qddescr type varchar(40)")));
    }
    // A KeyedTable built after the schema change must report each declared varchar length by
    // column name.
    QCOMPARE(KeyedTable(m_db, QStringLiteral("qdtydial")).textLimits(),
             (QHash<QString, int>{{QStringLiteral("qdtydial"), 12}, {QStringLiteral("qddescr"), 40}}));
}

QTEST_GUILESS_MAIN(TestKeyedTable)
#include "tst_keyedtable.moc"
