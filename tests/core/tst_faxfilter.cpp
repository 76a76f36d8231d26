// The fax list's field filter and the short dates it reads.
#include "faxfilter.h"
#include "shortdate.h"

#include <QTest>

using qdcore::BuildFaxFilter;
using qdcore::FaxFilterState;
using qdcore::FilterCondition;

namespace {

// Fills in only the text search of a filter state and leaves the date fields at their defaults, so
// the text cases do not depend on date parsing.
FaxFilterState textState(const QString &text, bool caseSensitive, bool wholeField)
{
    FaxFilterState state;
    state.text = text;
    state.caseSensitive = caseSensitive;
    state.wholeField = wholeField;
    return state;
}

// Fills in only the two date bounds. The text and its flags keep their defaults, so for fields 0
// and 4 only the range is built.
FaxFilterState dateState(const QString &from, const QString &to)
{
    FaxFilterState state;
    state.dateFrom = from;
    state.dateTo = to;
    return state;
}

} // namespace

// Checks BuildFaxFilter, which turns a field number, a table and the filter state into an SQL
// condition with bound values and a readable copy. Also checks ParseShortDate and FormatShortDate,
// which the date fields use to read their bounds.
class TestFaxFilter : public QObject
{
    Q_OBJECT

private slots:
    void textFields_data();
    void textFields();
    void columnOfEachField();
    void dateRanges_data();
    void dateRanges();
    void invalidDates_data();
    void invalidDates();
    void emptyCondition_data();
    void emptyCondition();

    void twoDigitYears_data();
    void twoDigitYears();
    void shortDateRoundTrip_data();
    void shortDateRoundTrip();
};

// Each row gives the SQL with a placeholder, the single value bound to it, and the text shown to
// the user, where the value is written inline with its single quotes doubled.
void TestFaxFilter::textFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeField");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    // Case-sensitive and whole field gives a plain equality on the column, with the text bound
    // unchanged.
    QTest::newRow("case-sensitive whole")
        << 1 << "qdhistory" << "mario" << true << true
        << "qdhistory.qduser = ?" << "mario" << "qdhistory.qduser = 'mario'";
    // Part of a field wraps the text in % on both sides and uses like, so "0612" is bound as
    // "%0612%".
    QTest::newRow("case-sensitive part")
        << 5 << "qdhistory" << "0612" << true << false
        << "qdhistory.qdfaxnum like ?" << "%0612%" << "qdhistory.qdfaxnum like '%0612%'";
    // Any case puts upper() around both the column and the placeholder, and the bound value keeps
    // the case it was typed in.
    QTest::newRow("any case whole")
        << 6 << "qdhistory" << "Rossi" << false << true
        << "upper(qdhistory.qdcovfrm) = upper(?)" << "Rossi"
        << "upper(qdhistory.qdcovfrm) = upper('Rossi')";
    // Only the shown copy doubles the quote ('%D''Amico%'). The bound value keeps the single
    // quote, because it never becomes part of the statement.
    QTest::newRow("any case part, quote")
        << 3 << "qdhistory" << "D'Amico" << false << false
        << "upper(qdhistory.qdext) like upper(?)" << "%D'Amico%"
        << "upper(qdhistory.qdext) like upper('%D''Amico%')";
    // The historic table is accepted too, and its name becomes the column's prefix.
    QTest::newRow("historic table")
        << 13 << "qdhistorysto" << "roma" << false << false
        << "upper(qdhistorysto.qdremote) like upper(?)" << "%roma%"
        << "upper(qdhistorysto.qdremote) like upper('%roma%')";
    // A typed % or _ is not escaped, so it still acts as a wildcard inside the like.
    QTest::newRow("typed wildcards kept")
        << 7 << "qdhistory" << "50%_off" << true << false
        << "qdhistory.qdcovobj like ?" << "%50%_off%" << "qdhistory.qdcovobj like '%50%_off%'";
    // Text that looks like SQL is only ever bound as a value. The statement keeps its single
    // placeholder, whatever the text holds.
    QTest::newRow("sql in the text stays a value")
        << 10 << "qdhistory" << "x' or '1'='1" << true << true
        << "qdhistory.qdcovcmm = ?" << "x' or '1'='1"
        << "qdhistory.qdcovcmm = 'x'' or ''1''=''1'";
    // An empty text searched as part of a field becomes "%%", which a like treats as matching any
    // non-null value.
    QTest::newRow("empty text, part")
        << 2 << "qdhistory" << "" << false << false
        << "upper(qdhistory.qdfuser) like upper(?)" << "%%"
        << "upper(qdhistory.qdfuser) like upper('%%')";
}

void TestFaxFilter::textFields()
{
    QFETCH(int, field);
    QFETCH(QString, table);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeField);
    QFETCH(QString, sql);
    QFETCH(QString, value);
    QFETCH(QString, shown);

    // A locale is required by the signature but plays no part for text fields.
    const FilterCondition condition = BuildFaxFilter(field, table, textState(text, caseSensitive,
                                                                               wholeField),
                                                     QLocale(QLocale::Italian, QLocale::Italy));
    QVERIFY(!condition.hasError());
    QCOMPARE(condition.sql, sql);
    // A text field binds exactly one value.
    QCOMPARE(condition.values, QVariantList{value});
    QCOMPARE(condition.text, shown);
}

// The field number indexes this column list in order. With both a text and a date range set, each
// field takes only the part that fits its kind.
void TestFaxFilter::columnOfEachField()
{
    const QStringList columns = {"qddate",   "qduser",   "qdfuser",  "qdext",    "qddatelast",
                                 "qdfaxnum", "qdcovfrm", "qdcovobj", "qdcovdst", "qdcovbrc",
                                 "qdcovcmm", "qdtydocu", "qdtytime", "qdremote"};
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    FaxFilterState state = dateState(QStringLiteral("01/02/24"), QStringLiteral("02/02/24"));
    state.text = QStringLiteral("x");
    state.caseSensitive = true;
    state.wholeField = true;
    for (int field = 0; field < columns.size(); ++field) {
        // Only fields 0 and 4 (qddate and qddatelast) are dates; every other field compares text.
        const bool dateRange = field == 0 || field == 4;
        const QString column = QStringLiteral("qdhistory.") + columns.at(field);
        // The range always lists the upper bound first and the lower bound second, and the bound
        // values follow that same order.
        const QString expected = dateRange ? column + QStringLiteral(" <= ? and ") + column
                                                 + QStringLiteral(" >= ?")
                                           : column + QStringLiteral(" = ?");
        QCOMPARE(BuildFaxFilter(field, QStringLiteral("qdhistory"), state, italian).sql, expected);
    }
}

// The bound values are ISO yyyy-MM-dd strings, given in the order to, from, so they line up with
// the placeholders.
void TestFaxFilter::dateRanges_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("shown");

    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);

    // The Italian short format puts the day first: "01/02/24" is 1 February 2024.
    QTest::newRow("italian, two-digit year")
        << italian << 0 << "01/02/24" << "15/02/24"
        << "qdhistory.qddate <= ? and qdhistory.qddate >= ?"
        << QVariantList{"2024-02-15", "2024-02-01"}
        << "qdhistory.qddate <= '2024-02-15' and qdhistory.qddate >= '2024-02-01'";
    // The US format puts the month first: "1/2/24" is 2 January 2024, and single-digit parts are
    // accepted.
    QTest::newRow("us, month first")
        << us << 4 << "1/2/24" << "12/31/24"
        << "qdhistory.qddatelast <= ? and qdhistory.qddatelast >= ?"
        << QVariantList{"2024-12-31", "2024-01-02"}
        << "qdhistory.qddatelast <= '2024-12-31' and qdhistory.qddatelast >= '2024-01-02'";
    // A four-digit year is read as it stands, with no century window applied.
    QTest::newRow("four-digit year")
        << uk << 0 << "31/12/1999" << "01/01/2000"
        << "qdhistory.qddate <= ? and qdhistory.qddate >= ?"
        << QVariantList{"2000-01-01", "1999-12-31"}
        << "qdhistory.qddate <= '2000-01-01' and qdhistory.qddate >= '1999-12-31'";
    // From and to are not swapped when from is later. The condition is built as given, and no date
    // can satisfy both bounds.
    QTest::newRow("from after to is kept")
        << italian << 0 << "10/03/24" << "01/03/24"
        << "qdhistory.qddate <= ? and qdhistory.qddate >= ?"
        << QVariantList{"2024-03-01", "2024-03-10"}
        << "qdhistory.qddate <= '2024-03-01' and qdhistory.qddate >= '2024-03-10'";
}

void TestFaxFilter::dateRanges()
{
    QFETCH(QLocale, locale);
    QFETCH(int, field);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QString, shown);

    const FilterCondition condition = BuildFaxFilter(field, QStringLiteral("qdhistory"),
                                                     dateState(from, to), locale);
    QVERIFY(!condition.hasError());
    QCOMPARE(condition.sql, sql);
    QCOMPARE(condition.values, values);
    QCOMPARE(condition.text, shown);
}

// "refused" is the text the error message must quote. When both dates are bad ("other format"),
// the message names the to date.
void TestFaxFilter::invalidDates_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refused");

    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale us(QLocale::English, QLocale::UnitedStates);

    QTest::newRow("no such day") << italian << "01/02/24" << "32/01/24" << "32/01/24";
    // 2023 is not a leap year, so the from date is the one that fails.
    QTest::newRow("bad from") << italian << "29/02/23" << "01/03/23" << "29/02/23";
    QTest::newRow("empty") << italian << "" << "01/03/23" << "";
    QTest::newRow("other format") << italian << "2024-01-01" << "2024-01-31" << "2024-01-31";
    // Under the US locale "25/02/24" would have month 25. The from date "01/02/24" still parses,
    // as 2 January.
    QTest::newRow("italian date, us locale") << us << "01/02/24" << "25/02/24" << "25/02/24";
}

// A bad date gives an error and also an empty condition with no values, so no partial filter can
// be run.
void TestFaxFilter::invalidDates()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, refused);

    const FilterCondition condition = BuildFaxFilter(0, QStringLiteral("qdhistory"),
                                                     dateState(from, to), locale);
    QVERIFY(condition.hasError());
    QVERIFY2(condition.error.contains(QLatin1Char('\'') + refused + QLatin1Char('\'')),
             qPrintable(condition.error));
    QVERIFY(condition.isEmpty());
    QVERIFY(condition.values.isEmpty());
}

// A field outside 0..13, or a table other than the two history tables as spelled in the earlier
// rows, gives an empty condition without an error. The table is matched case-sensitively and as a
// whole string.
void TestFaxFilter::emptyCondition_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("table");

    QTest::newRow("field 14") << 14 << "qdhistory";
    QTest::newRow("negative field") << -1 << "qdhistory";
    QTest::newRow("other table") << 1 << "qdusers";
    QTest::newRow("table with sql") << 1 << "qdhistory where 1=1 or qdhistory";
    QTest::newRow("upper-case table") << 1 << "QDHISTORY";
    QTest::newRow("no table") << 1 << "";
}

// The text state is valid, so only the field or table number decides emptiness here.
void TestFaxFilter::emptyCondition()
{
    QFETCH(int, field);
    QFETCH(QString, table);

    const FilterCondition condition = BuildFaxFilter(field, table,
                                                     textState(QStringLiteral("x"), true, true),
                                                     QLocale(QLocale::Italian, QLocale::Italy));
    QVERIFY(condition.isEmpty());
    QVERIFY(condition.values.isEmpty());
    QVERIFY(condition.text.isEmpty());
    QVERIFY(!condition.hasError());
}

// A two-digit year falls in the hundred years from fifty years before today's year to forty-nine
// after it. For 2026 that is 1976..2075, so 76 gives 1976 and 75 gives 2075.
void TestFaxFilter::twoDigitYears_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("date");

    const QDate mid2026(2026, 6, 1);
    QTest::newRow("recent") << "01/02/24" << mid2026 << QDate(2024, 2, 1);
    QTest::newRow("oldest of the window") << "31/12/76" << mid2026 << QDate(1976, 12, 31);
    QTest::newRow("latest of the window") << "01/01/75" << mid2026 << QDate(2075, 1, 1);
    QTest::newRow("last century") << "31/12/99" << mid2026 << QDate(1999, 12, 31);
    QTest::newRow("leap day 2000") << "29/02/00" << mid2026 << QDate(2000, 2, 29);
    // With today in 2120, the window is 2070..2169, so 00 means 2100. That year is not a leap
    // year, so 29 February gives a null date.
    QTest::newRow("no leap day 2100") << "29/02/00" << QDate(2120, 1, 1) << QDate();
    // With today in 2090, the window is 2040..2139, so 03 means 2103.
    QTest::newRow("next century") << "01/02/03" << QDate(2090, 1, 1) << QDate(2103, 2, 1);
    // 31 April does not exist, so the result is a null QDate rather than a date rolled over to
    // May.
    QTest::newRow("not a date") << "31/04/24" << mid2026 << QDate();
}

// Today is passed in explicitly, so the window does not move with the real clock.
void TestFaxFilter::twoDigitYears()
{
    QFETCH(QString, text);
    QFETCH(QDate, today);
    QFETCH(QDate, date);

    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QCOMPARE(qdcore::ParseShortDate(text, italian, today), date);
}

// These locales order day, month and year differently and use different separators.
void TestFaxFilter::shortDateRoundTrip_data()
{
    QTest::addColumn<QLocale>("locale");

    QTest::newRow("italian") << QLocale(QLocale::Italian, QLocale::Italy);
    QTest::newRow("us") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("german") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("british") << QLocale(QLocale::English, QLocale::UnitedKingdom);
    QTest::newRow("japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
}

void TestFaxFilter::shortDateRoundTrip()
{
    QFETCH(QLocale, locale);

    // The dates include two leap days and a date late in the window. Each must survive formatting
    // and parsing with today fixed at 1 June 2026, whether the locale writes two or four year
    // digits.
    for (const QDate date : {QDate(2024, 2, 29), QDate(2000, 2, 29), QDate(2031, 12, 1)}) {
        const QString text = qdcore::FormatShortDate(date, locale);
        QCOMPARE(qdcore::ParseShortDate(text, locale, QDate(2026, 6, 1)), date);
    }
}

QTEST_GUILESS_MAIN(TestFaxFilter)
#include "tst_faxfilter.moc"
