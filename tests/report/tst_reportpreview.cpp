// The report preview as a user meets it: it opens at the report's zoom on page 1 of N, steps
// through the pages, saves the report as PDF and prints the pages chosen in the printer dialog,
// the dialogs and messages answered through the scripted UI services.
#include "reporttestkit.h"
#include "scriptedui.h"
#include "tfmreportpreview.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace qdreport;
using namespace reporttest;

namespace {

// Plays the user on the open preview of a report of `count` pages.
void stepThroughPreview(TfmReportPreview &preview, int count)
{
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.windowTitle(), QStringLiteral("Anteprima di stampa - Rubrica"));
    QCOMPARE(preview.pwPreview->pageCount(), count);
    QCOMPARE(preview.pwPreview->zoomMode(), QPrintPreviewWidget::CustomZoom);
    QCOMPARE(preview.pwPreview->zoomFactor(), 0.8);
    QCOMPARE(preview.cbZoom->currentText(), QStringLiteral("80%"));
    QCOMPARE(preview.sePage->value(), 1);
    QCOMPARE(preview.lbPageCount->text(), QStringLiteral("di %1").arg(count));
    QVERIFY(!preview.acPreviousPage->isEnabled());

    preview.acNextPage->trigger();
    QTRY_COMPARE(preview.pwPreview->currentPage(), 2);
    QCOMPARE(preview.sePage->value(), 2);
    preview.acLastPage->trigger();
    QTRY_COMPARE(preview.sePage->value(), count);
    QVERIFY(!preview.acNextPage->isEnabled());
    preview.sePage->setValue(1);
    QTRY_COMPARE(preview.pwPreview->currentPage(), 1);

    preview.cbZoom->setEditText("150%");
    QTest::keyClick(preview.cbZoom, Qt::Key_Return);
    QCOMPARE(preview.pwPreview->zoomFactor(), 1.5);
    preview.acZoomOut->trigger();
    QCOMPARE_LT(preview.pwPreview->zoomFactor(), 1.5);
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void opensAtTheReportsZoomAndSteps();
    void savesAsPdf();
    void printsThePagesChosen();

private:
    QTemporaryDir m_dir;
};

void TestReportPreview::opensAtTheReportsZoomAndSteps()
{
    const ReportDocument document = TrpBook::Document(manyBookRows(40, 3), Caption, Printed);
    const int count = int(document.pages.size());
    QCOMPARE_GT(count, 2);
    ScriptedUi ui;
    ui.expectExec(
        [&](QDialog &dialog) {
            stepThroughPreview(static_cast<TfmReportPreview &>(dialog), count);
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmReportPreview"));
    ShowReportPreview(ui, nullptr, document);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(ui.verifyAllUsed());
}

// "Salva come PDF": the file name comes from the dialog (".pdf" added when it has no
// extension); a cancelled dialog writes nothing; a file that cannot be written is reported.
void TestReportPreview::savesAsPdf()
{
    const QString chosen = m_dir.filePath("rubrica");
    const QString unwritable = m_dir.filePath("manca/rubrica.pdf");
    ScriptedUi ui;
    ui.expectSaveFile(chosen, QStringLiteral("Salva come PDF"))
        .expectSaveFile(QString())
        .expectSaveFile(unwritable)
        .expectMessage(QStringLiteral("Impossibile salvare il file PDF %1").arg(unwritable));
    TfmReportPreview preview(ui, TrpBook::Document(bookRows(), Caption, Printed));

    preview.acSavePdf->trigger();
    const QStringList pages = pdfPages(chosen + ".pdf");
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains("Rossi Mario"));
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    QVERIFY(!preview.SaveAsPdf());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    QVERIFY(!preview.SaveAsPdf());
    QVERIFY(ui.verifyAllUsed());
}

// "Stampa": the printer dialog offers pages 1..N; the range chosen there is what prints, on the
// report's own sheet.
void TestReportPreview::printsThePagesChosen()
{
    const ReportDocument document = TrpBook::Document(manyBookRows(40, 3), Caption, Printed);
    const int count = int(document.pages.size());
    const QString printed = m_dir.filePath("stampa.pdf");
    ScriptedUi ui;
    ui.expectPrinterDialog([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPageOrientation(QPageLayout::Landscape);    // the report keeps its own
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    ui.expectPrinterDialog([](QPrinter &) { return false; });
    TfmReportPreview preview(ui, document);

    preview.acPrint->trigger();
    QCOMPARE(ui.prompts().first().pages, count);
    const QStringList pages = pdfPages(printed);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pdfPageSizeMm(printed), QSize(210, 297));     // A4 portrait
    QVERIFY(pages.at(0).contains("Pag. 2"));
    QVERIFY(pages.at(1).contains("Pag. 3"));
    QFile::remove(printed);
    preview.Print();    // cancelled: nothing printed
    QVERIFY(!QFile::exists(printed));
    QVERIFY(ui.verifyAllUsed());
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
