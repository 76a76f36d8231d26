/*
 * A dialog that shows a laid-out report in a QPrintPreviewWidget, with a toolbar to change page,
 * zoom and page view, print, save as PDF and close. The preview's printer gets the document's page
 * layout, and the widget asks for its pages through paintRequested, which paints the whole
 * document with PaintReport. After every change, showState brings the page box, the page count,
 * the navigation actions and the zoom box in line with the widget, blocking their signals so that
 * setting them does not navigate again. Print and SaveAsPdf paint the same document again, on a
 * new printer or into a PDF file.
 */
#include "tfmreportpreview.h"

#include "reportpainter.h"
#include "uiservices.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The zoom choices offered, in percent.
const QList<int> ZoomSteps{25, 50, 75, 80, 100, 125, 150, 200, 400};

// The desktop theme's icon `theme`, else the picture `picture` of the print preview that Qt
// carries, else a standard one of the style.
QIcon previewIcon(const QString &theme, const QString &picture, QStyle::StandardPixmap fallback, const QStyle *style)
{
    // The theme's icon wins; Qt's own preview pictures come next, and the style's standard icon
    // comes last.
    QIcon icon = QIcon::fromTheme(theme);
    if (!icon.isNull())
        return icon;
    const QString base = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + picture;
    for (const char *size : {"-24.png", "-32.png"}) {
        // An empty picture skips Qt's pictures and goes straight to the style's icon.
        if (picture.isEmpty())
            break;
        const QString file = base + QLatin1String(size);
        if (QFile::exists(file))
            icon.addFile(file);
    }
    // SP_CustomBase is passed where an action has no style icon to fall back on, and such an
    // action may end up without an icon.
    if (icon.isNull() && fallback != QStyle::SP_CustomBase)
        icon = style->standardIcon(fallback);
    return icon;
}

} // namespace

TfmReportPreview::TfmReportPreview(QDUiServices &ui, qdreport::ReportDocument document, QWidget *parent)
    : QDialog(parent)
    , m_ui(ui)
    , m_document(std::move(document))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TfmReportPreview"));
    setWindowTitle(QStringLiteral("Anteprima di stampa - %1").arg(m_document.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 760);

    m_printer->setDocName(m_document.title);
    // The same layout PaintReport sets, so the widget's pages have the report's sheet from the
    // start.
    m_printer->setPageLayout(qdreport::ReportPageLayout(m_document));

    pwPreview = new QPrintPreviewWidget(m_printer.get(), this);
    pwPreview->setObjectName(QStringLiteral("pwPreview"));
    pwPreview->setAccessibleName(QStringLiteral("Anteprima"));
    // CustomZoom makes the document's zoomPercent apply as it is, so 100 becomes a factor of 1.0.
    pwPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    pwPreview->setZoomFactor(m_document.zoomPercent / 100.0);
    connect(pwPreview, &QPrintPreviewWidget::paintRequested, this, &TfmReportPreview::paintPreview);
    connect(pwPreview, &QPrintPreviewWidget::previewChanged, this, &TfmReportPreview::showState);

    buildToolBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbPreview);
    layout->addWidget(pwPreview, 1);
    // Fills the toolbar before the preview has painted; showState keeps the page within 1 to
    // count.
    showState();
}

TfmReportPreview::~TfmReportPreview() = default;

void TfmReportPreview::buildToolBar()
{
    tbPreview = new QToolBar(this);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setIconSize(QSize(24, 24));
    const QStyle *look = style();
    // Adds a toolbar action with an icon from previewIcon, the object name, the text as its
    // tooltip, and the shortcut when one is given.
    const auto action = [&](const char *objectName, const QString &text, const char *theme, const char *picture,
                            QStyle::StandardPixmap fallback, const QKeySequence &shortcut = QKeySequence()) {
        QAction *added = tbPreview->addAction(
            previewIcon(QLatin1String(theme), QLatin1String(picture), fallback, look), text);
        added->setObjectName(QLatin1String(objectName));
        added->setToolTip(text);
        if (!shortcut.isEmpty())
            added->setShortcut(shortcut);
        return added;
    };

    acFirstPage = action("acFirstPage", QStringLiteral("Prima pagina"), "go-first", "go-first",
                         QStyle::SP_MediaSkipBackward, QKeySequence(Qt::CTRL | Qt::Key_Home));
    acPreviousPage = action("acPreviousPage", QStringLiteral("Pagina precedente"), "go-previous", "go-previous",
                            QStyle::SP_ArrowBack, QKeySequence(Qt::Key_PageUp));
    sePage = new QSpinBox(tbPreview);
    sePage->setObjectName(QStringLiteral("sePage"));
    sePage->setAccessibleName(QStringLiteral("Pagina"));
    // Without keyboard tracking, typing 12 goes to page 12 only when editing finishes, without
    // visiting page 1 first.
    sePage->setKeyboardTracking(false);
    sePage->setAlignment(Qt::AlignRight);
    tbPreview->addWidget(sePage);
    lbPageCount = new QLabel(tbPreview);
    lbPageCount->setObjectName(QStringLiteral("lbPageCount"));
    lbPageCount->setMargin(4);
    tbPreview->addWidget(lbPageCount);
    acNextPage = action("acNextPage", QStringLiteral("Pagina successiva"), "go-next", "go-next",
                        QStyle::SP_ArrowForward, QKeySequence(Qt::Key_PageDown));
    acLastPage = action("acLastPage", QStringLiteral("Ultima pagina"), "go-last", "go-last",
                        QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End));
    tbPreview->addSeparator();

    acZoomOut = action("acZoomOut", QStringLiteral("Riduci"), "zoom-out", "zoom-out", QStyle::SP_CustomBase,
                       QKeySequence::ZoomOut);
    cbZoom = new QComboBox(tbPreview);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->setAccessibleName(QStringLiteral("Zoom"));
    // Editable so that any percentage can be typed; NoInsert keeps typed values out of the list of
    // choices.
    cbZoom->setEditable(true);
    cbZoom->setInsertPolicy(QComboBox::NoInsert);
    cbZoom->setMinimumContentsLength(6);
    for (int step : ZoomSteps)
        cbZoom->addItem(QStringLiteral("%1%").arg(step));
    tbPreview->addWidget(cbZoom);
    acZoomIn = action("acZoomIn", QStringLiteral("Ingrandisci"), "zoom-in", "zoom-in", QStyle::SP_CustomBase,
                      QKeySequence::ZoomIn);
    acFitWidth = action("acFitWidth", QStringLiteral("Adatta alla larghezza"), "zoom-fit-width", "zoom-fit-width",
                        QStyle::SP_CustomBase);
    acFitPage = action("acFitPage", QStringLiteral("Pagina intera"), "zoom-fit-page", "zoom-fit-page",
                       QStyle::SP_CustomBase);
    tbPreview->addSeparator();

    acSinglePage = action("acSinglePage", QStringLiteral("Una pagina"), "view-pages-single", "view-pages-single",
                          QStyle::SP_CustomBase);
    acFacingPages = action("acFacingPages", QStringLiteral("Pagine affiancate"), "view-pages-facing", "view-pages-facing",
                           QStyle::SP_CustomBase);
    acAllPages = action("acAllPages", QStringLiteral("Tutte le pagine"), "view-pages-overview", "view-pages-overview",
                        QStyle::SP_CustomBase);
    // The group makes the three modes exclusive, so checking one unchecks the others, and the
    // single-page view starts checked.
    auto *modes = new QActionGroup(this);
    for (QAction *mode : {acSinglePage, acFacingPages, acAllPages}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    acSinglePage->setChecked(true);
    tbPreview->addSeparator();

    acPrint = action("acPrint", QStringLiteral("Stampa"), "document-print", "printer", QStyle::SP_CustomBase,
                     QKeySequence::Print);
    acSavePdf = action("acSavePdf", QStringLiteral("Salva come PDF"), "document-save", "",
                       QStyle::SP_DialogSaveButton, QKeySequence::Save);
    tbPreview->addSeparator();
    acClose = action("acClose", QStringLiteral("Chiudi"), "window-close", "",
                     QStyle::SP_DialogCloseButton);

    // The actions that leave the preview say what they do in words too.
    for (QAction *named : {acPrint, acSavePdf, acClose}) {
        if (auto *button = qobject_cast<QToolButton *>(tbPreview->widgetForAction(named)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    connect(acFirstPage, &QAction::triggered, this, [this] { goToPage(1); });
    // showState disables previous and next at the first and last page, so these steps stay within
    // the pages.
    connect(acPreviousPage, &QAction::triggered, this, [this] { goToPage(pwPreview->currentPage() - 1); });
    connect(acNextPage, &QAction::triggered, this, [this] { goToPage(pwPreview->currentPage() + 1); });
    connect(acLastPage, &QAction::triggered, this, [this] { goToPage(pwPreview->pageCount()); });
    // Every spin box change moves the preview; showState sets the box with its signals blocked, so
    // its own updates do not come back here.
    connect(sePage, &QSpinBox::valueChanged, this, &TfmReportPreview::goToPage);
    // textActivated covers a choice from the list, and editingFinished covers a value typed in.
    connect(cbZoom, &QComboBox::textActivated, this, &TfmReportPreview::applyZoomText);
    connect(cbZoom->lineEdit(), &QLineEdit::editingFinished, this, &TfmReportPreview::applyZoomText);
    const QList<std::pair<QAction *, std::function<void()>>> zooms{
        {acZoomIn, [this] { pwPreview->zoomIn(); }},
        {acZoomOut, [this] { pwPreview->zoomOut(); }},
        {acFitWidth, [this] { pwPreview->fitToWidth(); }},
        {acFitPage, [this] { pwPreview->fitInView(); }},
    };
    for (const auto &[zoomAction, zoom] : zooms) {
        // Each zoom action runs its zoom and then calls showState, so the zoom box shows the new
        // factor.
        connect(zoomAction, &QAction::triggered, this, [this, zoom] {
            zoom();
            showState();
        });
    }
    const QList<std::pair<QAction *, void (QPrintPreviewWidget::*)()>> views{
        {acSinglePage, &QPrintPreviewWidget::setSinglePageViewMode},
        {acFacingPages, &QPrintPreviewWidget::setFacingPagesViewMode},
        {acAllPages, &QPrintPreviewWidget::setAllPagesViewMode},
    };
    for (const auto &[viewAction, view] : views) {
        // toggled fires for the action turned off as well as the one turned on, and only the one
        // turned on sets the view.
        connect(viewAction, &QAction::toggled, this, [this, view](bool on) {
            if (on)
                (pwPreview->*view)();
        });
    }
    connect(acPrint, &QAction::triggered, this, &TfmReportPreview::Print);
    connect(acSavePdf, &QAction::triggered, this, &TfmReportPreview::SaveAsPdf);
    connect(acClose, &QAction::triggered, this, &QDialog::accept);
}

void TfmReportPreview::Show(QDUiServices &ui, QWidget *parent, const qdreport::ReportDocument &document)
{
    // The dialog is a local object and is destroyed when Show returns; the document is copied into
    // it.
    TfmReportPreview window(ui, document, parent);
    ui.Exec(window);
}

void TfmReportPreview::paintPreview(QPrinter *printer)
{
    // No page range is given, so every page of the document is painted.
    qdreport::PaintReport(m_document, *printer);
}

void TfmReportPreview::goToPage(int page)
{
    // The widget is told only when the page actually changes; the toolbar is refreshed either way.
    if (page != pwPreview->currentPage())
        pwPreview->setCurrentPage(page);
    showState();
}

void TfmReportPreview::showState()
{
    const int count = int(m_document.pages.size());
    // Clamped into 1 to count, so the spin box never gets a value outside the range it is given.
    const int current = qBound(1, pwPreview->currentPage(), count);
    {
        // The blocker ends with this scope, so only the spin box is silenced while it is set.
        const QSignalBlocker quiet(sePage);
        sePage->setRange(1, count);
        sePage->setValue(current);
    }
    lbPageCount->setText(QStringLiteral("di %1").arg(count));
    acFirstPage->setEnabled(current > 1);
    acPreviousPage->setEnabled(current > 1);
    acNextPage->setEnabled(current < count);
    acLastPage->setEnabled(current < count);
    const QSignalBlocker quiet(cbZoom);
    // The factor is shown rounded to a whole percent, so 0.8 shows as "80%".
    cbZoom->setEditText(QStringLiteral("%1%").arg(qRound(pwPreview->zoomFactor() * 100)));
}

void TfmReportPreview::applyZoomText()
{
    // "150" and "150%" both give a factor of 1.5. Unreadable values and values outside 5 to 1000
    // are ignored, and showState puts the current zoom back in the box.
    QString text = cbZoom->currentText().trimmed();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const double percent = text.toDouble(&ok);
    if (ok && percent >= 5 && percent <= 1000) {
        pwPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        pwPreview->setZoomFactor(percent / 100.0);
    }
    showState();
}

void TfmReportPreview::Print()
{
    const int count = int(m_document.pages.size());
    // A separate printer from the preview's, with the same document name and page layout, so the
    // dialog's choices do not change the preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document.title);
    printer.setPageLayout(qdreport::ReportPageLayout(m_document));
    // The page count lets the dialog offer a page range; a false result returns without printing.
    if (!m_ui.PrinterDialog(this, printer, count))
        return;
    int first = 1;
    int last = count;
    // A fromPage of 0 means no range was set. A toPage below fromPage is raised to it, so 3 to 1
    // prints page 3 only.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = qMax(first, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = pwPreview->currentPage();
    }
    // A range that starts past the last page prints nothing; a last page past the end is clamped
    // by PaintReport.
    if (first > count)
        return;
    // PaintReport returns false when the printer cannot be painted on, and that is what the
    // message reports.
    if (!qdreport::PaintReport(m_document, printer, first, last))
        m_ui.ShowMessage(this, QStringLiteral("Errore in stampa: la stampante non è disponibile."));
}

bool TfmReportPreview::SaveAsPdf()
{
    QString path = m_ui.SaveFileName(this, QStringLiteral("Salva come PDF"), m_document.title + QStringLiteral(".pdf"),
                                     QStringLiteral("Documenti PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    // ".pdf" is added only to a name without a suffix, so "report.txt" is kept as given.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    if (!qdreport::WriteReportPdf(m_document, path, &error)) {
        // The reason goes to stderr, while the user's message names only the path.
        std::fprintf(stderr, "qdmx: cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        m_ui.ShowMessage(this, QStringLiteral("Impossibile salvare il file PDF %1").arg(path));
        return false;
    }
    return true;
}
