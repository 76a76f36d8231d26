// The agent's printing of one document: Ghostscript's pages as bands (layout, sizes, content),
// the TIFF the exit library writes from them, a rejected document, the settings it reads, and the
// failure window it shows for the library.
#include "exit32.h"
#include "faxdocument.h"
#include "faxprinthost.h"
#include "faxprintsettings.h"
#include "faxtestdocs.h"
#include "ghostscriptraster.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <tiffio.h>

using namespace faxprint;

namespace {

struct RecordedBand
{
    int rows, width, bitsPerPixel, resolution;
    bool more;
    QByteArray bits;
};

// Keeps every band as the library would get it.
class RecordingSink : public BandSink
{
public:
    QList<QList<RecordedBand>> pages;
    void StartPage() override { pages.append(QList<RecordedBand>()); }
    bool Band(const unsigned char *bits, int rows, int width, int bitsPerPixel, int resolution,
              bool more) override
    {
        const int rowBytes = bitsPerPixel == 1 ? (width + 7) / 8 : width * 3;
        const int stride = (rowBytes + 3) / 4 * 4;
        pages.last().append({rows, width, bitsPerPixel, resolution, more,
                             QByteArray(reinterpret_cast<const char *>(bits), qsizetype(stride) * rows)});
        return true;
    }
    // The page's rows joined.
    QByteArray Page(int index) const
    {
        QByteArray all;
        for (const RecordedBand &b : pages[index])
            all += b.bits;
        return all;
    }
};

// Pixel of a page at (x, y) from the top left; 1-bit: true when black (the driver's 0).
bool BlackAt(const QByteArray &page, int stride, int x, int y)
{
    return !(uchar(page[y * stride + x / 8]) & (0x80 >> (x % 8)));
}

// Where a point (in pt from the bottom left of A4) lands on a page of the given size and
// resolution, the A4 page being fitted in and centred.
QPoint Pixel(double xPt, double yPt, int width, int height, double xDpi, double yDpi)
{
    const double mediaW = width * 72.0 / xDpi, mediaH = height * 72.0 / yDpi;
    const double scale = std::min(mediaW / 595.0, mediaH / 842.0);
    const double offX = (mediaW - 595.0 * scale) / 2, offY = (mediaH - 842.0 * scale) / 2;
    return QPoint(int((offX + xPt * scale) * xDpi / 72.0), int((mediaH - offY - yPt * scale) * yDpi / 72.0));
}

} // namespace

class TestFaxPrint : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString Path(const QString &name) const { return dir_.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        qputenv("XDG_CONFIG_HOME", Path("config").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", Path("cache").toLocal8Bit());
        QVERIFY(QDir().mkpath(Path("config/qdmx")));
        QVERIFY(faxtest::WriteSquaresDocument(Path("squares.pdf"), true));
        QVERIFY(faxtest::WriteSquaresDocument(Path("squares.ps"), false));
        QVERIFY(faxtest::WriteSquaresDocument(Path("red.pdf"), true, "1 0 0 setrgbcolor"));
        QVERIFY(faxtest::WriteGarbage(Path("garbage.ps")));
    }

    // Fax pages: 1728 pixels wide, A4 high at 196 dpi, bands of 128 rows with the last one
    // flagged, 1 = white, and each square where the page puts it.
    void faxBands_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("pdf") << "squares.pdf";
        QTest::newRow("postscript") << "squares.ps";
    }
    void faxBands()
    {
        QFETCH(QString, document);
        RecordingSink sink;
        const RasterResult r = RasterizeDocument(Path(document), RasterSettings{}, sink);
        QCOMPARE(r.outcome, RasterResult::Done);
        QCOMPARE(r.pages, 2);
        QCOMPARE(sink.pages.size(), 2);
        for (int p = 0; p < 2; ++p) {
            const auto &bands = sink.pages[p];
            QCOMPARE(bands.size(), (kFaxHeight + 127) / 128);
            int rows = 0;
            for (int i = 0; i < bands.size(); ++i) {
                QCOMPARE(bands[i].width, kFaxWidth);
                QCOMPARE(bands[i].bitsPerPixel, 1);
                QCOMPARE(bands[i].more, i + 1 < bands.size());
                QCOMPARE(bands[i].rows, i + 1 < bands.size() ? 128 : kFaxHeight % 128);
                rows += bands[i].rows;
            }
            QCOMPARE(rows, kFaxHeight);

            const QByteArray page = sink.Page(p);
            const int stride = kFaxWidth / 8;
            int black = 0;
            for (int y = 0; y < kFaxHeight; ++y)
                for (int x = 0; x < kFaxWidth; ++x)
                    black += BlackAt(page, stride, x, y);
            // 100 x 100 pt at 204 x 196 dpi
            QVERIFY2(qAbs(black - 283 * 272) < 283 * 272 / 20, qPrintable(QString::number(black)));
            const QPoint mine = Pixel(faxtest::kSquareCentre[p][0], faxtest::kSquareCentre[p][1],
                                      kFaxWidth, kFaxHeight, kFaxXdpi, kFaxYdpi);
            const QPoint other = Pixel(faxtest::kSquareCentre[1 - p][0], faxtest::kSquareCentre[1 - p][1],
                                       kFaxWidth, kFaxHeight, kFaxXdpi, kFaxYdpi);
            QVERIFY(BlackAt(page, stride, mine.x(), mine.y()));
            QVERIFY(!BlackAt(page, stride, other.x(), other.y()));
        }
    }

    // Colour pages: 24-bit RGB rows padded to 4 bytes, at the resolution asked for.
    void colourBands()
    {
        RecordingSink sink;
        RasterSettings settings;
        settings.colour = true;
        settings.resolution = 100;
        const RasterResult r = RasterizeDocument(Path("red.pdf"), settings, sink);
        QCOMPARE(r.outcome, RasterResult::Done);
        QCOMPARE(sink.pages.size(), 2);
        const RecordedBand &first = sink.pages[0][0];
        QCOMPARE(first.bitsPerPixel, 24);
        QCOMPARE(first.resolution, 100);
        QVERIFY(qAbs(first.width - 827) <= 1);
        int height = 0;
        for (const RecordedBand &b : sink.pages[0])
            height += b.rows;
        QVERIFY(qAbs(height - 1169) <= 1);
        const int stride = (first.width * 3 + 3) / 4 * 4;
        QCOMPARE(first.bits.size(), qsizetype(stride) * first.rows);
        const QByteArray page = sink.Page(0);
        const QPoint c = Pixel(122, 122, first.width, height, 100, 100);
        const char *px = page.constData() + c.y() * stride + c.x() * 3;
        QCOMPARE(QByteArray(px, 3), QByteArray("\xff\x00\x00", 3));
        const char *white = page.constData() + 10 * stride + 10 * 3;
        QCOMPARE(QByteArray(white, 3), QByteArray("\xff\xff\xff", 3));
    }

    // A document Ghostscript cannot read is rejected with its error, and no page is fed.
    void rejectedDocument()
    {
        RecordingSink sink;
        const RasterResult r = RasterizeDocument(Path("garbage.ps"), RasterSettings{}, sink);
        QCOMPARE(r.outcome, RasterResult::Rejected);
        QCOMPARE(sink.pages.size(), 0);
        QVERIFY2(r.reason.contains(QLatin1String("Error")), qPrintable(r.reason));
    }

    // The document through the exit library: a TIFF of two G3 pages, WhiteIsZero, with the
    // squares in place; a rejected document is reported to the library as failed.
    void documentToTiff()
    {
        const QString ini = PrinterSettingsFile();
        QCOMPARE(ini, Path("config/qdmx/NEDPRINT.INI"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[File]\nPath=%1\n[Options]\nRunViewer=0\n").arg(Path("out.tif")).toUtf8());
        f.close();

        const FaxPrintOutcome ok = PrintDocumentToFax(Path("squares.pdf"), ReadFaxPrintOptions());
        QCOMPARE(ok.result, FaxPrintOutcome::Printed);
        QCOMPARE(ok.pages, 2);
        QCOMPARE(ReadIniValue(ini, "File", "Written"), Path("out.tif"));

        TIFF *tif = TIFFOpen(Path("out.tif").toLocal8Bit().constData(), "r");
        QVERIFY(tif);
        int pages = 0;
        do {
            uint32_t width = 0, length = 0;
            uint16_t compression = 0, photometric = 9;
            TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
            TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
            TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
            QCOMPARE(width, uint32_t(kFaxWidth));
            QCOMPARE(length, uint32_t(kFaxHeight));
            QCOMPARE(compression, uint16_t(COMPRESSION_CCITTFAX3));
            QCOMPARE(photometric, uint16_t(PHOTOMETRIC_MINISWHITE));
            const QPoint c = Pixel(faxtest::kSquareCentre[pages][0], faxtest::kSquareCentre[pages][1],
                                   kFaxWidth, kFaxHeight, kFaxXdpi, kFaxYdpi);
            QByteArray row(TIFFScanlineSize(tif), 0);
            int black = 0;
            for (uint32_t y = 0; y < length; ++y) {
                QCOMPARE(TIFFReadScanline(tif, row.data(), y), 1);
                for (int x = 0; x < kFaxWidth; ++x)
                    black += (uchar(row[x / 8]) >> (7 - x % 8)) & 1; // WhiteIsZero: 1 = black
                if (int(y) == c.y())
                    QVERIFY((uchar(row[c.x() / 8]) >> (7 - c.x() % 8)) & 1);
            }
            QVERIFY2(qAbs(black - 283 * 272) < 283 * 272 / 20, qPrintable(QString::number(black)));
            ++pages;
        } while (TIFFReadDirectory(tif));
        TIFFClose(tif);
        QCOMPARE(pages, 2);

        const FaxPrintOutcome bad = PrintDocumentToFax(Path("garbage.ps"), ReadFaxPrintOptions());
        QCOMPARE(bad.result, FaxPrintOutcome::Rejected);
        QCOMPARE(ReadIniValue(ini, "File", "Written"), QStringLiteral("FAILED"));
    }

    // The agent's keys of the settings file, and the file's reading rules.
    void settings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("resolution");
        QTest::newRow("empty") << "" << false << 200;
        QTest::newRow("colour") << "[Options]\nColour=1\nResolution=300\n" << true << 300;
        QTest::newRow("any case, quoted") << "[options]\n colour = \"1\"\nRESOLUTION=150\n" << true << 150;
        QTest::newRow("other section") << "[File]\nColour=1\n[Options]\nColour=0\n" << false << 200;
        QTest::newRow("bad resolution") << "[Options]\nColour=1\nResolution=5000\n" << true << 200;
        QTest::newRow("not one") << "[Options]\nColour=yes\nResolution=abc\n" << false << 200;
    }
    void settings()
    {
        QFETCH(QString, text);
        QFETCH(bool, colour);
        QFETCH(int, resolution);
        const QString file = Path("settings.ini");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        const FaxPrintOptions o = ReadFaxPrintOptions(file);
        QCOMPARE(o.colour, colour);
        QCOMPARE(o.resolution, resolution);
    }

    // A user without a settings file starts from the installation's (the first of the
    // configuration folders that has one); his own file, once there, is never replaced.
    void seededSettings()
    {
        const QByteArray home = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", Path("newuser").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", (Path("nowhere") + ":relative:" + Path("etc1") + ":" + Path("etc2")).toLocal8Bit());
        const auto write = [](const QString &file, const QByteArray &text) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile f(file);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
        };
        QVERIFY(write(Path("etc1/qdmx/NEDPRINT.INI"), "[Options]\nApplication=/usr/bin/qdmx\n"));
        QVERIFY(write(Path("etc2/qdmx/NEDPRINT.INI"), "[Options]\nApplication=other\n"));
        QVERIFY(SeedPrinterSettings());
        const QString own = PrinterSettingsFile();
        QCOMPARE(own, Path("newuser/qdmx/NEDPRINT.INI"));
        QCOMPARE(ReadIniValue(own, "Options", "Application"), QString("/usr/bin/qdmx"));
        QCOMPARE(QFile::permissions(own) & 0x0077, QFileDevice::Permissions());
        QVERIFY(write(own, "[Options]\nApplication=mine\n"));
        QVERIFY(SeedPrinterSettings());
        QCOMPARE(ReadIniValue(own, "Options", "Application"), QString("mine"));
        qputenv("XDG_CONFIG_HOME", home);
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // The failure window: the library's caption and text, the reason, placed at (50, 50) by the
    // library's dialog procedure and closed by OK.
    void failureWindow()
    {
        InstallFaxPrintHost(true);
        SetFailureReason(QStringLiteral("Error: /undefined in garbage"));
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<FaxFailureDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Print Failure"));
            QVERIFY(dialog->findChild<QLabel *>("lbMessage")->text().startsWith("There is not enough memory"));
            QCOMPARE(dialog->findChild<QLabel *>("lbReason")->text(),
                     QStringLiteral("The document could not be printed: Error: /undefined in garbage"));
            QCOMPARE(dialog->pos(), QPoint(50, 50));
            dialog->findChild<QPushButton *>("bbOk")->click();
        });
        startDocExit();
        endDocExit(EXIT32_JOB_FAILED); // returns once the window is closed
        QVERIFY(seen);
        InstallFaxPrintHost(false);
        SetFailureReason(QString());
    }
};

QTEST_MAIN(TestFaxPrint)
#include "tst_faxprint.moc"
