// The printed phonebook and distribution lists: what their pages say, read from the laid-out
// report and from a real PDF through pdftotext (so the texts are text, accents included).
#include "reportpainter.h"
#include "reporttestkit.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qdreport;
using namespace reporttest;

namespace {

// The lines of a page's text that contain `text`.
QStringList linesWith(const QString &page, const QString &text)
{
    QStringList found;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (line.contains(text))
            found << line.trimmed();
    }
    return found;
}


} // namespace

class TestListReports : public QObject
{
    Q_OBJECT

private slots:
    void bookGroupsAndNumbersInOrder();
    void bookPdf();
    void bookOfManyPagesIsNumbered();
    void emptyBookPrintsItsPage();
    void textLongerThanItsColumnIsCutShort();
    void distPdf();

private:
    QTemporaryDir m_dir;
};

// Page 1 of the phonebook, band after band: the header, then per contact its head and one line
// per number, "U" under "Out" only for the numbers used for sending.
void TestListReports::bookGroupsAndNumbersInOrder()
{
    const ReportDocument document = TrpBook::Document(bookRows(), Caption, Printed);
    QCOMPARE(document.title, QStringLiteral("Rubrica"));
    QCOMPARE(document.zoomPercent, 80);
    QCOMPARE(document.page.orientation, QPageLayout::Portrait);
    QCOMPARE(document.page.sheetMm().toSize(), QSize(210, 297));
    QCOMPARE(document.pages.size(), 1);

    QStringList bands;
    for (const PlacedBand &band : document.pages.first().bands)
        bands << ReportPage::bandText(band);
    const QString captions = "Identificativo FAX: Destinatario: Reparto: Telefono: Out";
    QCOMPARE(bands, QStringList({
        Caption + " 12/03/2025 09:30 Rubrica",
        "Alfa Spedizioni Livello: Aziendale Azienda: Alfa S.p.A. Telefono: 02 4455660 " + captions,
        "02 4455661 Ufficio acquisti Acquisti 02 4455670 U",
        "02 4455662 Magazzino Logistica",
        "Bianchi Luca Livello: Di gruppo (VEN) Azienda: Bianchi & C. Telefono: " + captions,
        "055 987654 Luca Bianchi Vendite 055 987650 U",
        "Giulia Verdì Livello: Personale (giulia) Azienda: Verdì Arredamenti Telefono: 011 223344 " + captions,
        "011 223399 Giulia Verdì Amministrazione",
        "Rossi Mario Livello: Personale (mario) Azienda: Città Nuova S.r.l. Telefono: 06 5551234 " + captions,
        "06 5551299 Mario Rossi Direzione 06 5551200 U",
        "Rubrica Pag. 1",
    }));
}

// The same report as a PDF: real text, accents intact, the values where their captions are.
void TestListReports::bookPdf()
{
    const QString path = m_dir.filePath("rubrica.pdf");
    QString error;
    QVERIFY2(WriteReportPdf(TrpBook::Document(bookRows(), Caption, Printed), path, &error), qPrintable(error));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString &page = pages.first();

    QVERIFY(page.contains(Caption));
    QVERIFY(page.contains("12/03/2025 09:30"));
    QCOMPARE(linesWith(page, "Rubrica").size(), 2);     // title and footer
    QVERIFY(page.contains(QRegularExpression("Alfa Spedizioni\\s+Livello:\\s+Aziendale\\n")));
    QVERIFY(page.contains(QRegularExpression("Bianchi Luca\\s+Livello:\\s+Di gruppo \\(VEN\\)")));
    QVERIFY(page.contains(QRegularExpression("Rossi Mario\\s+Livello:\\s+Personale \\(mario\\)")));
    QVERIFY(page.contains(QRegularExpression("Azienda:\\s+Città Nuova S\\.r\\.l\\.\\s+Telefono:\\s+06 5551234")));
    QVERIFY(page.contains(QRegularExpression(
        "Identificativo FAX:\\s+Destinatario:\\s+Reparto:\\s+Telefono:\\s+Out")));
    QCOMPARE(linesWith(page, "Giulia Verdì").size(), 2);
    QVERIFY(page.contains("Verdì Arredamenti"));

    // "U" closes the line of a number used for sending, and no other number's line.
    const QRegularExpression outgoing("\\s{2,}U$");
    for (const TrpBookRow &row : bookRows()) {
        const QStringList lines = linesWith(page, row.qdnumfax);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().contains(outgoing), row.qdout == "T");
    }
    QCOMPARE(linesWith(page, "Pag. 1").size(), 1);
    QVERIFY2(pdfFonts(path).contains("DejaVuSans"), "the text is not written in an embedded DejaVu Sans");
}

// Many contacts: the PDF has as many pages as the layout, each numbered, every number printed.
void TestListReports::bookOfManyPagesIsNumbered()
{
    const QList<TrpBookRow> rows = manyBookRows(40, 3);
    const ReportDocument document = TrpBook::Document(rows, Caption, Printed);
    QCOMPARE_GT(document.pages.size(), 2);
    const QString path = m_dir.filePath("molte.pdf");
    QVERIFY(WriteReportPdf(document, path));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), document.pages.size());
    int numbers = 0;
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY(pages.at(p).contains("Rubrica"));
        QCOMPARE(linesWith(pages.at(p), "Pag. ").value(0).section(' ', -2), QStringLiteral("Pag. %1").arg(p + 1));
        for (const TrpBookRow &row : rows)
            numbers += linesWith(pages.at(p), row.qdnumfax).size();
    }
    QCOMPARE(numbers, rows.size());
}

void TestListReports::emptyBookPrintsItsPage()
{
    const ReportDocument document = TrpBook::Document({}, Caption, Printed);
    QCOMPARE(document.texts(), QStringList({Caption, "12/03/2025 09:30", "Rubrica", "Nessun contatto da stampare.",
                                            "Rubrica", "Pag. 1"}));
    const QString path = m_dir.filePath("vuota.pdf");
    QVERIFY(WriteReportPdf(document, path));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains("Nessun contatto da stampare."));
    QVERIFY(pages.first().contains("Pag. 1"));
}

// A value longer than its column ends in an ellipsis inside the column; the next column's value
// stays whole.
void TestListReports::textLongerThanItsColumnIsCutShort()
{
    TrpBookRow row = bookRows().first();
    row.qddest = "Ufficio acquisti e approvvigionamenti della sede centrale di Milano";
    const QString path = m_dir.filePath("lunga.pdf");
    QVERIFY(WriteReportPdf(TrpBook::Document({row}, Caption, Printed), path));
    const QStringList lines = linesWith(pdfPages(path).value(0), row.qdnumfax);
    QCOMPARE(lines.size(), 1);
    QVERIFY(!lines.first().contains(row.qddest));
    QVERIFY2(lines.first().contains(QRegularExpression("Ufficio acquisti [^…]+…\\s+Acquisti\\s+02 4455670\\s+U$")),
             qPrintable(lines.first()));
}

void TestListReports::distPdf()
{
    const ReportDocument document = TrpDist::Document(distRows(), Caption, Printed);
    QCOMPARE(document.zoomPercent, 80);
    QCOMPARE(document.fontFamilies.first(), QStringLiteral("Verdana"));
    const QString path = m_dir.filePath("liste.pdf");
    QVERIFY(WriteReportPdf(document, path));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString &page = pages.first();

    QVERIFY(page.contains(Caption));
    QVERIFY(page.contains("Liste di Distribuzione"));
    QVERIFY(page.contains(QRegularExpression("Clienti Nord\\s+Livello:\\s+Aziendale\\n")));
    QVERIFY(page.contains(QRegularExpression("Fornitori\\s+Livello:\\s+Di gruppo \\(VEN\\)")));
    QVERIFY(page.contains(QRegularExpression("Miei contatti\\s+Livello:\\s+Personale \\(mario\\)")));
    QVERIFY(page.contains(QRegularExpression("Descrizione:\\s+Clienti del nord Italia")));
    QCOMPARE(linesWith(page, "Identificativo FAX:").size(), 3);
    QVERIFY(page.contains(QRegularExpression(
        "Identificativo FAX:\\s+Destinatario:\\s+Reparto:\\s+Telefono:\\s+Rubrica:")));
    // Each member: number, addressee, department, telephone and its contact, in this order.
    QVERIFY(page.contains(QRegularExpression(
        "02 4455661\\s+Ufficio acquisti\\s+Acquisti\\s+02 4455670\\s+Alfa Spedizioni")));
    QVERIFY(page.contains(QRegularExpression("011 223399\\s+Giulia Verdì\\s+Amministrazione\\s+Giulia Verdì")));
    QVERIFY(page.contains("Pag. 1"));
}

QTEST_MAIN(TestListReports)
#include "tst_listreports.moc"
