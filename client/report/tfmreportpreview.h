// The preview of a printed report: the pages as they will print, with page navigation, zoom
// (the report's own zoom when it opens), single, facing or all pages, printing (the printer
// dialog chooses the printer and the pages) and saving as a PDF file. The printer and file
// dialogs and every message go through the UI services.
#pragma once

#include "reportdocument.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QDUiServices;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QToolBar;

class TfmReportPreview : public QDialog
{
    Q_OBJECT

public:
    TfmReportPreview(QDUiServices &ui, qdreport::ReportDocument document, QWidget *parent = nullptr);
    ~TfmReportPreview() override;

    // Shows the report in its preview, modally, through the UI services.
    static void Show(QDUiServices &ui, QWidget *parent, const qdreport::ReportDocument &document);

    const qdreport::ReportDocument &Document() const { return m_document; }

    // The printer dialog, then the pages it chose on the printer it chose.
    void Print();
    // Asks for a file name and writes the report there as PDF; true once written.
    bool SaveAsPdf();

    QToolBar *tbPreview = nullptr;
    QPrintPreviewWidget *pwPreview = nullptr;
    QAction *acFirstPage = nullptr;
    QAction *acPreviousPage = nullptr;
    QSpinBox *sePage = nullptr;
    QLabel *lbPageCount = nullptr;
    QAction *acNextPage = nullptr;
    QAction *acLastPage = nullptr;
    QAction *acZoomOut = nullptr;
    QComboBox *cbZoom = nullptr;
    QAction *acZoomIn = nullptr;
    QAction *acFitWidth = nullptr;
    QAction *acFitPage = nullptr;
    QAction *acSinglePage = nullptr;
    QAction *acFacingPages = nullptr;
    QAction *acAllPages = nullptr;
    QAction *acPrint = nullptr;
    QAction *acSavePdf = nullptr;
    QAction *acClose = nullptr;

private:
    void buildToolBar();
    void paintPreview(QPrinter *printer);
    void goToPage(int page);
    void showState();
    void applyZoomText();

    QDUiServices &m_ui;
    qdreport::ReportDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
};

namespace qdreport {

// Shows the report in the preview (TfmReportPreview::Show).
inline void ShowReportPreview(QDUiServices &ui, QWidget *parent, const ReportDocument &document)
{
    TfmReportPreview::Show(ui, parent, document);
}

} // namespace qdreport
