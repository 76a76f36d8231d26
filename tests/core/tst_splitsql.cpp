// Splitting a select statement into its clauses.
#include "splitsql.h"

#include <QTest>

class TestSplitSql : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void TestSplitSql::split_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("clauses");   // select, from, where, group, order

    // Each clause starts at its keyword and runs up to the start of the next clause's keyword.
    QTest::newRow("all five")
        << "select qduser, count(*) from qdhistory where qdtype = 'S' group by qduser order by 2"
        << QStringList{"select qduser, count(*)", "from qdhistory", "where qdtype = 'S'",
                       "group by qduser", "order by 2"};
    // A clause that is absent comes back as an empty string in its slot.
    QTest::newRow("order without where or group")
        << "select * from qdhistory order by qddate"
        << QStringList{"select *", "from qdhistory", "", "", "order by qddate"};
    QTest::newRow("group without where")
        << "select a, count(*) from t group by a"
        << QStringList{"select a, count(*)", "from t", "", "group by a", ""};
    QTest::newRow("where and order")
        << "select a from t where b = 1 order by a desc"
        << QStringList{"select a", "from t", "where b = 1", "", "order by a desc"};
    // Runs of blanks, tabs and line ends shrink to one space and the ends are trimmed. The
    // keywords keep their case, and "Group\tBy" still counts as "group by".
    QTest::newRow("mixed case, line ends and tabs")
        << "  Select\tqduser,\r\n   count(*)\nFrom  qdhistory\n\nWHERE qdtype = 'S'\n"
           "Group\tBy qduser\r\nOrder By 2 desc\n"
        << QStringList{"Select qduser, count(*)", "From qdhistory", "WHERE qdtype = 'S'",
                       "Group By qduser", "Order By 2 desc"};
    // Keywords count only as whole words, so fromdate, orderno and grouped do not start clauses.
    QTest::newRow("keyword inside a name")
        << "select fromdate, orderno from t where grouped = 1"
        << QStringList{"select fromdate, orderno", "from t", "where grouped = 1", "", ""};
    // 'ß' upper-cases to the two letters "SS". This row checks that the clauses still start at
    // their keywords after it.
    QTest::newRow("letter that grows in upper case")
        << "select 'straße' as s from t where x = 'ß' order by s"
        << QStringList{"select 'straße' as s", "from t", "where x = 'ß'", "", "order by s"};
    // Without both select and from, all five slots are empty.
    QTest::newRow("no from") << "select 1" << QStringList{"", "", "", "", ""};
    QTest::newRow("no select") << "update t set a = 1 from u where b = 2"
                               << QStringList{"", "", "", "", ""};
    // A trailing "where" with nothing after it starts no clause and stays in from.
    QTest::newRow("keyword at the very end") << "select a from t where"
                                             << QStringList{"select a", "from t where", "", "", ""};
    // Here from runs up to "where" and order runs to the end. The where found after "order by" is
    // left empty.
    QTest::newRow("clauses out of order")
        << "select a from t order by b where c = 1"
        << QStringList{"select a", "from t order by b", "", "", "order by b where c = 1"};
    QTest::newRow("empty") << "" << QStringList{"", "", "", "", ""};
}

void TestSplitSql::split()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, clauses);

    const qdcore::SqlClauses result = qdcore::SplitSql(statement);
    // The five fields are gathered into one list in the same order as the data column.
    QCOMPARE((QStringList{result.select, result.from, result.where, result.group, result.order}),
             clauses);
}

// GUILESS main gives a QCoreApplication and nothing more.
QTEST_GUILESS_MAIN(TestSplitSql)
#include "tst_splitsql.moc"
