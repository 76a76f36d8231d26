// The fax history's statistics on the seeded history of the fax list suites, with two more
// faxes: 13, a cancelled fax of bianchi with a subject, tries and pages; 14, an SMS that verdi
// received. Period March 2024 unless a case says otherwise.
#include "historystats.h"
#include "reportpainter.h"
#include "reporttestkit.h"
#include "tfmlistfax.h"
#include "tfmreportpreview.h"
#include "tfmstathistory.h"
#include "trpstat.h"
#include "tst_tfmlistfax_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QAction>
#include <QTest>

using namespace qddb;

// Every slot reads one shared history. initTestCase() starts the fixture, logs admin in and adds
// faxes 13 and 14; window() then drops that data module to log rossi in.
class TestStatHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void accessRule_data();
    void accessRule();
    void filtersAndOrders_data();
    void filtersAndOrders();
    void archiveAndEmptyPeriod();
    void detailReport();
    void totalsReport();
    void window();

private:
    // A selection for March 2024 as seen by the given user, with every other field left at its
    // default.
    HistorySelection march(const UserScope &who) const;
    // The server and database started once for the whole test case and stopped in
    // cleanupTestCase().
    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<TDmDB> m_dm;
};

namespace {

// The administrator's scope: type "A", which sees every fax.
const UserScope Admin{"admin", "AMMINISTRAZIONE", "A"};

// The qdsto values joined by spaces in the order the rows came back, so the expected strings check
// the sort order as well as the set of faxes.
QString ids(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &row : rows)
        out << row.value(QStringLiteral("qdsto")).toString();
    return out.join(QLatin1Char(' '));
}

// One "group/user/type/count" item per row. A fax with no group gives a leading slash, as in
// "/d'amico/R/1".
QString totals(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &row : rows) {
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(row.value("qdgroup").toString(), row.value("qduser").toString(),
                        row.value("qdtype").toString(), row.value("count").toString());
    }
    return out.join(QLatin1Char(' '));
}

// The band of the document whose text holds `needle`.
qdreport::PlacedBand bandWith(const qdreport::ReportDocument &document, const QString &needle)
{
    // Returns the first band, across all pages, whose text contains the needle, or a default band,
    // whose text then fails the comparison.
    for (const qdreport::ReportPage &page : document.pages)
        for (const qdreport::PlacedBand &band : page.bands)
            if (qdreport::ReportPage::bandText(band).contains(needle))
                return band;
    return {};
}

} // namespace

HistorySelection TestStatHistory::march(const UserScope &who) const
{
    HistorySelection s;
    s.who = who;
    s.from = QDate(2024, 3, 1);
    s.to = QDate(2024, 3, 31);
    return s;
}

void TestStatHistory::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    m_ui = std::make_unique<ScriptedUi>();
    m_dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    QVERIFY(m_dm);
    QSqlQuery q(m_dm->ODBCqdmx.db);
    // Fax 13 is a sent fax with status A, pages and three tries, a subject and a recipient; the
    // detail band shows it as "INV FAX ANNULLATO" with "2/3".
    QVERIFY2(q.exec("insert into qdhistory (qdsto, qddate, qdtime, qduser, qdext, qdtype, qdhandled, qdstat, "
                    "qdtysend, qdqpag, qdqtpag, qdqtries, qdcovobj, qdcovdst, qdfaxnum, qddatelast, qdtimelast) values "
                    "(13, '2024-03-27', '11:00:00', 'bianchi', 'Ditta 13', 'S', 'T', 'A', 'F', 3, 2, 3, "
                    "'Offerta', 'Ufficio acquisti', '051 13', '2024-03-28', '08:15:00')"),
             qPrintable(q.lastError().text()));
    // Fax 14 is a received fax of kind S with a cover comment; the detail band prints it as an SMS
    // with its message.
    QVERIFY2(q.exec("insert into qdhistory (qdsto, qddate, qdtime, qduser, qdext, qdtype, qdhandled, qdstat, "
                    "qdtysend, qdqpag, qdqtries, qdcovcmm, qdcovdst) values "
                    "(14, '2024-03-18', '12:00:00', 'verdi', 'Ditta 14', 'R', 'T', 'R', 'S', 1, 4, "
                    "'Arrivo alle 10', 'Verdi')"),
             qPrintable(q.lastError().text()));
}

void TestStatHistory::cleanupTestCase()
{
    // The data module goes first, so its connection closes before the fixture shuts the database
    // down.
    m_dm.reset();
    m_fixture.stop();
}

// Who sees what, in the detail, the totals and the choice lists: a plain user never another
// user's faxes, a department head never another department's; the trash never.
void TestStatHistory::accessRule_data()
{
    QTest::addColumn<UserScope>("who");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("externals");

    // The full detail in the default date, group and user order; the department head and the admin
    // rows expect it.
    const QString all = "14 12 11 10 9 7 6 5 13 3 2 1";
    // Totals are ordered by group, user and type; d'amico has no group and comes first.
    const QString allTotals = "/d'amico/R/1 AMMINISTRAZIONE/admin/R/1 AMMINISTRAZIONE/admin/S/1 "
                              "AMMINISTRAZIONE/neri/R/1 COMMERCIALE/bianchi/S/2 COMMERCIALE/rossi/R/1 "
                              "COMMERCIALE/rossi/S/1 COMMERCIALE/verdi/R/3 COMMERCIALE/verdi/S/1";
    const QStringList allUsers{"Tutti", "admin", "bianchi", "d'amico", "neri", "rossi", "verdi"};
    const QStringList allGroups{"Tutti", "AMMINISTRAZIONE", "COMMERCIALE"};
    const QStringList allExternals{"Tutti", "Ditta 1", "Ditta 10", "Ditta 11", "Ditta 12", "Ditta 13",
                                   "Ditta 14", "Ditta 2", "Ditta 3", "Ditta 5", "Ditta 6", "Ditta 7", "Ditta 9"};
    QTest::newRow("A") << Admin << all << allTotals << allUsers << allGroups << allExternals;
    // Type "S" sees as much as "A": every fax, every total and every choice.
    QTest::newRow("S") << UserScope{"bianchi", "COMMERCIALE", "S"} << all << allTotals << allUsers << allGroups
                       << allExternals;
    // Type "R" sees its whole department, COMMERCIALE, and nothing of AMMINISTRAZIONE or of
    // d'amico.
    QTest::newRow("R") << UserScope{"rossi", "COMMERCIALE", "R"} << "14 11 10 9 7 6 5 13"
                       << "COMMERCIALE/bianchi/S/2 COMMERCIALE/rossi/R/1 COMMERCIALE/rossi/S/1 "
                          "COMMERCIALE/verdi/R/3 COMMERCIALE/verdi/S/1"
                       << QStringList{"Tutti", "bianchi", "rossi", "verdi"} << QStringList{"Tutti", "COMMERCIALE"}
                       << QStringList{"Tutti", "Ditta 10", "Ditta 11", "Ditta 13", "Ditta 14", "Ditta 5", "Ditta 6",
                                      "Ditta 7", "Ditta 9"};
    // Type "U" sees only its own faxes, here neri's single received fax 3.
    QTest::newRow("U") << UserScope{"neri", "AMMINISTRAZIONE", "U"} << "3" << "AMMINISTRAZIONE/neri/R/1"
                       << QStringList{"Tutti", "neri"} << QStringList{"Tutti", "AMMINISTRAZIONE"}
                       << QStringList{"Tutti", "Ditta 3"};
    QTest::newRow("U of a department with others") << UserScope{"verdi", "COMMERCIALE", "U"} << "14 11 10 9"
                       << "COMMERCIALE/verdi/R/3 COMMERCIALE/verdi/S/1" << QStringList{"Tutti", "verdi"}
                       << QStringList{"Tutti", "COMMERCIALE"}
                       << QStringList{"Tutti", "Ditta 10", "Ditta 11", "Ditta 14", "Ditta 9"};
    // An unknown type "X" is limited to rossi's own faxes 7 and 6, even though rossi is "R" in the
    // row above.
    QTest::newRow("unknown type is a plain user") << UserScope{"rossi", "COMMERCIALE", "X"} << "7 6" << "COMMERCIALE/rossi/R/1 COMMERCIALE/rossi/S/1"
                       << QStringList{"Tutti", "rossi"} << QStringList{"Tutti", "COMMERCIALE"}
                       << QStringList{"Tutti", "Ditta 6", "Ditta 7"};
}

void TestStatHistory::accessRule()
{
    QFETCH(UserScope, who);
    const HistorySelection s = march(who);
    QList<QVariantMap> rows;
    QString error;
    QVERIFY2(ReadHistoryDetail(m_dm->ODBCqdmx, s, &rows, &error), qPrintable(error));
    QTEST(ids(rows), "detail");
    QVERIFY2(ReadHistoryTotals(m_dm->ODBCqdmx, s, &rows, &error), qPrintable(error));
    QTEST(totals(rows), "totals");
    // The window reads the totals with the days of the chart in one statement: the same totals,
    // and days that add up to them.
    QList<QVariantMap> summary, days;
    // The summary call returns the totals and the per-day counts together; they are checked to
    // agree with the separate totals.
    QVERIFY2(ReadHistorySummary(m_dm->ODBCqdmx, s, &summary, &days, &error), qPrintable(error));
    QTEST(totals(summary), "totals");
    QMap<QString, int> byType, byDay;
    // Adds up the totals' counts per type and the days' sent and received counts; the two must
    // match for both kinds.
    for (const QVariantMap &row : rows)
        byType[row.value("qdtype").toString()] += row.value("count").toInt();
    for (const QVariantMap &day : days) {
        byDay["S"] += day.value("sent").toInt();
        byDay["R"] += day.value("received").toInt();
    }
    QCOMPARE(byDay.value("S"), byType.value("S"));
    QCOMPARE(byDay.value("R"), byType.value("R"));
    QTEST(LoadHistoryChoices(m_dm->ODBCqdmx, HistoryChoice::Users, s).items, "users");
    QTEST(LoadHistoryChoices(m_dm->ODBCqdmx, HistoryChoice::Groups, s).items, "groups");
    QTEST(LoadHistoryChoices(m_dm->ODBCqdmx, HistoryChoice::Externals, s).items, "externals");

    // Choosing another user or department does not widen what he sees.
    HistorySelection other = s;
    // Choosing admin narrows the selection but cannot widen it: only "A" and "S" get rows back;
    // for everyone else admin's faxes stay out of reach.
    other.user = QStringLiteral("admin");
    QVERIFY(ReadHistoryDetail(m_dm->ODBCqdmx, other, &rows, &error));
    QCOMPARE(rows.isEmpty(), who.type != QLatin1String("A") && who.type != QLatin1String("S"));
    other = s;
    // The same for a department: neri, who is in AMMINISTRAZIONE, still gets rows, while rossi,
    // verdi and the "X" user get none.
    other.group = QStringLiteral("AMMINISTRAZIONE");
    QVERIFY(ReadHistoryTotals(m_dm->ODBCqdmx, other, &rows, &error));
    QCOMPARE(rows.isEmpty(), who.group != QLatin1String("AMMINISTRAZIONE") && who.type != QLatin1String("A")
                                 && who.type != QLatin1String("S"));
}

void TestStatHistory::filtersAndOrders_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("choice");   // group, user, external; from, to (dd)
    QTest::addColumn<QString>("detail");

    // The enums go through the data table as ints and are cast back in filtersAndOrders().
    const int all = int(HistoryDirection::All), anyOutcome = int(HistoryOutcome::All);
    const int byDate = int(HistoryOrder::DateGroupUser);
    QTest::newRow("Ricevuti") << int(HistoryDirection::Received) << anyOutcome << byDate << QStringList()
                              << "14 12 11 10 7 3 2";
    QTest::newRow("Inviati") << int(HistoryDirection::Sent) << anyOutcome << byDate << QStringList() << "9 6 5 13 1";
    QTest::newRow("Esito OK") << all << int(HistoryOutcome::Ok) << byDate << QStringList() << "14 12 11 10 9 7 3 2 1";
    // "Not OK" covers queued fax 6, failed fax 5 and cancelled fax 13 together.
    QTest::newRow("Esito non OK: queued, failed, cancelled")
        << all << int(HistoryOutcome::NotOk) << byDate << QStringList() << "6 5 13";
    QTest::newRow("In coda") << all << int(HistoryOutcome::Queued) << byDate << QStringList() << "6";
    QTest::newRow("Annullati") << all << int(HistoryOutcome::Cancelled) << byDate << QStringList() << "13";
    QTest::newRow("Falliti") << all << int(HistoryOutcome::Failed) << byDate << QStringList() << "5";
    QTest::newRow("Reparto/Utente/Data") << all << anyOutcome << int(HistoryOrder::GroupUserDate) << QStringList()
                                         << "12 2 1 3 5 13 7 6 14 11 10 9";
    QTest::newRow("Esterno/Data") << all << anyOutcome << int(HistoryOrder::ExternalDate) << QStringList()
                                  << "1 10 11 12 13 14 2 3 5 6 7 9";
    QTest::newRow("department, received") << int(HistoryDirection::Received) << anyOutcome << byDate
                                          << QStringList{"COMMERCIALE", "", ""} << "14 11 10 7";
    QTest::newRow("user") << all << anyOutcome << byDate << QStringList{"Tutti", "rossi", "Tutti"} << "7 6";
    // The quote is taken as part of the name. No external is called that, so no fax matches, and
    // the rest of the text does not widen the filter.
    QTest::newRow("external with a quote") << all << anyOutcome << byDate << QStringList{"", "", "Ditta 5' or '1'='1"}
                                           << "";
    QTest::newRow("external") << all << anyOutcome << byDate << QStringList{"", "", "Ditta 5"} << "5";
    // From the 25th to the 27th includes both end days: fax 13 is dated the 27th and is kept.
    QTest::newRow("period, both ends kept") << all << anyOutcome << byDate << QStringList{"", "", "", "25", "27"}
                                            << "6 5 13";
}

void TestStatHistory::filtersAndOrders()
{
    QFETCH(int, direction);
    QFETCH(int, outcome);
    QFETCH(int, order);
    QFETCH(QStringList, choice);
    HistorySelection s = march(Admin);
    s.direction = HistoryDirection(direction);
    s.outcome = HistoryOutcome(outcome);
    s.order = HistoryOrder(order);
    s.group = choice.value(0);
    s.user = choice.value(1);
    s.external = choice.value(2);
    // Rows with five choices also set the period's first and last day of March.
    if (choice.size() > 3) {
        s.from = QDate(2024, 3, choice.at(3).toInt());
        s.to = QDate(2024, 3, choice.at(4).toInt());
    }
    QList<QVariantMap> rows;
    QString error;
    QVERIFY2(ReadHistoryDetail(m_dm->ODBCqdmx, s, &rows, &error), qPrintable(error));
    QTEST(ids(rows), "detail");
}

// The archive counts archived faxes only (its trash too is left out); a table name other than
// the pair reads the current section; a period without faxes has empty lists and reports.
void TestStatHistory::archiveAndEmptyPeriod()
{
    HistorySelection s = march(Admin);
    // qdhistorysto is the archive: only faxes 102 and 101 are in it in March.
    s.table = QStringLiteral("qdhistorysto");
    QList<QVariantMap> rows;
    QString error;
    QVERIFY2(ReadHistoryDetail(m_dm->ODBCqdmx, s, &rows, &error), qPrintable(error));
    QCOMPARE(ids(rows), QStringLiteral("102 101"));
    QVERIFY(ReadHistoryTotals(m_dm->ODBCqdmx, s, &rows, &error));
    QCOMPARE(totals(rows), QStringLiteral("COMMERCIALE/rossi/S/1 COMMERCIALE/verdi/R/1"));
    QCOMPARE(LoadHistoryChoices(m_dm->ODBCqdmx, HistoryChoice::Users, s).items,
             (QStringList{"Tutti", "rossi", "verdi"}));
    // Any other table name falls back to the current history, qdhistory.
    s.table = QStringLiteral("qdusers");
    QCOMPARE(HistoryStatsTable(s.table), QStringLiteral("qdhistory"));

    s = march(Admin);
    // January 2023 has no faxes in the seeded history.
    s.from = QDate(2023, 1, 1);
    s.to = QDate(2023, 1, 31);
    for (HistoryChoice which : {HistoryChoice::Users, HistoryChoice::Groups, HistoryChoice::Externals}) {
        const LookupList list = LoadHistoryChoices(m_dm->ODBCqdmx, which, s);
        // An empty period is not a failure, and the lists do not even contain "Tutti".
        QVERIFY(!list.failed());
        QVERIFY(list.items.isEmpty());
    }
    QVERIFY(ReadHistoryDetail(m_dm->ODBCqdmx, s, &rows, &error));
    QVERIFY(rows.isEmpty());
    // With no rows the detail report still has one page, carrying the no-faxes message.
    const qdreport::ReportDocument empty = qdreport::TrpStat::Document({}, reporttest::Caption, reporttest::Printed);
    QCOMPARE(empty.pages.size(), 1);
    QVERIFY(empty.texts().contains(QStringLiteral("Nessun fax nel periodo scelto.")));

    // The faxes per day, for the chart of the totals.
    QList<QVariantMap> days;
    // The per-day list holds only the 12 days that have faxes, from the 18th to the 30th, each
    // with its sent and received counts.
    QVERIFY2(ReadHistoryPerDay(m_dm->ODBCqdmx, march(Admin), &days, &error), qPrintable(error));
    QCOMPARE(days.size(), 12);
    QCOMPARE(days.first(), (QVariantMap{{"qddate", "2024-03-18"}, {"sent", 0}, {"received", 1}}));
    QCOMPARE(days.last(), (QVariantMap{{"qddate", "2024-03-30"}, {"sent", 1}, {"received", 0}}));
}

// The detail: one four-line band per fax with its codes spelled out, pages and tries where they
// apply, on alternating backgrounds; the same texts in the PDF.
void TestStatHistory::detailReport()
{
    QList<QVariantMap> rows;
    QString error;
    QVERIFY(ReadHistoryDetail(m_dm->ODBCqdmx, march(Admin), &rows, &error));
    const qdreport::ReportDocument document = qdreport::TrpStat::Document(rows, reporttest::Caption,
                                                                          reporttest::Printed);
    using qdreport::ReportPage;
    // Fax 13 spelled out: group, user, date and time, external, direction, kind and outcome, then
    // pages over tries, the last attempt, the number, tries, subject and recipient.
    QCOMPARE(ReportPage::bandText(bandWith(document, "Ditta 13")),
             QStringLiteral("COMMERCIALE bianchi 2024-03-27 11:00:00 Ditta 13 INV FAX ANNULLATO 2/3 "
                            "2024-03-28 08:15:00 051 13 3 Oggetto: Offerta Alla C.A.: Ufficio acquisti"));
    // A received SMS: no pages, no tries, its text.
    QCOMPARE(ReportPage::bandText(bandWith(document, "Ditta 14")),
             QStringLiteral("COMMERCIALE verdi 2024-03-18 12:00:00 Ditta 14 RIC SMS RICEVUTO OK "
                            "Messaggio: Arrivo alle 10 Alla C.A.: Verdi"));
    // A received fax: no caption lines; an unknown kind.
    QCOMPARE(ReportPage::bandText(bandWith(document, "Ditta 3")),
             QStringLiteral("AMMINISTRAZIONE neri 2024-03-28 10:00:00 Ditta 3 RIC ?????? RICEVUTO OK 0/1 051 3"));
    QVERIFY(ReportPage::bandText(bandWith(document, "Ditta 6")).contains("INV FAX IN CODA"));
    QVERIFY(ReportPage::bandText(bandWith(document, "Ditta 5 ")).contains("FALLITO"));
    QVERIFY(ReportPage::bandText(bandWith(document, "Ditta 7")).contains("RIC MAIL RICEVUTO OK 051 7"));

    // Collects the first page's detail backgrounds to check that they alternate, starting from the
    // light yellow.
    QList<QColor> colours;
    for (const qdreport::PlacedBand &band : document.pages.first().bands)
        if (band.kind == qdreport::BandKind::Detail)
            colours << band.background;
    QVERIFY(colours.size() >= 3);
    QCOMPARE(colours.at(0), QColor(254, 255, 206));
    QCOMPARE(colours.at(1), QColor(Qt::white));
    QCOMPARE(colours.at(2), QColor(254, 255, 206));

    QTemporaryDir dir;
    const QString path = dir.filePath("stat.pdf");
    QVERIFY2(qdreport::WriteReportPdf(document, path, &error), qPrintable(error));
    const QString text = reporttest::pdfPages(path).join('\n');
    // The PDF must carry the title, headings, a fax's message, an outcome and the page number.
    for (const char *expected : {"Fax History", "Gruppo", "Pagine Tentativi", "Arrivo alle 10", "ANNULLATO",
                                 "Pag. 1"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
}

// The totals: a footer per user and per department, with sums that carry over page breaks, and
// departments on alternating colours from white.
void TestStatHistory::totalsReport()
{
    QList<QVariantMap> rows;
    QString error;
    QVERIFY(ReadHistoryTotals(m_dm->ODBCqdmx, march(Admin), &rows, &error));
    qdreport::ReportDocument document = qdreport::TrpStat_Tot::Document(rows, reporttest::Caption,
                                                                        reporttest::Printed);
    QStringList footers;
    QList<QColor> heads;
    // Gathers the group footers' texts and the group headers' backgrounds across all pages.
    for (const qdreport::ReportPage &page : document.pages)
        for (const qdreport::PlacedBand &band : page.bands) {
            if (band.kind == qdreport::BandKind::GroupFooter)
                footers << qdreport::ReportPage::bandText(band);
            if (band.kind == qdreport::BandKind::GroupHeader)
                heads << band.background;
        }
    // Each footer shows sent, received and total. For example, admin has one of each (1 1 2), and
    // AMMINISTRAZIONE adds neri's received fax: 1 2 3.
    QCOMPARE(footers, (QStringList{"Utente d'amico 0 1 1", "Totali Gruppo 0 1 1",
                                   "Utente admin 1 1 2", "Utente neri 0 1 1", "Totali Gruppo 1 2 3",
                                   "Utente bianchi 2 0 2", "Utente rossi 1 1 2", "Utente verdi 1 3 4",
                                   "Totali Gruppo 4 4 8"}));
    // Department headers alternate from white: the empty group, AMMINISTRAZIONE, COMMERCIALE.
    QCOMPARE(heads, (QList<QColor>{Qt::white, QColor(254, 255, 206), Qt::white}));

    // The chart after the totals: a bar per day with faxes of each kind, the highest as tall as
    // the plot, the days without faxes in between kept.
    QList<QVariantMap> days;
    QVERIFY(ReadHistoryPerDay(m_dm->ODBCqdmx, march(Admin), &days, &error));
    document = qdreport::TrpStat_Tot::Document(rows, reporttest::Caption, reporttest::Printed, days);
    const qdreport::PlacedBand chart = bandWith(document, "Inviati e ricevuti per giorno");
    QCOMPARE(chart.kind, qdreport::BandKind::Summary);
    QList<double> sent, received;
    // Only rules thicker than 3 count as bars, so thinner lines of the chart are left out.
    for (const qdreport::PlacedRule &rule : chart.rules) {
        if (rule.colour == qdreport::ChartSent && rule.thickness > 3)
            sent << rule.thickness;
        if (rule.colour == qdreport::ChartReceived && rule.thickness > 3)
            received << rule.thickness;
    }
    QCOMPARE(sent.size(), 5);       // the 22nd, 25th, 26th, 27th and 30th
    QCOMPARE(received.size(), 7);
    // The busiest day has one fax of either kind, so both first bars reach the full height and are
    // equal.
    QCOMPARE(sent.first(), received.first());   // one fax each: the whole height
    const QString chartText = qdreport::ReportPage::bandText(chart);
    for (const char *day : {"18/03", "23/03", "30/03"})
        QVERIFY2(chartText.contains(QLatin1String(day)), day);

    // One department of 80 users runs over pages; its total still sums them all.
    QList<qdreport::ReportRow> many;
    // Each of the 80 users has 2 received, 1 sent and 9 of type "X", which the totals leave out.
    // The group footer is then 80 sent, 160 received and 240 in all.
    for (int i = 0; i < 80; ++i) {
        const QString user = QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'));
        many << qdreport::ReportRow{{"qdgroup", "VENDITE"}, {"qduser", user}, {"qdtype", "R"}, {"count", 2}};
        many << qdreport::ReportRow{{"qdgroup", "VENDITE"}, {"qduser", user}, {"qdtype", "S"}, {"count", 1}};
        many << qdreport::ReportRow{{"qdgroup", "VENDITE"}, {"qduser", user}, {"qdtype", "X"}, {"count", 9}};
    }
    // Two days from January to April span more than two months, which switches the chart to
    // months.
    document = qdreport::TrpStat_Tot::Document(
        many, reporttest::Caption, reporttest::Printed,
        {{{"qddate", "2024-01-05"}, {"sent", 40}, {"received", 100}}, {{"qddate", "2024-04-20"}, {"sent", 40}, {"received", 60}}});
    QVERIFY(document.pages.size() > 1);
    QTemporaryDir dir;
    const QString path = dir.filePath("tot.pdf");
    QVERIFY2(qdreport::WriteReportPdf(document, path, &error), qPrintable(error));
    const QStringList pages = reporttest::pdfPages(path);
    // The PDF has as many pages as the document, so the page breaks survive the export.
    QCOMPARE(pages.size(), document.pages.size());
    QVERIFY(pages.first().contains("Fax History - Gruppo/Utente"));
    QVERIFY(pages.first().contains("Inviati"));
    // simplified() collapses the PDF text's spacing, so the footer's numbers compare as
    // single-spaced words.
    QVERIFY(QString(pages.last()).simplified().contains("Totali Gruppo 80 160 240"));
    // Over more than two months the chart counts per month.
    QVERIFY(pages.last().contains("Inviati e ricevuti per mese"));
    for (const char *month : {"01/2024", "02/2024", "03/2024", "04/2024"})
        QVERIFY2(pages.last().contains(QLatin1String(month)), month);
}

// The window as a department head opens it: defaults, the choice lists of his department, the
// "Riepilogo" rule, "Reset", and OK previewing the report and closing the window.
void TestStatHistory::window()
{
    // m_dm is not restored, so this slot has to stay the last one declared; Qt Test runs slots in
    // that order.
    m_dm.reset();   // one logged-in data module at a time
    ScriptedUi ui;
    // The fixed clock makes the default period 1 to 31 March 2024.
    ui.setNow(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    std::unique_ptr<TDmDB> dm = m_fixture.login(ui, QStringLiteral("rossi"));
    QVERIFY(dm);
    TfmStatHistory w(*dm, QStringLiteral("qdhistory"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Report"));
    QCOMPARE(w.DateTimePickerA->date(), QDate(2024, 3, 31));
    QCOMPARE(w.DateTimePickerDa->date(), QDate(2024, 3, 1));
    const auto items = [](QComboBox *combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    };
    // rossi is a department head, so the lists hold only COMMERCIALE and its users.
    QCOMPARE(items(w.ComboGroup), (QStringList{"Tutti", "COMMERCIALE"}));
    QCOMPARE(items(w.ComboUser), (QStringList{"Tutti", "bianchi", "rossi", "verdi"}));
    QCOMPARE(w.ComboUser->currentText(), QStringLiteral("Tutti"));
    for (const char *checked : {"rgTipo_0", "rgFiltro_2", "rgOrdine_1", "rgEsito_5"})
        QVERIFY2(w.findChild<QRadioButton *>(checked)->isChecked(), checked);

    // "Riepilogo" puts the three groups back on their defaults and locks them.
    w.findChild<QRadioButton *>("rgFiltro_0")->click();
    w.findChild<QRadioButton *>("rgEsito_2")->click();
    w.findChild<QRadioButton *>("rgTipo_1")->click();
    QVERIFY(w.findChild<QRadioButton *>("rgFiltro_2")->isChecked());
    QVERIFY(w.findChild<QRadioButton *>("rgEsito_5")->isChecked());
    QVERIFY(!w.rgFiltro->isEnabled() && !w.rgOrdine->isEnabled() && !w.rgEsito->isEnabled());
    // Going back to rgTipo_0 enables the groups again.
    w.findChild<QRadioButton *>("rgTipo_0")->click();
    QVERIFY(w.rgFiltro->isEnabled() && w.rgEsito->isEnabled());

    // A new period reloads the lists; "Reset" puts them back on "Tutti" and unchecks itself.
    w.DateTimePickerDa->setDate(QDate(2024, 3, 25));
    QCOMPARE(items(w.ComboUser), (QStringList{"Tutti", "bianchi", "rossi"}));
    w.ComboUser->setCurrentIndex(1);
    w.cbxReset->click();
    QCOMPARE(w.ComboUser->currentText(), QStringLiteral("Tutti"));
    QVERIFY(!w.cbxReset->isChecked());

    // The whole month, verdi only and rgFiltro_0: the preview should list verdi's three received
    // faxes and no sent ones.
    w.DateTimePickerDa->setDate(QDate(2024, 3, 1));
    w.ComboUser->setCurrentText(QStringLiteral("verdi"));
    w.findChild<QRadioButton *>("rgFiltro_0")->click();
    QStringList texts;
    ui.expectExec(
        [&](QDialog &dialog) {
            texts = static_cast<TfmReportPreview &>(dialog).Document().texts();
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmReportPreview"));
    w.bbOK->click();
    // The rows are read away from the window, which answers meanwhile with OK off.
    QVERIFY(!w.bbOK->isEnabled());
    // Waits until the scripted preview has been run, once the background read has finished.
    QTRY_COMPARE(ui.pending(), 0);
    QVERIFY(ui.verifyAllUsed());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(texts.count(QStringLiteral("RIC")), 3);
    QVERIFY(!texts.contains(QStringLiteral("INV")));
    QVERIFY(texts.contains(QStringLiteral("Arrivo alle 10")));

    // From the main window's historic section, "Report" reads the archive.
    TfmListFax list(*dm);
    list.show();
    // Switches the list to its historic section, so Report opens on the archive and offers its
    // users, rossi and verdi.
    listwin::click(list, QStringLiteral("sbStorico"));
    QStringList archivedUsers;
    ui.expectExec(
        [&](QDialog &dialog) {
            archivedUsers = items(static_cast<TfmStatHistory &>(dialog).ComboUser);
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmStatHistory"));
    listwin::action(list, QStringLiteral("tbReport"))->trigger();
    QVERIFY(ui.verifyAllUsed());
    QCOMPARE(archivedUsers, (QStringList{"Tutti", "rossi", "verdi"}));
}

QTEST_MAIN(TestStatHistory)
#include "tst_stathistory.moc"
