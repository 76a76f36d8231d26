// The table of optional fax list columns.
#include "faxcolumns.h"
#include "modules.h"

#include <QSet>
#include <QTest>

class TestFaxColumns : public QObject
{
    Q_OBJECT

private slots:
    void rows();
    void findByCode_data();
    void findByCode();
};

// What the settings, the menus and the grid rely on: each row's number is its place and its
// two-digit code, both menus have a caption for it, and a module it needs is a known one.
void TestFaxColumns::rows()
{
    QSet<QString> fields;
    for (int i = 0; i < qdcore::FaxColumnCount; ++i) {
        const qdcore::FaxColumn &row = qdcore::FaxColumns().at(size_t(i));
        QCOMPARE(row.number, i);
        QCOMPARE(row.code(), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        QCOMPARE(qdcore::FindFaxColumn(row.code()), &row);
        QVERIFY(row.column.startsWith(QLatin1String("qd")));
        fields.insert(row.column);
        QVERIFY(!row.caption.isEmpty() && !row.addCaption.isEmpty() && !row.removeCaption.isEmpty());
        QVERIFY(row.width > 0);
        if (!row.module.isEmpty())
            QVERIFY2(qdcore::GetModuleDescription(row.module) != row.module, qPrintable(row.module));
    }
    QCOMPARE(fields.size(), qdcore::FaxColumnCount);      // no field shown twice
}

void TestFaxColumns::findByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("column");   // empty: no entry

    QTest::newRow("first") << "00" << "qdsto";
    QTest::newRow("middle") << "08" << "qdfaxnum";
    QTest::newRow("last") << "17" << "qdremsto";
    QTest::newRow("one digit") << "8" << "";
    QTest::newRow("past the end") << "18" << "";
    QTest::newRow("fixed column line") << "B0" << "";
    QTest::newRow("empty") << "" << "";
}

void TestFaxColumns::findByCode()
{
    QFETCH(QString, code);
    QFETCH(QString, column);

    const qdcore::FaxColumn *entry = qdcore::FindFaxColumn(code);
    QCOMPARE(entry ? entry->column : QString(), column);
}

QTEST_GUILESS_MAIN(TestFaxColumns)
#include "tst_faxcolumns.moc"
