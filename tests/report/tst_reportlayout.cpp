// The band renderer's layout read as data: where bands land on the pages, what their fields say,
// the page numbers, group headers kept with what follows them, alternating backgrounds, the empty
// report, landscape sheets and a band taller than a page.
#include "reportlayout.h"

#include <QTest>

using namespace qdreport;

namespace {

const QColor Yellow{254, 255, 206};
const QColor White{Qt::white};

// Rows of groups of the given sizes: column "grp" = "G1", "G2"..., column "riga" = "r1", "r2"...
QList<ReportRow> groupedRows(const QList<int> &groupSizes)
{
    QList<ReportRow> rows;
    int number = 0;
    for (int g = 0; g < groupSizes.size(); ++g) {
        for (int i = 0; i < groupSizes.at(g); ++i)
            rows << ReportRow{{"grp", QStringLiteral("G%1").arg(g + 1)}, {"riga", QStringLiteral("r%1").arg(++number)}};
    }
    return rows;
}

// A4 portrait, 10 mm margins: page header 20 mm, page footer 10 mm, so 247 mm for the rows.
// Group header 12 mm, detail 10 mm, group footer 8 mm with the group's count, summary 10 mm with
// the report's count.
ReportDefinition testDefinition()
{
    ReportDefinition definition;
    definition.title = "Prova";
    definition.page.marginsMm = QMarginsF(10, 10, 10, 10);

    Band header;
    header.heightMm = 20;
    header.items << Label(0, 0, 100, "Intestazione");
    definition.pageHeader = header;

    Band footer;
    footer.heightMm = 10;
    footer.items << Field(0, 2, 100, [](const BandContext &c) { return QStringLiteral("Pag. %1").arg(c.page); });
    definition.pageFooter = footer;

    GroupLevel group;
    group.key = [](const ReportRow &row) { return row.value("grp").toString(); };
    Band groupHeader;
    groupHeader.heightMm = 12;
    groupHeader.items << Field(0, 2, 100, [](const BandContext &c) { return "Gruppo " + ColumnText(c, "grp"); });
    group.header = groupHeader;
    Band groupFooter;
    groupFooter.heightMm = 8;
    groupFooter.items << Field(0, 1, 100, [](const BandContext &c) {
        return QStringLiteral("Totale %1: %2").arg(ColumnText(c, "grp")).arg(c.rows.size());
    });
    group.footer = groupFooter;
    definition.groups << group;

    Band detail;
    detail.heightMm = 10;
    detail.background = AlternatingByDetail(Yellow, White, true);
    detail.items << Column(0, 1, 50, "riga") << Rule(0, 9.8, 190, 0.2);
    definition.detail = detail;

    Band summary;
    summary.heightMm = 10;
    summary.items << Field(0, 1, 100, [](const BandContext &c) { return QStringLiteral("Righe: %1").arg(c.rows.size()); });
    definition.summary = summary;
    return definition;
}

QList<const PlacedBand *> bodyBands(const ReportPage &page)
{
    QList<const PlacedBand *> bands;
    for (const PlacedBand &band : page.bands) {
        if (band.kind != BandKind::PageHeader && band.kind != BandKind::ColumnHeader && band.kind != BandKind::PageFooter)
            bands << &band;
    }
    return bands;
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void pagination_data();
    void pagination();
    void groupHeaderMovesWithItsFirstDetail();
    void nestedGroupsBeginAgainInsideANewOuterGroup();
    void alternatingBackgroundsBeginAgainInEachGroup();
    void emptyReportStillHasItsPage();
    void landscapeSheetIsWiderThanHigh();
    void bandTallerThanAPageGetsAPageOfItsOwn();
};

void TestReportLayout::pagination_data()
{
    QTest::addColumn<QList<int>>("groupSizes");
    QTest::newRow("one row") << QList<int>{1};
    QTest::newRow("one page full") << QList<int>{10, 9};
    QTest::newRow("a group across pages") << QList<int>{3, 40, 2};
    QTest::newRow("many groups") << QList<int>{5, 1, 7, 21, 1, 1, 12, 30, 4, 2, 9, 16};
}

// Whatever the rows: every band lies whole between the page header and footer, bands follow one
// another without overlapping, every row prints once and in order, the group and report counts
// add up, no page ends on a group header, and the pages are numbered 1..N.
void TestReportLayout::pagination()
{
    QFETCH(QList<int>, groupSizes);
    const QList<ReportRow> rows = groupedRows(groupSizes);
    const ReportDocument document = LayOutReport(testDefinition(), rows);
    const double bodyTop = 10 + 20;
    const double bodyBottom = 297 - 10 - 10;

    QStringList printedRows;
    QStringList groupTotals;
    QString summary;
    for (int p = 0; p < document.pages.size(); ++p) {
        const ReportPage &page = document.pages.at(p);
        QCOMPARE(page.bands.first().kind, BandKind::PageHeader);
        QCOMPARE(page.bands.last().kind, BandKind::PageFooter);
        QCOMPARE(ReportPage::bandText(page.bands.last()), QStringLiteral("Pag. %1").arg(p + 1));
        QCOMPARE(page.bands.last().rect.top(), bodyBottom);

        const QList<const PlacedBand *> body = bodyBands(page);
        QVERIFY2(!body.isEmpty(), qPrintable(QStringLiteral("page %1 is empty").arg(p + 1)));
        QCOMPARE(body.first()->rect.top(), bodyTop);
        QVERIFY2(body.last()->kind != BandKind::GroupHeader,
                 qPrintable(QStringLiteral("page %1 ends on a group header").arg(p + 1)));
        for (int b = 0; b < body.size(); ++b) {
            const PlacedBand &band = *body.at(b);
            QVERIFY(band.rect.bottom() <= bodyBottom + 1e-9);
            if (b > 0)
                QCOMPARE(band.rect.top(), body.at(b - 1)->rect.bottom());
            for (const PlacedText &text : band.texts)
                QVERIFY(band.rect.contains(text.rect));
            if (band.kind == BandKind::Detail)
                printedRows << ReportPage::bandText(band);
            else if (band.kind == BandKind::GroupFooter)
                groupTotals << ReportPage::bandText(band);
            else if (band.kind == BandKind::Summary)
                summary = ReportPage::bandText(band);
        }
        // A page is only left when the next band would not have fitted on it (with the detail
        // that a header is kept with).
        if (p + 1 < document.pages.size()) {
            const QList<const PlacedBand *> next = bodyBands(document.pages.at(p + 1));
            double needed = next.first()->rect.height();
            if (next.first()->kind == BandKind::GroupHeader)
                needed += next.at(1)->rect.height();
            QVERIFY(body.last()->rect.bottom() + needed > bodyBottom);
        }
    }

    QStringList expectedRows;
    for (const ReportRow &row : rows)
        expectedRows << row.value("riga").toString();
    QCOMPARE(printedRows, expectedRows);
    QStringList expectedTotals;
    for (int g = 0; g < groupSizes.size(); ++g)
        expectedTotals << QStringLiteral("Totale G%1: %2").arg(g + 1).arg(groupSizes.at(g));
    QCOMPARE(groupTotals, expectedTotals);
    QCOMPARE(summary, QStringLiteral("Righe: %1").arg(rows.size()));
}

// 12 mm header + 21 details of 10 mm + 8 mm footer leave 17 mm on the first page: room for the
// next group's header (12 mm) but not for its first detail too, so the header opens page 2.
void TestReportLayout::groupHeaderMovesWithItsFirstDetail()
{
    const ReportDocument document = LayOutReport(testDefinition(), groupedRows({21, 3}));
    QCOMPARE(document.pages.size(), 2);
    const QList<const PlacedBand *> first = bodyBands(document.pages.at(0));
    const QList<const PlacedBand *> second = bodyBands(document.pages.at(1));
    QCOMPARE(ReportPage::bandText(*first.last()), QStringLiteral("Totale G1: 21"));
    QCOMPARE(297 - 10 - 10 - first.last()->rect.bottom(), 17.0);
    QCOMPARE(ReportPage::bandText(*second.first()), QStringLiteral("Gruppo G2"));
    QCOMPARE(ReportPage::bandText(*second.at(1)), QStringLiteral("r22"));
}

// Two levels: a new outer group opens the inner group again even when its key stays the same.
void TestReportLayout::nestedGroupsBeginAgainInsideANewOuterGroup()
{
    ReportDefinition definition = testDefinition();
    GroupLevel inner;
    inner.key = [](const ReportRow &row) { return row.value("sub").toString(); };
    Band innerHeader;
    innerHeader.heightMm = 6;
    innerHeader.items << Field(0, 0, 50, [](const BandContext &c) { return "Sotto " + ColumnText(c, "sub"); });
    inner.header = innerHeader;
    Band innerFooter;
    innerFooter.heightMm = 6;
    innerFooter.items << Field(0, 0, 50, [](const BandContext &c) {
        return QStringLiteral("Fine %1: %2").arg(ColumnText(c, "sub")).arg(c.rows.size());
    });
    inner.footer = innerFooter;
    definition.groups << inner;
    definition.summary.reset();

    const QList<ReportRow> rows{{{"grp", "A"}, {"sub", "x"}, {"riga", "1"}},
                                {{"grp", "A"}, {"sub", "x"}, {"riga", "2"}},
                                {{"grp", "A"}, {"sub", "y"}, {"riga", "3"}},
                                {{"grp", "B"}, {"sub", "y"}, {"riga", "4"}}};
    const ReportDocument document = LayOutReport(definition, rows);
    QCOMPARE(document.pages.size(), 1);
    QCOMPARE(document.texts(), QStringList({"Intestazione", "Gruppo A", "Sotto x", "1", "2", "Fine x: 2", "Sotto y",
                                            "3", "Fine y: 1", "Totale A: 3", "Gruppo B", "Sotto y", "4", "Fine y: 1",
                                            "Totale B: 1", "Pag. 1"}));
}

// Details alternate pale yellow and white, beginning with pale yellow in every group and going
// on across a page break.
void TestReportLayout::alternatingBackgroundsBeginAgainInEachGroup()
{
    const QList<int> sizes{3, 30, 2};
    const ReportDocument document = LayOutReport(testDefinition(), groupedRows(sizes));
    QCOMPARE_GT(document.pages.size(), 1);
    QList<QColor> seen;
    QList<QColor> expected;
    for (int size : sizes) {
        for (int i = 0; i < size; ++i)
            expected << (i % 2 == 0 ? Yellow : White);
    }
    for (const ReportPage &page : document.pages) {
        for (const PlacedBand &band : page.bands) {
            if (band.kind == BandKind::Detail)
                seen << band.background;
            else
                QVERIFY(!band.background.isValid());
        }
    }
    QCOMPARE(seen, expected);
}

void TestReportLayout::emptyReportStillHasItsPage()
{
    const ReportDocument document = LayOutReport(testDefinition(), {});
    QCOMPARE(document.pages.size(), 1);
    QCOMPARE(document.texts(), QStringList({"Intestazione", "Righe: 0", "Pag. 1"}));
}

void TestReportLayout::landscapeSheetIsWiderThanHigh()
{
    ReportDefinition definition = testDefinition();
    const QList<ReportRow> rows = groupedRows({60});
    const int portraitPages = int(LayOutReport(definition, rows).pages.size());
    definition.page.orientation = QPageLayout::Landscape;
    const ReportDocument document = LayOutReport(definition, rows);
    QCOMPARE(definition.page.sheetMm().toSize(), QSize(297, 210));
    QCOMPARE_GT(document.pages.size(), portraitPages);
    for (const ReportPage &page : document.pages) {
        QCOMPARE(page.bands.first().rect.width(), 297.0 - 20);
        QCOMPARE(page.bands.last().rect.bottom(), 210.0 - 10);
        for (const PlacedBand &band : page.bands)
            QVERIFY(band.rect.bottom() <= 210 - 10 + 1e-9);
    }
}

// A band that cannot fit on any page is placed on a fresh page of its own (running over the
// footer's place) rather than pushed on forever; what follows goes on after it.
void TestReportLayout::bandTallerThanAPageGetsAPageOfItsOwn()
{
    ReportDefinition definition = testDefinition();
    definition.groups.clear();
    definition.detail->heightMm = 300;
    const ReportDocument document = LayOutReport(definition, groupedRows({2}));
    QCOMPARE(document.pages.size(), 3);
    QCOMPARE(document.pages.at(0).texts(), QStringList({"Intestazione", "r1", "Pag. 1"}));
    QCOMPARE(document.pages.at(1).texts(), QStringList({"Intestazione", "r2", "Pag. 2"}));
    QCOMPARE(document.pages.at(2).texts(), QStringList({"Intestazione", "Righe: 2", "Pag. 3"}));
}

QTEST_GUILESS_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
