// The exit library as the printer driver drives it: documents of pages of bands through the four
// entry points, the TIFF read back with libtiff (and once with tiffinfo), the settings file as it
// stands on disk afterwards, and a stand-in application that records how it was started.
#include "exit32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <numeric>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

namespace {

// The text of the message box the library shows when it cannot create the TIFF, recorded by
// message_box as "title|text"; the title is empty, so the entry starts with '|'. unwritablePath
// expects one for each band of the failed document.
const QString openFailedBox = QStringLiteral(
    "|Cannot open TIFF file. Check to make sure you have enough disk space.  You should have at "
    "least 50mb free.");
// The failure dialog as failure_dialog records it, caption "Print Failure" before the '|'. It is
// expected once per document that ends aborted or failed, whether the driver or the library itself
// failed it.
const QString failureDialog = QStringLiteral(
    "Print Failure|There is not enough memory to complete the print job. Try using a smaller paper "
    "size or reducing the resolution in Print Setup. Color images require large amounts of memory "
    "at 300 and 600 DPI.");
// What dlgproc is expected to do while failure_dialog drives it: on WM_INITDIALOG move the window
// to (50, 50), on command 1 end the dialog with result 1. The leading 1 in each entry means the
// window passed back was &dialogWindow.
const QStringList dialogWindowCalls{"move 1 50 50", "end 1 1"};

// One call of endPageExit. Rows and width are int32_t so that badBands can pass negative values
// and INT_MAX.
struct Band
{
    int32_t rows = 0;
    int32_t width = 0;
    // 1 or 24 for the depths the library writes; badBands also sends 8.
    int bitsPerPixel = 1;
    // Given to the library as is; the 1-bit pages are expected at 204 x 198 dpi whatever this
    // says, so 0 is used for them.
    int resolution = 0;
    QByteArray bits;
    // When set, the band is sent with a null pointer instead of its bits.
    bool noBits = false;
};
using Page = QList<Band>;

// Bytes of one row padded to a multiple of 4. For example, 1-bit at 1700 pixels gives 213 bytes,
// padded to 216; 24-bit at 5 pixels gives 15, padded to 16. The 64-bit width keeps width * 3 from
// overflowing.
int rowStride(qint64 width, int bitsPerPixel)
{
    const qint64 bytes = bitsPerPixel == 1 ? (width + 7) / 8 : width * 3;
    return int((bytes + 3) / 4 * 4);
}

// A band as the driver hands it: rows of `stride` bytes, a pattern that differs from row to row
// and from band to band, padding included.
Band band(int32_t width, int bitsPerPixel, int32_t rows, int seed, int resolution = 300,
          int stride = 0)
{
    Band b{rows, width, bitsPerPixel, resolution, {}, false};
    // A stride of 0 takes the padded stride from rowStride; the data rows of bandsMakeOnePage pass
    // it explicitly so the expected padding is checked too.
    b.bits.resize(qsizetype(stride ? stride : rowStride(width, bitsPerPixel)) * rows);
    // Byte i holds (i * 37 + seed * 101 + i / 7) & 0xff, so byte 0 is 101 for seed 1 and 202 for
    // seed 2; each band of a page is given its own seed.
    for (qsizetype i = 0; i < b.bits.size(); ++i)
        b.bits[i] = char((i * 37 + seed * 101 + i / 7) & 0xff);
    return b;
}

// One document: startDocExit, per page startPageExit and its bands, endDocExit(status); the
// results of endPageExit in order.
QList<int> print(const QList<Page> &pages, int status = 0)
{
    // Holds one result per band, across all pages in print order, so a test can compare the whole
    // document at once.
    QList<int> results;
    startDocExit();
    // A page without bands still gets startPageExit; an empty list of pages gives only
    // startDocExit and endDocExit.
    for (const Page &page : pages) {
        startPageExit();
        for (qsizetype i = 0; i < page.size(); ++i) {
            const Band &b = page[i];
            // The last argument is the "more bands follow" flag: true for every band but the
            // page's last.
            results << endPageExit(b.noBits ? nullptr : b.bits.constData(), b.rows, b.width,
                                   b.bitsPerPixel, b.resolution, i + 1 < page.size());
        }
    }
    // The status goes to the library only here, after every band has already been written.
    endDocExit(status);
    return results;
}

// The tags of one TIFF directory and its decoded rows. Each field stays 0 when TIFFGetField does
// not find its tag.
struct TiffPage
{
    uint32_t width = 0, length = 0, rowsPerStrip = 0;
    uint16_t compression = 0, photometric = 0, samples = 0, bits = 0, planar = 0, unit = 0;
    float xResolution = 0, yResolution = 0;
    QList<QByteArray> rows;
};

// Reads every directory of the file in order. An empty list means the file could not be opened, so
// a test that checks the page count also catches a missing file.
QList<TiffPage> readTiff(const QString &path)
{
    QList<TiffPage> pages;
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return pages;
    do {
        TiffPage p;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &p.width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &p.length);
        TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &p.rowsPerStrip);
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &p.compression);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &p.photometric);
        TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &p.samples);
        TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &p.bits);
        TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &p.planar);
        TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &p.unit);
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &p.xResolution);
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &p.yResolution);
        for (uint32_t r = 0; r < p.length; ++r) {
            QByteArray row(TIFFScanlineSize(tiff), 0);
            // Sample 0 is enough because every page is expected with contiguous planes. On a read
            // error the page keeps only the rows read so far, which the row-count checks then
            // catch.
            if (TIFFReadScanline(tiff, row.data(), r, 0) < 0)
                break;
            p.rows << row;
        }
        // A page is appended even when its rows stopped early.
        pages << p;
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

// The pixels of a row as the file holds them: 1-bit rows inverted, without the padding.
QByteArray pixels(const QByteArray &row, int width, int bitsPerPixel)
{
    // A colour row keeps its width * 3 bytes; the padding to 4 bytes is dropped.
    if (bitsPerPixel == 24)
        return row.left(width * 3);
    // A 1-bit row keeps (width + 7) / 8 bytes.
    QByteArray bytes = row.left((width + 7) / 8);
    // The bits beyond the width in the last byte are cleared, so padding bits never decide a
    // comparison. For width 1700, 1700 % 8 = 4 and the mask is 0xff << 4, which leaves 0xf0 in the
    // char; for width 1 it leaves 0x80.
    if (width % 8)
        bytes.back() = char(bytes.back() & (0xff << (8 - width % 8)));
    return bytes;
}

// The row the TIFF should hold for row `row` of a band, as the driver sent it.
QByteArray expectedPixels(const Band &b, int row)
{
    // The stride is derived from the band's own buffer, because a band may have been built with an
    // explicit stride.
    const int stride = int(b.bits.size() / b.rows);
    QByteArray bytes = b.bits.mid(qsizetype(row) * stride, stride);
    // The driver's 1-bit rows use 0 for black while the file is min-is-white, so every bit flips
    // before the padding is cut off by pixels().
    if (b.bitsPerPixel == 1)
        for (char &c : bytes)
            c = char(~c);
    return pixels(bytes, b.width, b.bitsPerPixel);
}

// What the test host was asked to show.
struct HostRecord
{
    QStringList boxes;       // "title|text"
    QStringList dialogs;     // "caption|text"
    QStringList windowCalls; // what dlgproc did to the dialog window
};
// A global, because the host's callbacks are plain function pointers that only reach it through
// the context pointer; init resets it for each test.
HostRecord hostRecord;
// Only its address is used, as the window handle dlgproc gets; the window calls record whether the
// library handed that same address back.
int dialogWindow;

// The lambdas capture nothing, so they convert to the function pointers of exit32_host; any member
// left unset stays null from the value initialisation.
exit32_host testHost()
{
    exit32_host host{};
    host.context = &hostRecord;
    // The library passes text before title; the record puts the title first.
    host.message_box = [](void *context, const char *text, const char *title) {
        static_cast<HostRecord *>(context)->boxes << QString::fromUtf8(title) + '|' + text;
    };
    // Acts as a modal dialog: it sends WM_INITDIALOG and then command 1, so dlgproc's move and end
    // calls happen inside this call and both messages must return 0.
    host.failure_dialog = [](void *context, const char *caption, const char *text) {
        static_cast<HostRecord *>(context)->dialogs << QString::fromUtf8(caption) + '|' + text;
        QCOMPARE(dlgproc(&dialogWindow, EXIT32_WM_INITDIALOG, 0, 0), 0);
        QCOMPARE(dlgproc(&dialogWindow, EXIT32_WM_COMMAND, 1, 0), 0);
    };
    // Records 1 when the library passes &dialogWindow, otherwise 0.
    host.move_window = [](void *context, void *window, int x, int y) {
        static_cast<HostRecord *>(context)->windowCalls
            << QStringLiteral("move %1 %2 %3").arg(window == &dialogWindow).arg(x).arg(y);
    };
    host.end_dialog = [](void *context, void *window, int result) {
        static_cast<HostRecord *>(context)->windowCalls
            << QStringLiteral("end %1 %2").arg(window == &dialogWindow).arg(result);
    };
    return host;
}

// Includes the setuid, setgid and sticky bits; 0 when stat fails, so a missing folder never
// matches an expected mode.
mode_t modeOf(const QString &path)
{
    struct stat info{};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// Each test prints through the library's four entry points, with the host installed by init and a
// settings file written under a fresh temporary folder, then checks the TIFF, the settings file
// and what the recorder program wrote.
class TestExit32 : public QObject
{
    Q_OBJECT

    QTemporaryDir bin; // holds the stand-in "xdg-open"
    // Replaced in init and deleted in cleanup, so every test function and every data row starts
    // from empty folders.
    std::unique_ptr<QTemporaryDir> dir;

    QString root() const { return dir->path(); }
    // Under XDG_CONFIG_HOME as init sets it; the library is expected to find its settings file
    // there.
    QString iniPath() const { return root() + "/config/qdmx/NEDPRINT.INI"; }
    // Under XDG_CACHE_HOME; the library is expected to create this folder with mode 0700 and to
    // start the application in it.
    QString systemDir() const { return root() + "/cache/qdmx"; }
    QString recordsDir() const { return root() + "/records"; }
    // %1 the test's folder, %S the system folder, %R the stand-in application.
    QString expand(QString text) const
    {
        // %1 is replaced first; EXIT32_RECORDER is the path of the recorder program.
        return text.replace("%1", root()).replace("%S", systemDir()).replace("%R", EXIT32_RECORDER);
    }
    // The file is closed when `file` leaves scope, so its text is on disk before the next print.
    void writeIni(const QByteArray &text) const
    {
        QDir().mkpath(QFileInfo(iniPath()).path());
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(expand(QString::fromLatin1(text)).toLatin1());
    }
    // Empty when the file is missing or cannot be opened.
    QByteArray iniText() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The value of "Written=" as a reader of the settings file sees it.
    QString written() const
    {
        // Takes the first line that starts with "written" in any case, in any section, and strips
        // one pair of surrounding quotes from its value.
        for (QByteArray line : iniText().split('\n')) {
            line = line.trimmed();
            if (line.toLower().startsWith("written")) {
                QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
                if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                    value = value.mid(1, value.size() - 2);
                return QString::fromLatin1(value);
            }
        }
        // A value no test expects, so a missing key fails the comparison visibly.
        return QStringLiteral("<none>");
    }
    // Each start of the stand-in: working folder, argv[0], arguments.
    QList<QStringList> records() const
    {
        // The recorder writes each record aside and renames it, so only complete files match
        // "record-*".
        QList<QStringList> all;
        const QDir folder(recordsDir());
        for (const QString &name : folder.entryList({"record-*"}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all << QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        return all;
    }
    // Prints a marker document that does start the application: once it has come, nothing else
    // may have come before it.
    void expectNothingStarted()
    {
        // The flag ends in a blank, so "marker" and the path arrive as two separate arguments.
        writeIni("[File]\nPath=%1/marker.tif\n[Options]\nApplication=%R\nAppliflag=\"marker \"\n");
        print({{band(8, 1, 1, 0)}});
        // The application is started detached, so its record may appear some time after print
        // returns.
        QTRY_VERIFY_WITH_TIMEOUT(!records().isEmpty(), 10000);
        // The whole list is compared: any start from the test's earlier document would leave a
        // second record beside the marker's.
        QCOMPARE(records(), QList<QStringList>(
                                {{systemDir(), EXIT32_RECORDER, "marker", root() + "/marker.tif"}}));
    }

private slots:
    // Links xdg-open to the recorder program and puts its folder first in PATH, so the cases
    // without an application record their start instead of opening the file on the desktop.
    void initTestCase()
    {
        QVERIFY(QFile::link(EXIT32_RECORDER, bin.filePath("xdg-open")));
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"));
    }

    // Sets the folders the library and the recorder read before each test, clears the record of
    // host calls and installs the host.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(recordsDir()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root() + "/config"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root() + "/cache"));
        // Read by the recorder program to know where to write its records.
        qputenv("EXIT32_TEST_RECORDS", QFile::encodeName(recordsDir()));
        hostRecord = {};
        const exit32_host host = testHost();
        exit32_set_host(&host);
    }

    void cleanup()
    {
        // The host is removed before the folder goes, so no later call can reach a host of a
        // finished test.
        exit32_set_host(nullptr);
        dir.reset();
    }

    // The bands of a page run on into one page, each row where it belongs, 1-bit rows inverted,
    // the rows read with the driver's padded stride.
    void bandsMakeOnePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<int>("stride");
        QTest::addColumn<QList<int>>("bandRows");
        QTest::addColumn<int>("resolution");
        // 1728 pixels are 216 bytes exactly, so this row has no padding.
        QTest::newRow("fax width, three bands") << 1728 << 1 << 216 << QList<int>{10, 7, 5} << 0;
        // 1700 pixels need 213 bytes, padded to a stride of 216.
        QTest::newRow("1700 pixels pad 213 bytes to 216") << 1700 << 1 << 216 << QList<int>{3, 4, 2} << 0;
        // One pixel needs one byte, padded to a stride of 4.
        QTest::newRow("one pixel, one padded byte") << 1 << 1 << 4 << QList<int>{2, 1} << 0;
        // 5 pixels of 3 bytes are 15 bytes, padded to 16.
        QTest::newRow("colour, 15 bytes pad to 16") << 5 << 24 << 16 << QList<int>{3, 2, 4} << 300;
        // 4 pixels of 3 bytes are 12 bytes, already a multiple of 4.
        QTest::newRow("colour without padding") << 4 << 24 << 12 << QList<int>{1, 1} << 150;
    }
    void bandsMakeOnePage()
    {
        QFETCH(int, width);
        QFETCH(int, bitsPerPixel);
        QFETCH(int, stride);
        QFETCH(QList<int>, bandRows);
        QFETCH(int, resolution);
        // RunViewer=0 keeps the application from starting, so only the file is checked.
        writeIni("[File]\nPath=%1/page.tif\n[Options]\nRunViewer=0\n");
        Page page;
        for (int i = 0; i < bandRows.size(); ++i)
            page << band(width, bitsPerPixel, bandRows[i], i + 1, resolution, stride);
        // Kept to compute the expected rows after print.
        const Page sent = page;

        // Every band of a page that can be written returns 0.
        QCOMPARE(print({page}), QList<int>(bandRows.size(), 0));
        for (int i = 0; i < page.size(); ++i)
            QCOMPARE(page[i].bits, sent[i].bits); // the driver's bands are only read

        const QList<TiffPage> pages = readTiff(root() + "/page.tif");
        QCOMPARE(pages.size(), 1);
        const TiffPage &p = pages[0];
        const bool mono = bitsPerPixel == 1;
        QCOMPARE(p.width, uint32_t(width));
        // For example, bands of 10, 7 and 5 rows make a page of 22 rows.
        QCOMPARE(p.length, uint32_t(std::accumulate(bandRows.begin(), bandRows.end(), 0)));
        // 1-bit pages are expected as CCITT G3 and min-is-white with one 1-bit sample; colour
        // pages as uncompressed RGB with three 8-bit samples.
        QCOMPARE(int(p.compression), mono ? COMPRESSION_CCITTFAX3 : COMPRESSION_NONE);
        QCOMPARE(int(p.photometric), mono ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
        QCOMPARE(int(p.samples), mono ? 1 : 3);
        QCOMPARE(int(p.bits), mono ? 1 : 8);
        QCOMPARE(int(p.planar), PLANARCONFIG_CONTIG);
        QCOMPARE(p.rowsPerStrip, 1u);
        QCOMPARE(int(p.unit), RESUNIT_INCH);
        // 1-bit pages are expected at 204 x 198 dpi whatever resolution the band gave; colour
        // pages take the band's resolution.
        QCOMPARE(p.xResolution, mono ? 204.0f : float(resolution));
        QCOMPARE(p.yResolution, mono ? 198.0f : float(resolution));
        QCOMPARE(p.rows.size(), qsizetype(p.length));
        int row = 0;
        // The file's row counter runs on across bands while r restarts in each band, so every file
        // row is checked against its source row.
        for (const Band &b : sent)
            for (int r = 0; r < b.rows; ++r, ++row)
                QVERIFY2(pixels(p.rows[row], width, bitsPerPixel) == expectedPixels(b, r),
                         qPrintable(QStringLiteral("row %1").arg(row)));
        QCOMPARE(written(), root() + "/page.tif");
    }

    // One directory per page in print order, each with the tags of its depth; tiffinfo agrees.
    void pagesInPrintOrder()
    {
        writeIni("[File]\nPath=%1/doc.tif\n[Options]\nRunViewer=0\n");
        // Four bands in three pages give four results; the first page's bands of 5 and 7 rows make
        // one page of 12 rows.
        QCOMPARE(print({{band(1728, 1, 5, 1), band(1728, 1, 7, 2)},
                        {band(10, 24, 4, 3, 300)},
                        {band(864, 1, 3, 4)}}),
                 QList<int>({0, 0, 0, 0}));
        const QList<TiffPage> pages = readTiff(root() + "/doc.tif");
        QCOMPARE(pages.size(), 3);
        QList<QList<uint32_t>> shapes;
        for (const TiffPage &p : pages)
            shapes << QList<uint32_t>{p.width, p.length, p.photometric};
        // Photometric 0 is min-is-white and 2 is RGB.
        QCOMPARE(shapes, QList<QList<uint32_t>>({{1728, 12, 0}, {10, 4, 2}, {864, 3, 0}}));

        // tiffinfo is looked up on PATH; exit code 0 and an empty error output mean it read all
        // three directories without complaint.
        QProcess tiffinfo;
        tiffinfo.start("tiffinfo", {root() + "/doc.tif"});
        QVERIFY(tiffinfo.waitForFinished());
        QCOMPARE(tiffinfo.exitCode(), 0);
        QCOMPARE(tiffinfo.readAllStandardError(), QByteArray());
        const QString out = QString::fromLatin1(tiffinfo.readAllStandardOutput());
        QCOMPARE(out.count("TIFF Directory at offset"), 3);
        for (const char *expected :
             {"Image Width: 1728 Image Length: 12", "Resolution: 204, 198 pixels/inch",
              "Compression Scheme: CCITT Group 3", "Photometric Interpretation: min-is-white",
              "Image Width: 10 Image Length: 4", "Resolution: 300, 300 pixels/inch",
              "Photometric Interpretation: RGB color", "Samples/Pixel: 3", "Rows/Strip: 1",
              "Image Width: 864 Image Length: 3"})
            QVERIFY2(out.contains(expected), expected);
    }

    // The application gets the flags and the path as separate arguments, never through a shell,
    // in the system folder.
    void startsTheApplication_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("tiff");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // The common settings the rows below add their flags to.
        const QByteArray a = "[File]\nPath=%1/a.tif\n[Options]\nApplication=%R\n";
        // The quotes keep the trailing blank, which splits the flag from the path.
        QTest::newRow("flag ending in a blank") << a + "Appliflag=\"-p \"\n" << "%1/a.tif" << "%R"
                                                << QStringList{"-p", "%P"};
        // Without a trailing blank the path joins the last word of the flag.
        QTest::newRow("flag without a blank runs into the path")
            << a + "Appliflag=-p\n" << "%1/a.tif" << "%R" << QStringList{"-p%P"};
        QTest::newRow("no flag") << a << "%1/a.tif" << "%R" << QStringList{"%P"};
        // The outer quotes belong to the value; the inner ones keep "a b" as one argument.
        QTest::newRow("quoted words") << a + "Appliflag=\"-x \"a b\" -y \"\n" << "%1/a.tif" << "%R"
                                      << QStringList{"-x", "a b", "-y", "%P"};
        // The path is appended to the last word even when that word was quoted.
        QTest::newRow("a quoted last word takes the path")
            << a + "Appliflag=-x \"a b\"\n" << "%1/a.tif" << "%R" << QStringList{"-x", "a b%P"};
        // Backslash-escaped quotes reach the application as literal quotes.
        QTest::newRow("escaped quotes") << a + "Appliflag=\"-t \\\"q\\\" \"\n" << "%1/a.tif" << "%R"
                                        << QStringList{"-t", "\"q\"", "%P"};
        // Any shell that ran this path would create a file named hacked; startsTheApplication
        // checks that none appears.
        QTest::newRow("path with blanks and shell characters")
            << QByteArray("[File]\nPath=%1/my $(touch hacked); `touch hacked` &.tif\n[Options]\n"
                          "Application=%R\nAppliflag=\"-p \"\n")
            << "%1/my $(touch hacked); `touch hacked` &.tif" << "%R" << QStringList{"-p", "%P"};
        // Without a Path key the TIFF is expected as NEDIP.TIF in the system folder.
        QTest::newRow("no path: the system folder")
            << QByteArray("[Options]\nApplication=%R\nAppliflag=\"-p \"\n") << "%S/NEDIP.TIF" << "%R"
            << QStringList{"-p", "%P"};
        // Without an Application key the path goes to xdg-open, found on PATH, with no flags.
        QTest::newRow("no application: the desktop opens the file")
            << QByteArray("[File]\nPath=%1/a.tif\n") << "%1/a.tif" << "xdg-open" << QStringList{"%P"};
        // These values of RunViewer still start the application, unlike "0" in startsNothing.
        QTest::newRow("RunViewer 1") << a + "RunViewer=1\n" << "%1/a.tif" << "%R" << QStringList{"%P"};
        QTest::newRow("RunViewer no") << a + "RunViewer=no\n" << "%1/a.tif" << "%R" << QStringList{"%P"};
        QTest::newRow("RunViewer 00000 is read as 0000")
            << a + "RunViewer=00000\n" << "%1/a.tif" << "%R" << QStringList{"%P"};
    }
    void startsTheApplication()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, tiff);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        writeIni(settings);
        tiff = expand(tiff);
        QCOMPARE(print({{band(1728, 1, 2, 1)}}), QList<int>{0});
        QCOMPARE(readTiff(tiff).size(), 1);
        QCOMPARE(written(), tiff);
        // The system folder is expected to be created with mode 0700, only for its owner.
        QCOMPARE(modeOf(systemDir()), mode_t(0700));

        QTRY_VERIFY_WITH_TIMEOUT(!records().isEmpty(), 10000);
        // Each record holds the working folder and argv[0] before the arguments; argv[0] is the
        // program as the settings name it.
        QStringList expected{systemDir(), expand(program)};
        for (const QString &argument : arguments)
            expected << QString(argument).replace("%P", tiff);
        QCOMPARE(records(), QList<QStringList>{expected});
        // Checks both folders a shell could have run in: the application's working folder and the
        // test's own.
        QVERIFY(!QFile::exists(systemDir() + "/hacked") && !QFile::exists(root() + "/hacked"));
    }

    // Switched off, aborted or failed: the outcome is recorded and nothing is started; the
    // driver's failures show the failure dialog, which dlgproc moves to (50, 50) and ends.
    void startsNothing_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("dialog");
        const QByteArray a = "[File]\nPath=%1/a.tif\n[Options]\nApplication=%R\n";
        QTest::newRow("RunViewer 0") << a + "RunViewer=0\n" << 0 << "%1/a.tif" << false;
        // Blanks, a lower-case key and quotes still give "0"; status 7 is expected to be handled
        // like a completed job.
        QTest::newRow("RunViewer \"0\" among blanks") << a + "  runviewer = \"0\" \n" << 7
                                                      << "%1/a.tif" << false;
        // The application's start fails, yet the path is recorded as written.
        QTest::newRow("an application that is missing")
            << QByteArray("[File]\nPath=%1/a.tif\n[Options]\nApplication=%1/missing\n") << 0
            << "%1/a.tif" << false;
        QTest::newRow("an application that cannot run")
            << QByteArray("[File]\nPath=%1/a.tif\n[Options]\nApplication=%1/broken\n") << 0
            << "%1/a.tif" << false;
        // An aborted or failed status records the word in place of the path and brings up the
        // failure dialog.
        QTest::newRow("aborted") << a << EXIT32_JOB_ABORTED << "ABORTED" << true;
        QTest::newRow("failed") << a << EXIT32_JOB_FAILED << "FAILED" << true;
    }
    void startsNothing()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        QFETCH(bool, dialog);
        // The executable bit is set but its text is no program, so the application cannot be run
        // from it.
        QFile broken(root() + "/broken"); // executable, but no program
        // 11 is the length of "no program\n".
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("no program\n") == 11);
        QVERIFY(broken.setPermissions(broken.permissions() | QFile::ExeOwner));
        broken.close();
        writeIni(settings);
        QCOMPARE(print({{band(1728, 1, 2, 1)}}, status), QList<int>{0});
        QCOMPARE(written(), expand(outcome));
        // Even the failed start shows no message box.
        QCOMPARE(hostRecord.boxes, QStringList()); // a failed start is only logged
        QCOMPARE(readTiff(root() + "/a.tif").size(), 1); // the driver's own failures keep the file
        QCOMPARE(hostRecord.dialogs, dialog ? QStringList{failureDialog} : QStringList());
        QCOMPARE(hostRecord.windowCalls, dialog ? dialogWindowCalls : QStringList());
        // Confirms that no case of this table started the application.
        expectNothingStarted();
    }

    // Two documents one after the other: one start each with one flag and one path; the second
    // replaces the first's file.
    void twoDocumentsInARow()
    {
        writeIni("[File]\nPath=%1/a.tif\n[Options]\nApplication=%R\nAppliflag=\"-p \"\n");
        QCOMPARE(print({{band(1728, 1, 3, 1)}, {band(1728, 1, 3, 2)}}), QList<int>({0, 0}));
        // Waits for the first start before printing again, so the two records cannot mix.
        QTRY_COMPARE_WITH_TIMEOUT(records().size(), 1, 10000);
        QCOMPARE(print({{band(864, 1, 5, 3)}}), QList<int>{0});
        QTRY_COMPARE_WITH_TIMEOUT(records().size(), 2, 10000);
        // Both starts are expected identical: one flag, one path.
        const QStringList start{systemDir(), EXIT32_RECORDER, "-p", root() + "/a.tif"};
        QCOMPARE(records(), QList<QStringList>({start, start}));
        // Started detached: no child of ours is left, running or to be reaped.
        QCOMPARE(waitpid(-1, nullptr, WNOHANG), pid_t(-1));
        QCOMPARE(errno, ECHILD);
        const QList<TiffPage> pages = readTiff(root() + "/a.tif");
        QCOMPARE(pages.size(), 1);
        // Width 864 shows the file is the second document's.
        QCOMPARE(pages[0].width, 864u);
    }

    // A document without any band: the path is recorded and the application started as for any
    // document, but an earlier document's file at that path is not passed off as this one.
    void documentWithoutPages()
    {
        writeIni("[File]\nPath=%1/a.tif\n[Options]\nApplication=%R\nAppliflag=\"-p \"\n");
        QCOMPARE(print({{band(1728, 1, 3, 1)}}), QList<int>{0});
        QTRY_COMPARE_WITH_TIMEOUT(records().size(), 1, 10000);
        // No pages at all: no band is sent and so no result comes back.
        QCOMPARE(print({}), QList<int>());
        QTRY_COMPARE_WITH_TIMEOUT(records().size(), 2, 10000);
        QCOMPARE(written(), root() + "/a.tif");
        // After the empty document no file is left at the path, so the application is not shown
        // the first document's page.
        QVERIFY(!QFile::exists(root() + "/a.tif"));
    }

    // A TIFF that cannot be created: the message for each band, -1, and the document fails; the
    // next document with a usable path works.
    void unwritablePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing folder") << "%1/none/a.tif";
        QTest::newRow("a file in place of the folder") << "%1/file/a.tif";
        QTest::newRow("a folder in place of the file") << "%1/folder";
        QTest::newRow("a device that is full") << "/dev/full";
        QTest::newRow("a folder without write permission") << "%1/locked/a.tif";
    }
    void unwritablePath()
    {
        QFETCH(QString, path);
        // Created for the row that expects a folder at this path.
        QFile file(root() + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(root() + "/folder"));
        QVERIFY(QDir().mkpath(root() + "/locked"));
        // Mode 0555 leaves the folder readable but not writable for its owner.
        QVERIFY(chmod(QFile::encodeName(root() + "/locked").constData(), 0555) == 0);
        // The folders are already set up when the test skips.
        if (path.contains("locked") && geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        const QByteArray options = "[Options]\nApplication=%R\nAppliflag=\"-p \"\n";
        writeIni("[File]\nPath=" + path.toLatin1() + '\n' + options);

        // Each band of the failed document returns -1.
        QCOMPARE(print({{band(1728, 1, 2, 1), band(1728, 1, 2, 2)}}), QList<int>({-1, -1}));
        // One message box per band, then a single failure dialog at the end of the document.
        QCOMPARE(hostRecord.boxes, QStringList({openFailedBox, openFailedBox}));
        QCOMPARE(hostRecord.dialogs, QStringList{failureDialog});
        QCOMPARE(written(), QStringLiteral("FAILED"));
        // The failed attempt is expected to leave the existing folder and file as they were.
        QVERIFY(QFileInfo(root() + "/folder").isDir() && QFileInfo(root() + "/file").isFile());

        // The failure is not expected to stick: the next document with a usable path is written
        // and starts the application.
        writeIni("[File]\nPath=%1/good.tif\n" + options);
        QCOMPARE(print({{band(1728, 1, 2, 1)}}), QList<int>{0});
        QTRY_VERIFY_WITH_TIMEOUT(!records().isEmpty(), 10000);
        QCOMPARE(records(), QList<QStringList>(
                                {{systemDir(), EXIT32_RECORDER, "-p", root() + "/good.tif"}}));
        QCOMPARE(written(), root() + "/good.tif");
    }

    // A band that cannot be read safely is refused (the page's last band reports -2, the document
    // fails, its file is removed, nothing is started); a band of another depth is skipped.
    void badBands_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<bool>("noBits");
        QTest::addColumn<bool>("refused");
        QTest::newRow("negative rows") << -1 << 1728 << 1 << false << true;
        // Zero width is refused while zero rows without bits are skipped; the last row of this
        // table shows the second.
        QTest::newRow("no pixels") << 2 << 0 << 1 << false << true;
        QTest::newRow("negative width") << 2 << -8 << 1 << false << true;
        QTest::newRow("absurd width") << 2 << INT_MAX << 1 << false << true;
        QTest::newRow("absurd colour width") << 2 << INT_MAX << 24 << false << true;
        QTest::newRow("absurd rows") << INT_MAX << 1728 << 1 << false << true;
        QTest::newRow("rows without bits") << 2 << 1728 << 1 << true << true;
        // The first band set the page to 1728 pixels of 1 bit, so a band of another width or depth
        // is refused.
        QTest::newRow("width changes within the page") << 2 << 1700 << 1 << false << true;
        QTest::newRow("depth changes within the page") << 2 << 1728 << 24 << false << true;
        QTest::newRow("no rows and no bits") << 0 << 1728 << 1 << true << false;
        // An 8-bit band is skipped and the page goes on without its rows.
        QTest::newRow("8 bits per pixel are skipped") << 2 << 1728 << 8 << false << false;
    }
    void badBands()
    {
        QFETCH(int, rows);
        QFETCH(int, width);
        QFETCH(int, bitsPerPixel);
        QFETCH(bool, noBits);
        QFETCH(bool, refused);
        writeIni("[File]\nPath=%1/a.tif\n[Options]\nApplication=%R\n");
        // 16384 bytes cover two rows of every shape that could be read here, for example two
        // 24-bit rows of 1728 pixels need 2 x 5184 = 10368; the absurd sizes ask for far more than
        // the buffer holds.
        const Band bad{rows, width, bitsPerPixel, 300, QByteArray(16384, '\x55'), noBits};
        const Band first = band(1728, 1, 4, 1), last = band(1728, 1, 3, 2);

        // The bad band itself returns 0; the refusal is reported by the page's last band as -2.
        QCOMPARE(print({{first, bad, last}}), QList<int>({0, 0, refused ? -2 : 0}));
        if (refused) {
            QCOMPARE(written(), QStringLiteral("FAILED"));
            QVERIFY(!QFile::exists(root() + "/a.tif"));
            QCOMPARE(hostRecord.dialogs, QStringList{failureDialog});
            expectNothingStarted();
        } else {
            QCOMPARE(written(), root() + "/a.tif");
            const QList<TiffPage> pages = readTiff(root() + "/a.tif");
            QCOMPARE(pages.size(), 1);
            // A skipped band adds no rows: 4 + 3 = 7.
            QCOMPARE(pages[0].length, 7u);
            // Row 4 is the first row of the last band, which shows the skipped band's rows were
            // left out.
            QCOMPARE(pixels(pages[0].rows[4], 1728, 1), expectedPixels(last, 0));
            QTRY_COMPARE_WITH_TIMEOUT(records().size(), 1, 10000);
        }
    }

    // The disk fills up in the middle of a page (a file size limit in a child process): the
    // page's last band reports -2 although the failing band was not the last, the job is
    // recorded as failed whatever the driver says, the partial file is removed, nothing starts.
    void diskFillsUp()
    {
        writeIni("[File]\nPath=%1/big.tif\n[Options]\nApplication=%R\n");
        // The print runs in a child so the file size limit applies only to it and not to the test
        // process.
        const pid_t child = fork();
        if (child == 0) {
            // With SIGXFSZ ignored, a write over the limit fails with an error instead of ending
            // the process.
            signal(SIGXFSZ, SIG_IGN);
            // 32768 bytes is far less than three bands of 600 rows of 1728 pixels need, so the
            // limit is reached within the page.
            const rlimit limit{32768, 32768};
            setrlimit(RLIMIT_FSIZE, &limit);
            const QList<int> results = print(
                {{band(1728, 1, 600, 1), band(1728, 1, 600, 2), band(1728, 1, 600, 3)}}, 0);
            // _exit ends the child at once, without returning into the test framework or running
            // destructors that would remove the shared temporary folders; its exit code carries
            // the comparison of the results.
            _exit(results == QList<int>({0, 0, -2}) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // The status given to endDocExit was 0, yet the job is recorded as failed.
        QCOMPARE(written(), QStringLiteral("FAILED"));
        QVERIFY(!QFile::exists(root() + "/big.tif"));
        expectNothingStarted();
    }

    // The settings file as the profile functions read it; a broken one gives the defaults.
    void settingsFile_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("tiff");
        QTest::addColumn<QStringList>("arguments");
        // Section and key names match in any case, with blanks around the key and the value.
        QTest::newRow("names in any case")
            << QByteArray("[file]\n path = %1/a.tif\n[OPTIONS]\nAPPLICATION=%R\nappliflag = \"-p \"\n")
            << "%1/a.tif" << QStringList{"%R", "-p", "%P"};
        // The quoted value keeps its trailing blank, so the file name ends in a blank.
        QTest::newRow("a quoted value keeps its blanks")
            << QByteArray("[File]\nPath=\"%1/a.tif \"\n[Options]\nApplication=%R\n")
            << "%1/a.tif " << QStringList{"%R", "%P"};
        // Only the first of repeated keys and sections counts, so b.tif, c.tif and /bin/false are
        // never used.
        QTest::newRow("first of repeated keys and sections")
            << QByteArray("[File]\nPath=%1/a.tif\nPath=%1/b.tif\n[File]\nPath=%1/c.tif\n"
                          "[Options]\nApplication=%R\n[Options]\nApplication=/bin/false\n")
            << "%1/a.tif" << QStringList{"%R", "%P"};
        // A key before any section, a Path in [Options] and a commented line all leave [File]
        // without a Path, so the default path in the system folder is used.
        QTest::newRow("keys belong to their section, comments are no keys")
            << QByteArray("Path=%1/b.tif\n[Options]\nPath=%1/b.tif\nApplication=%R\n[File]\n"
                          ";Path=%1/b.tif\n")
            << "%S/NEDIP.TIF" << QStringList{"%R", "%P"};
        QTest::newRow("line ends of the other system")
            << QByteArray("[File]\r\nPath=%1/a.tif\r\n[Options]\r\nApplication=%R\r\nAppliflag=\"-p \"\r\n")
            << "%1/a.tif" << QStringList{"%R", "-p", "%P"};
        // sizeof minus one drops the terminating NUL but keeps the NULs inside the bytes.
        static const char garbage[] = "\0\xff[\x01=\n==]]\x80\0[File\nPath\n=\n\xef";
        QTest::newRow("garbage") << QByteArray(garbage, sizeof garbage - 1)
                                 << "%S/NEDIP.TIF" << QStringList{"xdg-open", "%P"};
        // A null array means no settings file is written at all.
        QTest::newRow("no settings file") << QByteArray() << "%S/NEDIP.TIF"
                                          << QStringList{"xdg-open", "%P"};
        // A marker value, not file text: settingsFile makes a folder at the settings path instead.
        QTest::newRow("a folder in place of the settings file")
            << QByteArray("<folder>") << "%S/NEDIP.TIF" << QStringList{"xdg-open", "%P"};
    }
    void settingsFile()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, tiff);
        QFETCH(QStringList, arguments);
        // Compares with the marker text given in the data row above.
        const bool folder = settings == "<folder>";
        if (folder)
            QVERIFY(QDir().mkpath(iniPath()));
        else if (!settings.isNull())
            writeIni(settings);
        tiff = expand(tiff);

        QCOMPARE(print({{band(1728, 1, 2, 1)}}), QList<int>{0});
        QCOMPARE(readTiff(tiff).size(), 1);
        // A folder at the settings path stays a folder; the outcome is not recorded there.
        if (folder)
            QVERIFY(QFileInfo(iniPath()).isDir());
        else
            QCOMPARE(written(), tiff);
        QTRY_VERIFY_WITH_TIMEOUT(!records().isEmpty(), 10000);
        // The expected record is the system folder as working folder, then the row's arguments
        // with argv[0] first.
        QStringList expected{systemDir()};
        for (const QString &argument : arguments)
            expected << expand(argument).replace("%P", tiff);
        QCOMPARE(records(), QList<QStringList>{expected});
    }

    // Recording the outcome changes that one line and keeps every other byte of the file; the
    // file is replaced whole (a new file renamed over it) with its permissions.
    void writtenKeepsTheFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The existing key is found in any case and its line rewritten as "WRITTEN=" with the
        // blanks dropped; the CRLF line ends and every other line stay.
        QTest::newRow("value replaced in place")
            << QByteArray("; printer\r\n[Options]\r\nRunViewer=0\r\n\r\n[file]\r\n  WRITTEN = old \r\n"
                          "Path=%1/a.tif\r\nOther=1\r\n")
            << QByteArray("; printer\r\n[Options]\r\nRunViewer=0\r\n\r\n[file]\r\nWRITTEN=%1/a.tif\r\n"
                          "Path=%1/a.tif\r\nOther=1\r\n");
        // The new key goes after the section's last non-empty line, before the blank line that
        // separates the sections.
        QTest::newRow("key added after the section's last line")
            << QByteArray("[File]\nPath=%1/a.tif\n\n[Options]\nRunViewer=0\n")
            << QByteArray("[File]\nPath=%1/a.tif\nWritten=%1/a.tif\n\n[Options]\nRunViewer=0\n");
        // A last line without a line end gets one, then a blank line and the new section.
        QTest::newRow("section added")
            << QByteArray("[Options]\nRunViewer=0")
            << QByteArray("[Options]\nRunViewer=0\n\n[File]\nWritten=%S/NEDIP.TIF\n");
        // A value ending in a blank is written in quotes so that it reads back the same.
        QTest::newRow("blanks at the end kept in quotes")
            << QByteArray("[File]\nPath=\"%1/a.tif \"\n[Options]\nRunViewer=0\n")
            << QByteArray("[File]\nPath=\"%1/a.tif \"\nWritten=\"%1/a.tif \"\n[Options]\nRunViewer=0\n");
        // Without a settings file, one is created holding only the recorded path.
        QTest::newRow("file created") << QByteArray() << QByteArray("[File]\nWritten=%S/NEDIP.TIF\n");
    }
    void writtenKeepsTheFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        ino_t oldInode = 0;
        if (!before.isNull()) {
            writeIni(before);
            // A mode other than the default, to show the new file takes over the old file's
            // permissions.
            QVERIFY(chmod(QFile::encodeName(iniPath()).constData(), 0640) == 0);
            struct stat info{};
            QVERIFY(stat(QFile::encodeName(iniPath()).constData(), &info) == 0);
            oldInode = info.st_ino;
        }
        QCOMPARE(print({{band(1728, 1, 2, 1)}}), QList<int>{0});
        QCOMPARE(iniText(), expand(QString::fromLatin1(after)).toLatin1());
        // Hidden entries are included, so no temporary file of the replacement may be left beside
        // it.
        QCOMPARE(QDir(QFileInfo(iniPath()).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"NEDPRINT.INI"});
        if (!before.isNull()) {
            QCOMPARE(modeOf(iniPath()), mode_t(0640));
            struct stat info{};
            QVERIFY(stat(QFile::encodeName(iniPath()).constData(), &info) == 0);
            // A new inode shows the file was replaced by a rename, not rewritten in place.
            QVERIFY(info.st_ino != oldInode);
        }
    }

    // Without a host the texts go to the log; calls outside a document change nothing.
    void withoutHostOrDocument()
    {
        exit32_set_host(nullptr);
        // With no host, both messages still return 0.
        QCOMPARE(dlgproc(&dialogWindow, EXIT32_WM_INITDIALOG, 0, 0), 0);
        QCOMPARE(dlgproc(&dialogWindow, EXIT32_WM_COMMAND, 1, 0), 0);
        writeIni("[File]\nPath=%1/none/a.tif\n[Options]\nApplication=%R\n");
        // The same unwritable path as in unwritablePath, now with nothing to show the message to.
        QCOMPARE(print({{band(1728, 1, 2, 1)}}), QList<int>{-1});
        QCOMPARE(written(), QStringLiteral("FAILED"));

        const QByteArray settings = iniText();
        const Band b = band(1728, 1, 2, 1);
        // Outside a document a band is refused with EXIT32_WRITE_FAILED.
        QCOMPARE(endPageExit(b.bits.constData(), 2, 1728, 1, 0, 0), EXIT32_WRITE_FAILED);
        // endDocExit outside a document returns 0 and, as the next checks require, neither touches
        // the settings file nor creates the default TIFF.
        QCOMPARE(endDocExit(0), 0);
        QCOMPARE(iniText(), settings);
        QVERIFY(!QFile::exists(systemDir() + "/NEDIP.TIF"));
        // Nothing may have reached the host record while no host was set.
        QCOMPARE(hostRecord.boxes.size() + hostRecord.dialogs.size() + hostRecord.windowCalls.size(), 0);
        // The host is installed again for the marker document, which also shows the failed
        // document started nothing.
        const exit32_host host = testHost();
        exit32_set_host(&host);
        expectNothingStarted();
    }
};

// No GUI application is needed: every window of the library goes through the host's callbacks.
QTEST_GUILESS_MAIN(TestExit32)
#include "tst_exit32.moc"
