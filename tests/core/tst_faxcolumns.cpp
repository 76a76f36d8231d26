// The table of optional fax list columns.
#include "faxcolumns.h"

#include <QTest>

class TestFaxColumns : public QObject
{
    Q_OBJECT

private slots:
    void content_data();
    void content();
    void findByCode_data();
    void findByCode();
};

void TestFaxColumns::content_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");

    // One row per entry, in number order.
    QTest::newRow("00") << "qdsto" << "ID" << 40;
    QTest::newRow("01") << "qddatelast" << "Data sped." << 80;
    QTest::newRow("02") << "qdtimelast" << "Ora sped." << 80;
    QTest::newRow("03") << "qdqpag" << "N.Pag." << 40;
    QTest::newRow("04") << "qdcovfrm" << "Nome completo" << 100;
    QTest::newRow("05") << "qdcovobj" << "Oggetto" << 200;
    QTest::newRow("06") << "qdcovbrc" << "Reparto" << 100;
    QTest::newRow("07") << "qdcovdst" << "Alla C.A." << 100;
    QTest::newRow("08") << "qdfaxnum" << "Identificativo Fax" << 150;
    QTest::newRow("09") << "qdfuser" << "Primo proprietario" << 100;
    QTest::newRow("10") << "qdcron" << "Priorita'" << 40;
    QTest::newRow("11") << "qdqtpag" << "Pag.eff." << 40;
    QTest::newRow("12") << "qdline" << "Linea" << 100;
    QTest::newRow("13") << "qdqstat" << "Stato fallito" << 160;
    QTest::newRow("14") << "qdtydocu" << "Catalogo" << 70;
    QTest::newRow("15") << "qdtytime" << "Storicizz." << 70;
    QTest::newRow("16") << "qdremote" << "Server remoto" << 100;
    QTest::newRow("17") << "qdremsto" << "ID remoto" << 40;
}

void TestFaxColumns::content()
{
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(int, width);

    const QString code = QString::fromLatin1(QTest::currentDataTag());
    const int number = code.toInt();
    QVERIFY(number < qdcore::FaxColumnCount);
    const qdcore::FaxColumn &entry = qdcore::FaxColumns().at(size_t(number));
    QCOMPARE(entry.number, number);
    QCOMPARE(entry.code(), code);
    QCOMPARE(entry.column, column);
    QCOMPARE(entry.caption, caption);
    QCOMPARE(entry.width, width);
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
