// The spreadsheet export as data: the words of the kind and state columns, which grid columns
// become workbook columns with which titles and widths, and the type each field's cell gets.
#include "excelsheet.h"
#include "faxlistcolumns.h"

#include <QTest>

using namespace qdfaxlist;

class TestExcelSheet : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void columns();
    void cells_data();
    void cells();
};

void TestExcelSheet::words_data()
{
    QTest::addColumn<QString>("column");   // "mode" or "state"
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("word");
    for (const auto &[code, word] : {std::pair{"S", "SMS"}, {"M", "MAIL"}, {"F", "FAX"}, {"N", ""}, {"", ""}})
        QTest::addRow("mode %s", code) << "mode" << code << word;
    for (const auto &[code, word] : {std::pair{"R", "OK"}, {"S", "OK"}, {"A", "INTERROTTO"}, {"Q", "IN CODA"},
                                     {"F", "FALLITO"}, {"T", "FALLITO"}, {"P", "FALLITO"}, {"", "FALLITO"}})
        QTest::addRow("state %s", code) << "state" << code << word;
}

void TestExcelSheet::words()
{
    QFETCH(QString, column);
    QFETCH(QString, code);
    QFETCH(QString, word);
    QCOMPARE(column == QLatin1String("mode") ? excelMode(code) : excelState(code), word);
}

// The grid's columns in grid order with an optional column after the fixed ones: the picture
// column and the seen state are left out, the hidden type column is kept; widths follow the grid
// with at least 10 characters.
void TestExcelSheet::columns()
{
    QList<GridColumnView> grid;
    for (const FixedColumn &c : fixedColumns())
        grid.append({c.index, c.field, c.title, c.hidden ? 0 : c.width});
    grid.append({FixedColumnCount, QStringLiteral("qdfaxnum"), QStringLiteral("Identificativo Fax"), 150});

    const QList<SheetColumn> sheet = excelColumns(grid);
    QStringList titles, fields;
    QList<double> widths;
    for (const SheetColumn &c : sheet) {
        titles << c.title;
        fields << c.field;
        widths << c.width;
    }
    QCOMPARE(titles, (QStringList{"Modo", "Data", "Ora", "Proprietario", "Esterno", "Tipo", "St", "Identificativo Fax"}));
    QCOMPARE(fields, (QStringList{"qdtysend", "qddate", "qdtime", "qduser", "qdext", "qdtype", "qdstat", "qdfaxnum"}));
    QCOMPARE(widths, (QList<double>{5, 10, 10, 12, 23, 10, 10, 21}));
}

void TestExcelSheet::cells_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    const int text = int(SheetCell::Kind::Text), number = int(SheetCell::Kind::Number),
              date = int(SheetCell::Kind::Date), time = int(SheetCell::Kind::Time),
              empty = int(SheetCell::Kind::Empty);
    // Identifiers stay text exactly as stored, even when they look like numbers.
    QTest::newRow("external with +") << "qdext" << QVariant("+390551234567") << text << "+390551234567" << 0.0;
    QTest::newRow("fax number with zeros") << "qdfaxnum" << QVariant("0555123456") << text << "0555123456" << 0.0;
    QTest::newRow("fax number stored as a number") << "qdfaxnum" << QVariant(555) << text << "555" << 0.0;
    QTest::newRow("state") << "qdstat" << QVariant("Q") << text << "IN CODA" << 0.0;
    // Dates and times as the spreadsheet counts them (days since 1899-12-30).
    QTest::newRow("date") << "qddate" << QVariant("2026-12-01") << date << "" << 46357.0;
    QTest::newRow("sending date") << "qddatelast" << QVariant("2000-01-01") << date << "" << 36526.0;
    QTest::newRow("time") << "qdtime" << QVariant("18:00:00") << time << "" << 0.75;
    QTest::newRow("time without seconds") << "qdtimelast" << QVariant("06:00") << time << "" << 0.25;
    QTest::newRow("date not a date") << "qddate" << QVariant("ieri") << text << "ieri" << 0.0;
    QTest::newRow("date with slashes") << "qddate" << QVariant("2026/12/01") << text << "2026/12/01" << 0.0;
    QTest::newRow("no such day") << "qddate" << QVariant("2026-02-30") << text << "2026-02-30" << 0.0;
    QTest::newRow("time not a time") << "qdtime" << QVariant("25:00:00") << text << "25:00:00" << 0.0;
    QTest::newRow("empty date") << "qddatelast" << QVariant("") << empty << "" << 0.0;
    // Other fields keep their own type.
    QTest::newRow("pages") << "qdqpag" << QVariant(3) << number << "" << 3.0;
    QTest::newRow("id") << "qdsto" << QVariant(qlonglong(1234567890123)) << number << "" << 1234567890123.0;
    QTest::newRow("subject") << "qdcovobj" << QVariant("Offerta 12") << text << "Offerta 12" << 0.0;
    QTest::newRow("null") << "qdcovobj" << QVariant() << empty << "" << 0.0;
}

void TestExcelSheet::cells()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(double, number);

    const QList<SheetColumn> columns{{"qdtysend", "Modo", 5}, {field, "X", 10}};
    const SheetRow row = excelRow(columns, [&](const QString &f) {
        return f == field ? value : QVariant(QStringLiteral("M"));
    });
    QCOMPARE(row.size(), 2);
    QCOMPARE(row.at(0).text, QStringLiteral("MAIL"));
    QCOMPARE(int(row.at(1).kind), kind);
    QCOMPARE(row.at(1).text, text);
    QCOMPARE(row.at(1).number, number);
}

QTEST_APPLESS_MAIN(TestExcelSheet)
#include "tst_excelsheet.moc"
