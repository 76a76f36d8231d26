// Fax detail benchmark: a 200-page fax as the user opens it and reads it in the detail window
// (the real window offscreen, logged in to the reference server over TCP, the image downloaded
// through the protocol).
//   1. Opening: from building the window to its first page painted, against decoding that first
//      page alone with the viewer's own reader from the same bytes.
//   2. Stepping to page 100 and back: the time per step, against decoding one page alone; a step
//      that decoded the whole file again would cost about 200 single-page decodes.
// Each ratio is printed with its baseline; both are best of a few runs.
#include "benchutil.h"
#include "benchwindow.h"
#include "qdpreview.h"
#include "testtiff.h"
#include "tfmfax.h"
#include "tiffpages.h"
#include "tempfiles.h"

#include <QApplication>
#include <QEvent>
#include <QFile>

#include <cstdio>

using namespace qdbench;

namespace {

constexpr int Pages = 200;
constexpr int StepTo = 100;
constexpr qint64 FaxId = 900001;

// The time (from `clock`) of the first paint inside the viewer once it shows a page.
class FirstPaint : public QObject
{
public:
    FirstPaint(TQDPreview *viewer, const QElapsedTimer &clock) : m_viewer(viewer), m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    double at() const { return m_at; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_at < 0 && event->type() == QEvent::Paint && m_viewer->currentPage() == 1) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && (widget == m_viewer || m_viewer->isAncestorOf(widget)))
                m_at = Ms(m_clock);
        }
        return false;
    }

private:
    TQDPreview *m_viewer;
    const QElapsedTimer &m_clock;
    double m_at = -1;
};

bool makeFax(const QString &path)
{
    QList<testtiff::Page> pages;
    for (int i = 0; i < Pages; ++i)
        pages << testtiff::faxPage(testtiff::letterImage(1728, 2200, i + 1, Pages), 204, 196);
    return testtiff::write(path, pages);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString tiff = dir.filePath(QStringLiteral("fax200.tif"));
    if (!makeFax(tiff)) {
        std::fprintf(stderr, "cannot write the test fax\n");
        return 1;
    }
    TestDatabase fixture;
    QString error;
    if (!fixture.isValid()
        || !fixture.exec({QStringLiteral("insert into qdhistory (qdsto, qddate, qdtime, qduser, qdfuser, qdtype, "
                                         "qdhandled, qdstat, qdtysend, qdfaxnum, qdqpag, qdspool) values (%1, "
                                         "'2024-05-06', '10:00:00', 'admin', 'admin', 'R', 'T', 'R', 'F', '051 1', "
                                         "%2, '%3')")
                              .arg(FaxId)
                              .arg(Pages)
                              .arg(tiff)},
                         &error)) {
        std::fprintf(stderr, "database: %s %s\n", qPrintable(fixture.error()), qPrintable(error));
        return 1;
    }
    BenchLogin login(fixture, QStringLiteral("admin"));
    if (!login.ok())
        return 1;

    QFile file(tiff);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    std::printf("fax detail, %d-page fax of %.1f MB (%s)\n", Pages, bytes.size() / 1048576.0,
                qPrintable(fixture.backendName()));

    // 1. Opening to the first page painted, against the first page decoded alone.
    const double decodeFirst = Best(5, [&] {
        QElapsedTimer t;
        t.start();
        const QImage page = qdtiff::readPage(bytes, 0);
        return page.isNull() ? 1e30 : Ms(t);
    });
    double opening = 1e30;
    double longestStall = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        StallWatch stall;
        TfmFax window(login.dm(), QStringLiteral("qdhistory"), FaxId);
        FirstPaint paint(window.QDPreview1, clock);
        window.show();
        if (!RunUntil([&] { return paint.at() >= 0; }, 60000)) {
            std::fprintf(stderr, "the first page was never painted\n");
            return 1;
        }
        opening = std::min(opening, paint.at());
        longestStall = std::max(longestStall, stall.longest());
        window.reject();
    }
    // What the opening cannot do without: the image's download through the protocol.
    const double download = Best(3, [&] {
        QElapsedTimer t;
        t.start();
        const QString path = login.dm().Conn.RetrieveFax(FaxId, QStringLiteral("TIF"));
        const double ms = Ms(t);
        qdutil::DiscardTempFile(path);
        return path.isEmpty() ? 1e30 : ms;
    });
    // The viewer alone on the local file, to its first page painted.
    const double viewerAlone = Best(3, [&] {
        TQDPreview viewer(login.ui());
        viewer.setVisualtype(TQDVisualType::StretchProp);
        viewer.resize(400, 500);
        viewer.show();
        RunUntil([] { return false; }, 50);
        QElapsedTimer clock;
        clock.start();
        FirstPaint paint(&viewer, clock);
        viewer.setFilename(tiff);
        RunUntil([&] { return paint.at() >= 0; }, 10000);
        return paint.at() >= 0 ? paint.at() : 1e30;
    });
    std::printf("  opening to the first page painted   %8.1f ms\n", opening);
    std::printf("    the viewer alone on the file     %8.1f ms\n", viewerAlone);
    std::printf("    of which the image's download    %8.1f ms\n", download);
    std::printf("  first page decoded alone (baseline) %8.1f ms\n", decodeFirst);
    std::printf("  ratio %.2f (goal <= 2); without the download %.2f\n", opening / decodeFirst,
                (opening - download) / decodeFirst);

    // 2. Stepping to page 100 and back, per step, against one page decoded alone.
    TfmFax window(login.dm(), QStringLiteral("qdhistory"), FaxId);
    window.show();
    RunUntil([&] { return window.QDPreview1->currentPage() == 1; });
    TQDPreview *viewer = window.QDPreview1;
    const int steps = 2 * (StepTo - 1);
    const double stepping = Best(3, [&] {
        QElapsedTimer t;
        t.start();
        while (viewer->currentPage() < StepTo)
            viewer->nextPage();
        while (viewer->currentPage() > 1)
            viewer->previousPage();
        return Ms(t) / steps;
    });
    const double decodeOne = Best(3, [&] {
        QElapsedTimer t;
        t.start();
        for (int page = 1; page < StepTo; ++page)
            qdtiff::readPage(bytes, page);
        return Ms(t) / (StepTo - 1);
    });
    QElapsedTimer whole;
    whole.start();
    for (int page = 0; page < Pages; ++page)
        qdtiff::readPage(bytes, page);
    const double wholeFile = Ms(whole);
    std::printf("  one step (to page %d and back)       %8.2f ms\n", StepTo, stepping);
    std::printf("  one page decoded alone (baseline)   %8.2f ms\n", decodeOne);
    std::printf("  ratio %.2f (goal <= 2; a whole-file decode, %.0f ms, would be about %.0f)\n", stepping / decodeOne,
                wholeFile, wholeFile / decodeOne);
    std::printf("  longest stall of the GUI thread while opening %.1f ms\n", longestStall);
    window.reject();
    return 0;
}
