// The viewer as a user meets it: its buttons, page stepping, the display modes and their sizes,
// panning, the double click and printing to a PDF printer.
#include "qdpreview.h"
#include "qdpreview_print.h"
#include "qdpreview_scale.h"
#include "tst_qdpreview_support.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <tiffio.h>

using testtiff::Page;

// Registered so these enum values can be columns of the data tables below.
Q_DECLARE_METATYPE(TQDVisualType)
Q_DECLARE_METATYPE(QPrinter::PrintRange)

namespace {

// The user in the printer dialog: prints the range into a PDF file and confirms.
std::function<bool(QPrinter &)> toPdf(const QString &pdf, QPrinter::PrintRange range = QPrinter::AllPages,
                                      int from = 0, int to = 0)
{
    // Captures by value, so the function outlives this call; returning true stands for the user
    // confirming, while printPresets shows a false return printing nothing.
    return [=](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(range);
        // From and to are only set for PageRange; otherwise both become 0, replacing the range the
        // viewer presets in the dialog (3 to 3 in printPresets).
        printer.setFromTo(range == QPrinter::PageRange ? from : 0, range == QPrinter::PageRange ? to : 0);
        return true;
    };
}

// Pages of different heights, so the page on screen tells which one it is.
QList<Page> steppedPages(int count)
{
    QList<Page> pages;
    // Page i is 100 × i pixels high and 1728 wide at 204 × 196 dpi, so three pages read as heights
    // 100, 200 and 300.
    for (int i = 1; i <= count; ++i)
        pages << testtiff::blankPage(1728, 100 * i, 204, 196);
    return pages;
}

// The page count of a PDF file, read by pdfinfo (poppler-utils); -1 when it cannot be read.
int pdfPageCount(const QString &path)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // A missing pdfinfo gives -1 with a warning, so the page-count comparison fails rather than
    // being skipped.
    if (pdfinfo.isEmpty()) {
        qWarning("pdfinfo (poppler-utils) is not installed");
        return -1;
    }
    QProcess process;
    process.start(pdfinfo, {path});
    // Waits up to 30 seconds; a timeout or a non-zero exit, as for a file that is not a readable
    // PDF, also gives -1.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    // MultilineOption lets ^ match at the start of the Pages line inside pdfinfo's whole report;
    // the count is the digits after it.
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption)
                           .match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// Each test function gets a new temporary folder, scripted dialogs and viewer from init();
// cleanup() then checks that every expected dialog was used.
class TestQDPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void firstLoad();
    void stepping();
    void singlePages_data();
    void singlePages();
    void modeButtons();
    void fitting_data();
    void fitting();
    void boxFilter_data();
    void boxFilter();
    void panning();
    void doubleClick();
    void printing_data();
    void printing();
    void printPresets();
    void printJobs_data();
    void printJobs();
    void printRect_data();
    void printRect();

private:
    QString writePages(const QList<Page> &pages, const QString &name = QStringLiteral("fax.tif"));
    TQDPreview *shownViewer(QSize size);
    QToolButton *button(const char *name) const;
    QString label() const;

    // Holds the files a test writes; cleanup() drops it last, after the viewer.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The viewer is constructed from *m_ui, so this is created before it and reset after it.
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<TQDPreview> m_viewer;
};

void TestQDPreview::init()
{
    // The order matters: m_ui must exist before the viewer is built from it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_ui = std::make_unique<ScriptedUi>();
    m_viewer = std::make_unique<TQDPreview>(*m_ui);
}

void TestQDPreview::cleanup()
{
    // The viewer goes first, as it was built on m_ui.
    m_viewer.reset();
    // Unused expectations are only checked when the test has not already failed, so the first
    // failure stays the one reported.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_dir.reset();
}

QString TestQDPreview::writePages(const QList<Page> &pages, const QString &name)
{
    const QString path = m_dir->filePath(name);
    // An empty string on a failed write; setFilename with an empty name empties the viewer, so the
    // checks that follow then fail.
    if (!testtiff::write(path, pages))
        return QString();
    return path;
}

TQDPreview *TestQDPreview::shownViewer(QSize size)
{
    // Resized before show so the first layout uses the test's size; nullptr when the window is
    // never exposed, which makes the caller's QVERIFY fail.
    m_viewer->resize(size);
    m_viewer->show();
    if (!QTest::qWaitForWindowExposed(m_viewer.get()))
        return nullptr;
    return m_viewer.get();
}

QToolButton *TestQDPreview::button(const char *name) const
{
    // Finds a button by object name; nullptr if none has that name.
    return m_viewer->findChild<QToolButton *>(QString::fromLatin1(name));
}

QString TestQDPreview::label() const
{
    // The page label text, such as 1/3, found by the object name lbPage.
    return m_viewer->findChild<QLabel *>(QStringLiteral("lbPage"))->text();
}

// Seven buttons 33 pixels wide, one every 34 pixels from 0, so the last ends at 237; the page
// label starts at 244.
void TestQDPreview::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("hint");

    QTest::newRow("previous") << "sbPrevious" << 0 << "Previous Image";
    QTest::newRow("next") << "sbNext" << 34 << "Next Image";
    QTest::newRow("rotate") << "sbRotate" << 68 << "Rotate 180";
    QTest::newRow("proportional") << "StretchProp" << 102 << "Stretch Proportionally";
    QTest::newRow("fill") << "StretchFill" << 136 << "Stretch to Fill image";
    QTest::newRow("scrolled") << "Scrolled" << 170 << "Full Image with scroll";
    QTest::newRow("print") << "sbPrint" << 204 << "Print Image";
}

// Picture-only buttons: the hint is both the tool tip and the name a screen reader reads.
void TestQDPreview::buttons()
{
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(QString, hint);

    QVERIFY(shownViewer(QSize(500, 400)));
    auto *b = m_viewer->findChild<QToolButton *>(name);
    QVERIFY(b);
    QCOMPARE(b->toolTip(), hint);
    QCOMPARE(b->accessibleName(), hint);
    QVERIFY(!b->icon().isNull());
    // Each button sits at the top of its 22-pixel bar, and the bar spans the window's bottom, at y
    // = 400 - 22 = 378 across all 500 pixels.
    QCOMPARE(b->geometry(), QRect(left, 0, 33, 22));
    QCOMPARE(b->parentWidget()->geometry(), QRect(0, 400 - 22, 500, 22));
    QCOMPARE(m_viewer->findChild<QLabel *>(QStringLiteral("lbPage"))->x(), 244);
}

void TestQDPreview::firstLoad()
{
    // An empty viewer: no mode, not flipped, no pages and page index 0.
    QCOMPARE(m_viewer->visualtype(), TQDVisualType::Nothing);
    QVERIFY(!m_viewer->flipped());
    QVERIFY(!m_viewer->isLoaded());
    QCOMPARE(m_viewer->pageCount(), 0);
    QCOMPARE(m_viewer->currentPage(), 0);

    m_viewer->setFilename(writePages(steppedPages(1)));
    // Loading with no mode chosen picks StretchFill.
    QCOMPARE(m_viewer->visualtype(), TQDVisualType::StretchFill);
    QVERIFY(m_viewer->isLoaded());

    // A mode chosen before loading is kept.
    TQDPreview other(*m_ui);
    other.setVisualtype(TQDVisualType::Scrolled);
    other.setFilename(m_viewer->filename());
    QCOMPARE(other.visualtype(), TQDVisualType::Scrolled);
}

void TestQDPreview::stepping()
{
    QVERIFY(shownViewer(QSize(400, 500)));
    m_viewer->setFilename(writePages(steppedPages(3)));
    QVERIFY(m_viewer->isMultiPage());

    // button is the slot to call (nullptr checks the state right after loading), label and height
    // tell which page is on screen, and the last two are the expected enabled states of sbPrevious
    // and sbNext.
    struct Step { const char *button; QString label; int height; bool previous, next; };
    // Previous on page 1 and next on page 3 leave the page where it was, as the repeated rows
    // show.
    const QList<Step> steps{
        {nullptr, QStringLiteral("1/3"), 100, false, true},
        {"sbPrevious", QStringLiteral("1/3"), 100, false, true},
        {"sbNext", QStringLiteral("2/3"), 200, true, true},
        {"sbNext", QStringLiteral("3/3"), 300, true, false},
        {"sbNext", QStringLiteral("3/3"), 300, true, false},
        {"sbPrevious", QStringLiteral("2/3"), 200, true, true},
    };
    for (const Step &step : steps) {
        if (step.button) {
            // The disabled buttons are pressed through their slots: nothing moves.
            if (QString::fromLatin1(step.button) == QLatin1String("sbNext"))
                m_viewer->nextPage();
            else
                m_viewer->previousPage();
        }
        QCOMPARE(label(), step.label);
        QCOMPARE(m_viewer->sourcePicture().height(), step.height);
        QCOMPARE(button("sbPrevious")->isEnabled(), step.previous);
        QCOMPARE(button("sbNext")->isEnabled(), step.next);
    }
    // A real click on the disabled sbNext does nothing either: the label stays 3/3.
    QTest::mouseClick(button("sbNext"), Qt::LeftButton);
    QCOMPARE(label(), QStringLiteral("3/3"));

    // Turning stays on for every page.
    m_viewer->rotate();
    m_viewer->previousPage();
    QVERIFY(m_viewer->flipped());

    // An empty name empties the viewer.
    m_viewer->setFilename(QString());
    QVERIFY(!m_viewer->isLoaded());
    QCOMPARE(label(), QString());
    QCOMPARE(m_viewer->pageCount(), 0);
    QCOMPARE(m_viewer->currentPage(), 0);
    QVERIFY(m_viewer->displayPicture().isNull());
    // Every tool button, the mode and print ones too, is off; QVERIFY2 names any that is not.
    for (QToolButton *b : m_viewer->findChildren<QToolButton *>())
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
}

void TestQDPreview::singlePages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("multiPage");

    // isMultiPage follows the format read, not the page count: a one-page TIFF is true while a PNG
    // is false.
    QTest::newRow("one-page TIFF") << "tif" << true;
    QTest::newRow("PNG named .tif") << "png" << false;
}

// One page: "1/1" with both page buttons off; the format is told by content, not by name.
void TestQDPreview::singlePages()
{
    QFETCH(QString, kind);
    QFETCH(bool, multiPage);

    // The PNG is saved under a .tif name, so the format can only come from the content.
    QString path = m_dir->filePath(QStringLiteral("page.tif"));
    if (kind == QLatin1String("tif")) {
        QVERIFY(testtiff::write(path, steppedPages(1)));
    } else {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path, "PNG"));
    }
    QVERIFY(shownViewer(QSize(400, 300)));
    m_viewer->setFilename(path);
    QVERIFY(m_viewer->isLoaded());
    QCOMPARE(m_viewer->isMultiPage(), multiPage);
    QCOMPARE(label(), QStringLiteral("1/1"));
    QVERIFY(!button("sbPrevious")->isEnabled());
    QVERIFY(!button("sbNext")->isEnabled());
    QVERIFY(button("sbRotate")->isEnabled());
    QVERIFY(button("sbPrint")->isEnabled());
}

void TestQDPreview::modeButtons()
{
    QVERIFY(shownViewer(QSize(400, 300)));
    m_viewer->setFilename(writePages(steppedPages(1)));
    // After each click the active mode's button is off and the other two are on.
    const QList<QPair<const char *, TQDVisualType>> modes{
        {"StretchProp", TQDVisualType::StretchProp},
        {"Scrolled", TQDVisualType::Scrolled},
        {"StretchFill", TQDVisualType::StretchFill},
    };
    for (const auto &[name, mode] : modes) {
        QTest::mouseClick(button(name), Qt::LeftButton);
        QCOMPARE(m_viewer->visualtype(), mode);
        for (const auto &[other, otherMode] : modes)
            QCOMPARE(button(other)->isEnabled(), other != name);
    }
}

void TestQDPreview::fitting_data()
{
    QTest::addColumn<TQDVisualType>("mode");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<double>("resX");
    QTest::addColumn<double>("resY");
    QTest::addColumn<QSize>("shown");

    // The box is the window less the 22-pixel button bar. Fax pixels are made square by
    // stretching the lower resolution: 1728 x 1100 at 204 x 98 and 1728 x 2200 at 204 x 196 are
    // both 1728 x 2290 square pixels.
    const auto prop = TQDVisualType::StretchProp;
    const auto fill = TQDVisualType::StretchFill;
    const auto scrolled = TQDVisualType::Scrolled;
    // The fitted modes leave 10 pixels of the box free each way: 600 x 522 gives a 600 x 500 box
    // and 590 x 490 to fill; StretchProp scales 1728 x 2290 by min(590/1728, 490/2290) to 369 x
    // 490, and a 2000 x 1000 page in a 400 x 800 box by 390/2000 to 390 x 195.
    QTest::newRow("prop, standard fax") << prop << QSize(600, 522) << QSize(1728, 1100) << 204.0 << 98.0
                                        << QSize(369, 490);
    QTest::newRow("prop, fine fax") << prop << QSize(600, 522) << QSize(1728, 2200) << 204.0 << 196.0
                                    << QSize(369, 490);
    QTest::newRow("prop, page wider than the box") << prop << QSize(400, 822) << QSize(2000, 1000) << 200.0
                                                   << 200.0 << QSize(390, 195);
    // Small pages are scaled up too: min(490/100, 390/200) = 1.95 turns 100 x 200 into 195 x 390.
    QTest::newRow("prop, small page grows") << prop << QSize(500, 422) << QSize(100, 200) << 0.0 << 0.0
                                            << QSize(195, 390);
    // StretchFill ignores the aspect and fills the space itself: 590 x 490 here, or 290 x 190 for
    // a 300 x 222 window.
    QTest::newRow("fill, standard fax") << fill << QSize(600, 522) << QSize(1728, 1100) << 204.0 << 98.0
                                        << QSize(590, 490);
    QTest::newRow("fill, wide page") << fill << QSize(300, 222) << QSize(2000, 1000) << 200.0 << 200.0
                                     << QSize(290, 190);
    // Scrolled shows the squared page unscaled; when the vertical resolution is the higher one the
    // width is stretched instead, 1100 × 204 / 98 ≈ 2290.
    QTest::newRow("scrolled, standard fax") << scrolled << QSize(600, 522) << QSize(1728, 1100) << 204.0
                                            << 98.0 << QSize(1728, 2290);
    QTest::newRow("scrolled, fine fax") << scrolled << QSize(600, 522) << QSize(1728, 2200) << 204.0
                                        << 196.0 << QSize(1728, 2290);
    QTest::newRow("scrolled, higher vertical resolution") << scrolled << QSize(600, 522) << QSize(1100, 1728)
                                                          << 98.0 << 204.0 << QSize(2290, 1728);
    // Without a resolution the page keeps its pixel size.
    QTest::newRow("scrolled, no resolution") << scrolled << QSize(300, 222) << QSize(640, 480) << 0.0 << 0.0
                                             << QSize(640, 480);
    // A resolution no fax has (1 dpi down the page) stretches the page 4 times at most.
    QTest::newRow("scrolled, absurd resolution") << scrolled << QSize(300, 222) << QSize(1728, 1100) << 204.0
                                                 << 1.0 << QSize(1728, 4400);
}

void TestQDPreview::fitting()
{
    QFETCH(TQDVisualType, mode);
    QFETCH(QSize, window);
    QFETCH(QSize, page);
    QFETCH(double, resX);
    QFETCH(double, resY);
    QFETCH(QSize, shown);

    QVERIFY(shownViewer(window));
    m_viewer->setVisualtype(mode);
    m_viewer->setFilename(writePages({testtiff::blankPage(page.width(), page.height(), resX, resY)}));
    // The scroll area fills the window less the 22-pixel button bar.
    QCOMPARE(m_viewer->findChild<QScrollArea *>()->size(), window - QSize(0, 22));
    QCOMPARE(m_viewer->displayPicture().size(), shown);
    // The imgPage widget takes the rendered picture's size.
    QCOMPARE(m_viewer->findChild<QWidget *>(QStringLiteral("imgPage"))->size(), shown);

    // Resizing re-renders by the same rule.
    if (mode != TQDVisualType::Scrolled) {
        // Growing the window by 100 x 100 must give a wider picture; Scrolled is left out since
        // its size does not follow the window.
        m_viewer->resize(window + QSize(100, 100));
        QCOMPARE(m_viewer->displayPicture().size().width() > shown.width(), true);
    }
}

void TestQDPreview::boxFilter_data()
{
    QTest::addColumn<QStringList>("rows");    // the 1-bit source, '#' = black
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("greys");    // the target, row by row

    // Each target pixel is the share of black among the source pixels it covers.
    QTest::newRow("quarter black") << QStringList{"####....", "####....", "####....", "####....",
                                                  "........", "........", "........", "........"}
                                   << QSize(2, 2) << QList<int>{0, 255, 255, 255};
    // Each target pixel covers 2 x 2 source pixels; two black of four give half of 255, read back
    // as 128.
    QTest::newRow("halves and whole") << QStringList{"####....", "........"} << QSize(4, 1)
                                      << QList<int>{128, 128, 255, 255};
    // 3 columns into 2: the first target covers column 0 only (both black, 0) and the second
    // columns 1 and 2, where one pixel of four is black, so 255 × 3 / 4 ≈ 191.
    QTest::newRow("uneven cells") << QStringList{"#.#", "#.."} << QSize(2, 1) << QList<int>{0, 191};
    // Only taller: rows are repeated and stay black or white.
    QTest::newRow("standard fax made square") << QStringList{"#...", ".#..", "..##"} << QSize(4, 5)
                                              << QList<int>{0, 255, 255, 255, 0, 255, 255, 255,
                                                            255, 0, 255, 255, 255, 0, 255, 255,
                                                            255, 255, 0, 0};
}

void TestQDPreview::boxFilter()
{
    QFETCH(QStringList, rows);
    QFETCH(QSize, size);
    QFETCH(QList<int>, greys);

    // A fax raster: bit 1 is black.
    QImage page(int(rows.first().size()), int(rows.size()), QImage::Format_Mono);
    // Index 0 is white and 1 black, so a set bit paints black.
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, rows[y][x] == QLatin1Char('#') ? 1 : 0);
    }
    // The result is read back through qGray, one grey level per pixel, row by row.
    const QImage shown = qdpreview::boxResample(page, size);
    QCOMPARE(shown.size(), size);
    QList<int> actual;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            actual << qGray(shown.pixel(x, y));
    }
    QCOMPARE(actual, greys);
}

// In Scrolled mode the page follows the mouse while the button is held.
void TestQDPreview::panning()
{
    // A 400 x 400 box around a 1728 x 2290 picture, so both scroll bars can move.
    QVERIFY(shownViewer(QSize(400, 422)));
    m_viewer->setVisualtype(TQDVisualType::Scrolled);
    m_viewer->setFilename(writePages({testtiff::blankPage(1728, 1100, 204, 98)}));
    auto *canvas = m_viewer->findChild<QWidget *>(QStringLiteral("imgPage"));
    auto *box = m_viewer->findChild<QScrollArea *>();
    QScrollBar *h = box->horizontalScrollBar();
    QScrollBar *v = box->verticalScrollBar();
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), 0);

    // Sends mouse events straight to the canvas from global points; presses and releases carry the
    // left button, moves none, while held gives the buttons down during the event.
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons held) {
        const QPointF local = canvas->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    const QPoint start = canvas->mapToGlobal(QPoint(200, 200));
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Pressing in Scrolled mode sets the move cursor.
    QCOMPARE(canvas->cursor().shape(), Qt::SizeAllCursor);
    // Each move scrolls by the mouse's own movement.
    send(QEvent::MouseMove, start + QPoint(30, 40), Qt::LeftButton);
    QCOMPARE(h->value(), 30);
    QCOMPARE(v->value(), 40);
    // The values follow the distance from the press point, not the sum of moves: (50, 10) gives 50
    // and 10, not 80 and 50.
    send(QEvent::MouseMove, start + QPoint(50, 10), Qt::LeftButton);
    QCOMPARE(h->value(), 50);
    QCOMPARE(v->value(), 10);
    // Back past the start the position stops at 0.
    send(QEvent::MouseMove, start - QPoint(500, 500), Qt::LeftButton);
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), 0);
    send(QEvent::MouseButtonRelease, start, Qt::NoButton);
    // Releasing unsets the cursor, and a move with no button held no longer scrolls.
    QVERIFY(!canvas->testAttribute(Qt::WA_SetCursor));
    send(QEvent::MouseMove, start + QPoint(30, 40), Qt::NoButton);
    QCOMPARE(h->value(), 0);

    // The fitted modes do not pan.
    QTest::mouseClick(button("StretchProp"), Qt::LeftButton);
    // A press in StretchProp sets no cursor.
    send(QEvent::MouseButtonPress, canvas->mapToGlobal(QPoint(5, 5)), Qt::LeftButton);
    QVERIFY(!canvas->testAttribute(Qt::WA_SetCursor));
    send(QEvent::MouseButtonRelease, canvas->mapToGlobal(QPoint(5, 5)), Qt::NoButton);
}

void TestQDPreview::doubleClick()
{
    QVERIFY(shownViewer(QSize(400, 300)));
    const QString path = writePages(steppedPages(2));
    m_viewer->setFilename(path);
    auto *canvas = m_viewer->findChild<QWidget *>(QStringLiteral("imgPage"));
    QVERIFY(canvas->isVisible());
    // The double click must ask the scripted UI to open this very file with the desktop;
    // verifyAllUsed fails if it did not.
    m_ui->expectOpenWithDesktop(path);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(m_ui->verifyAllUsed());

    // Nothing to open once the viewer is empty (any prompt now would fail the test).
    m_viewer->setFilename(m_dir->filePath(QStringLiteral("missing.tif")));
    QVERIFY(!canvas->isVisible());
    QTest::mouseDClick(m_viewer->findChild<QScrollArea *>()->viewport(), Qt::LeftButton);
}

void TestQDPreview::printing_data()
{
    QTest::addColumn<QPrinter::PrintRange>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");

    // The file has 5 pages: PageRange 4 to 9 is cut to pages 4 and 5, so 2 sheets, and CurrentPage
    // prints one.
    QTest::newRow("all") << QPrinter::AllPages << 0 << 0 << 5;
    QTest::newRow("2 to 4") << QPrinter::PageRange << 2 << 4 << 3;
    QTest::newRow("past the end") << QPrinter::PageRange << 4 << 9 << 2;
    QTest::newRow("current page") << QPrinter::CurrentPage << 0 << 0 << 1;
}

// Printing to a PDF file: the chosen pages, each on its own sheet, flipped or not.
void TestQDPreview::printing()
{
    QFETCH(QPrinter::PrintRange, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);

    // Five pages of 864 x 550 at 102 x 49 dpi.
    QList<Page> fax;
    for (int i = 1; i <= 5; ++i)
        fax << testtiff::faxPage(testtiff::letterImage(864, 550, i, 5), 102, 49);
    m_viewer->setFilename(writePages(fax));
    // On page 2 and flipped before printing; afterwards the viewer must still show page 2, at its
    // source height of 550.
    m_viewer->nextPage();
    m_viewer->setFlipped(true);
    const QString pdf = m_dir->filePath(QStringLiteral("out.pdf"));
    m_ui->expectPrinterDialog(toPdf(pdf, range, from, to));

    // The click opens the dialog through m_ui, which fills in the printer as toPdf does.
    button("sbPrint")->click();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(pdfPageCount(pdf), pages);
    QCOMPARE(m_viewer->currentPage(), 2);
    QCOMPARE(m_viewer->sourcePicture().height(), 550);
}

// The dialog opens on the current page of a multi-page file, range "all"; a cancelled dialog
// prints nothing; a picture that is not a TIFF prints once.
void TestQDPreview::printPresets()
{
    const QString pdf = m_dir->filePath(QStringLiteral("out.pdf"));
    // Three pages, stepped to the last, so the preset range is 3 to 3.
    m_viewer->setFilename(writePages(steppedPages(3)));
    m_viewer->nextPage();
    m_viewer->nextPage();
    int presetFrom = -1, presetTo = -1;
    QPrinter::PrintRange presetRange = QPrinter::Selection;
    m_ui->expectPrinterDialog([&](QPrinter &printer) {
        presetFrom = printer.fromPage();
        presetTo = printer.toPage();
        presetRange = printer.printRange();
        printer.setOutputFileName(pdf);
        // Returning false cancels the dialog, so no PDF may be written.
        return false;
    });
    m_viewer->print();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(presetFrom, 3);
    QCOMPARE(presetTo, 3);
    QCOMPARE(m_ui->prompts().last().pages, 3);     // pages 1 to 3 may be chosen
    QCOMPARE(presetRange, QPrinter::AllPages);
    QVERIFY(!QFile::exists(pdf));

    // A picture that is no TIFF: the preset from page is 0 and exactly one sheet is printed.
    const QString png = m_dir->filePath(QStringLiteral("picture.png"));
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(png));
    m_viewer->setFilename(png);
    const auto print = toPdf(pdf);
    // Records the preset from page, then prints as toPdf does.
    m_ui->expectPrinterDialog([&](QPrinter &printer) {
        presetFrom = printer.fromPage();
        return print(printer);
    });
    m_viewer->print();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(presetFrom, 0);
    QCOMPARE(m_ui->prompts().last().pages, 1);     // no page range for a picture
    QCOMPARE(pdfPageCount(pdf), 1);
}

void TestQDPreview::printJobs_data()
{
    QTest::addColumn<QPrinter::PrintRange>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QList<QList<int>>>("jobs");

    using Jobs = QList<QList<int>>;
    // Each inner list is one job of 1-based page numbers: one job per page for a printer, one job
    // holding all pages for a file.
    QTest::newRow("five pages, all: five jobs") << QPrinter::AllPages << 0 << 0 << false
                                                << Jobs{{1}, {2}, {3}, {4}, {5}};
    QTest::newRow("range") << QPrinter::PageRange << 2 << 3 << false << Jobs{{2}, {3}};
    // 0 to 9 is clamped to the file's pages 1 to 5, while 7 to 9 lies wholly past the end and
    // gives no job.
    QTest::newRow("range kept within the file") << QPrinter::PageRange << 0 << 9 << false
                                                << Jobs{{1}, {2}, {3}, {4}, {5}};
    QTest::newRow("range past the end") << QPrinter::PageRange << 7 << 9 << false << Jobs{};
    QTest::newRow("current page") << QPrinter::CurrentPage << 0 << 0 << false << Jobs{{4}};
    QTest::newRow("to a file: one job") << QPrinter::AllPages << 0 << 0 << true
                                        << Jobs{{1, 2, 3, 4, 5}};
    QTest::newRow("range to a file") << QPrinter::PageRange << 3 << 4 << true << Jobs{{3, 4}};
}

void TestQDPreview::printJobs()
{
    QFETCH(QPrinter::PrintRange, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, toFile);
    QFETCH(QList<QList<int>>, jobs);

    // 4 is the current page and 5 the page count, as the current page row expecting {4} shows.
    QCOMPARE(qdpreview::printJobs(range, from, to, 4, 5, toFile), jobs);
}

void TestQDPreview::printRect_data()
{
    QTest::addColumn<TQDVisualType>("mode");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<double>("resX");
    QTest::addColumn<double>("resY");
    QTest::addColumn<QRect>("rect");

    // A printable area of 9000 x 13000 pixels at 1200 dpi.
    QTest::newRow("scrolled: real size of a standard fax")
        << TQDVisualType::Scrolled << QSize(1728, 1100) << 204.0 << 98.0 << QRect(0, 0, 10165, 13471);
    // A page with no resolution is taken as 96 dpi: 960 × 1200 / 96 = 12000 and 480 gives 6000.
    QTest::newRow("scrolled: no resolution, 96 dpi")
        << TQDVisualType::Scrolled << QSize(960, 480) << 0.0 << 0.0 << QRect(0, 0, 12000, 6000);
    // StretchProp keeps the squared page's aspect: 8990 wide and 2290 × 8990 / 1728 ≈ 11913 high,
    // placed at 0, 0.
    QTest::newRow("prop: fitted from the top left")
        << TQDVisualType::StretchProp << QSize(1728, 2200) << 204.0 << 196.0 << QRect(0, 0, 8990, 11913);
    // StretchFill takes all 9000 x 13000 whatever the page.
    QTest::newRow("fill: the whole area")
        << TQDVisualType::StretchFill << QSize(1728, 1100) << 204.0 << 98.0 << QRect(0, 0, 9000, 13000);
}

void TestQDPreview::printRect()
{
    QFETCH(TQDVisualType, mode);
    QFETCH(QSize, page);
    QFETCH(double, resX);
    QFETCH(double, resY);
    QFETCH(QRect, rect);

    // The last two arguments give the printer's 1200 dpi from the area comment above.
    QCOMPARE(qdpreview::printRect(mode, QSize(9000, 13000), page, resX, resY, 1200, 1200), rect);
}

QTEST_MAIN(TestQDPreview)
#include "tst_qdpreview.moc"
