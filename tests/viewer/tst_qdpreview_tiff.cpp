// TIFF page decoding: every layout a fax or scan arrives in, and damaged files, which must leave
// the viewer empty without a crash and without libtiff writing to stderr.
#include "qdpreview.h"
#include "tiffpages.h"
#include "tst_qdpreview_support.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <tiffio.h>

#include <cstdio>
#include <unistd.h>

using testtiff::Page;

namespace {

// The colour a written pixel must decode to.
QRgb expectedPixel(const Page &page, int x, int y)
{
    // Works from the page's packed source row. Palette pages look their index up in page.palette,
    // one-sample pages scale the sample to 0..255, and other pages read 8-bit samples straight
    // from the row.
    const uchar *row = page.row(y);
    // Reads count bits starting at bit position bit, most significant first. With bps 2 and x 3,
    // it reads bits 6 and 7, the last two bits of byte 0.
    const auto bitsAt = [&](int bit, int count) {
        int v = 0;
        for (int i = 0; i < count; ++i, ++bit)
            v = (v << 1) | ((row[bit >> 3] >> (7 - (bit & 7))) & 1);
        return v;
    };
    const int bps = page.bitsPerSample;
    if (page.photometric == PHOTOMETRIC_PALETTE)
        return page.palette[bitsAt(x * bps, bps)];
    if (page.samplesPerPixel == 1) {
        // With bps 2, max is 3, and a raw value of 2 becomes 2 * 255 / 3 = 170. With bps 8, the
        // value stays as it is.
        const int max = (1 << bps) - 1;
        int v = bitsAt(x * bps, bps) * 255 / max;
        // Min-is-white inverts the scale, so a 1-bit 0 is white (255).
        if (page.photometric == PHOTOMETRIC_MINISWHITE)
            v = 255 - v;
        return qRgb(v, v, v);
    }
    // Takes each sample as one byte at x * samplesPerPixel, which fits 8-bit RGB and RGBA rows. A
    // fourth sample is taken as alpha.
    const uchar *p = row + x * page.samplesPerPixel;
    return page.samplesPerPixel == 4 ? qRgba(p[0], p[1], p[2], p[3]) : qRgb(p[0], p[1], p[2]);
}

// Sends file descriptor 2 into a file while alive; text() is what was written to it.
class StderrCapture
{
public:
    // Flushes stderr first, so text buffered before the capture still goes to the old destination.
    // It then keeps a duplicate of descriptor 2 and points descriptor 2 at an anonymous temporary
    // file.
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = dup(2);
        m_file = std::tmpfile();
        dup2(fileno(m_file), 2);
    }
    ~StderrCapture() { restore(); }
    QByteArray text()
    {
        // Descriptor 2 is restored before reading. Output after this call, including a failed
        // check's message, reaches the real stderr again.
        restore();
        // Writes through descriptor 2 share this file's position, which stands at the end, so
        // reading starts from the first byte.
        std::rewind(m_file);
        QByteArray out;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            out.append(buffer, qsizetype(n));
        return out;
    }

private:
    void restore()
    {
        // An m_saved of -1 marks that the descriptor is already restored. This makes the
        // destructor's call after text() do nothing.
        if (m_saved < 0)
            return;
        // Flushes so that stdio-buffered text lands in the capture file before descriptor 2 is
        // switched back.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

// Offset of directory `index` (0 = the first) of a little-endian file.
quint32 ifdOffset(const QByteArray &file, int index = 0)
{
    // Header bytes 4 to 7 hold the first directory's offset. Each directory is a 2-byte entry
    // count, then 12 bytes per entry, then the 4-byte next offset. With 15 entries at offset 1000,
    // the next offset is read at 1000 + 2 + 180 = 1182. index must name a directory that exists.
    quint32 ifd = qFromLittleEndian<quint32>(file.constData() + 4);
    for (int i = 0; i < index; ++i) {
        const quint16 count = qFromLittleEndian<quint16>(file.constData() + ifd);
        ifd = qFromLittleEndian<quint32>(file.constData() + ifd + 2 + count * 12);
    }
    return ifd;
}

// The file with the inline value (a single SHORT or LONG) of a tag of a directory replaced.
QByteArray patched(QByteArray file, quint16 tag, quint32 value, int index = 0)
{
    const quint32 ifd = ifdOffset(file, index);
    const quint16 count = qFromLittleEndian<quint16>(file.constData() + ifd);
    for (quint16 i = 0; i < count; ++i) {
        // Each entry holds the tag at +0, the type at +2, the count at +4 and the inline value at
        // +8.
        const qsizetype at = ifd + 2 + qsizetype(i) * 12;
        if (qFromLittleEndian<quint16>(file.constData() + at) != tag)
            continue;
        // A SHORT value sits in the first two bytes of the value field. Any other type is written
        // as a 4-byte value.
        if (qFromLittleEndian<quint16>(file.constData() + at + 2) == TIFF_SHORT)
            qToLittleEndian<quint16>(quint16(value), file.data() + at + 8);
        else
            qToLittleEndian<quint32>(value, file.data() + at + 8);
        return file;
    }
    // If the tag is absent from the directory, the result is an empty array.
    return QByteArray();
}

// Writes the content as damaged.tif in dir, replacing any earlier file. On a failed open or a
// short write, it returns an empty path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("damaged.tif"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

} // namespace

class TestQDPreviewTiff : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void pagesAndPaths();
    void damaged_data();
    void damaged();
    void damagedSecondPage();
    void damagedLinesKeepTheTop();
};

void TestQDPreviewTiff::decode_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("photometric");
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("t4Options");
    QTest::addColumn<int>("fillOrder");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("format");

    // format is the expected QImage format. 1-bit pages give Format_Mono, and grey, palette, RGB
    // and RGBA use their direct formats. Depths without a direct format, such as 4-bit palette and
    // 2-bit grey, give ARGB32_Premultiplied.
    const int mono = QImage::Format_Mono;
    const int argb = QImage::Format_ARGB32_Premultiplied;
    const int white = PHOTOMETRIC_MINISWHITE, black = PHOTOMETRIC_MINISBLACK;
    // t4Options 0 and fillOrder 1 are the plain settings. Only the 2-D and reversed-bit-order rows
    // change them.
    QTest::newRow("G4 fax") << 1 << 1 << white << int(COMPRESSION_CCITTFAX4) << 0 << 1 << 1728 << mono;
    QTest::newRow("G3 1-D fax") << 1 << 1 << white << int(COMPRESSION_CCITTFAX3) << 0 << 1 << 1728 << mono;
    QTest::newRow("G3 2-D fax") << 1 << 1 << white << int(COMPRESSION_CCITTFAX3)
                                << int(GROUP3OPT_2DENCODING) << 1 << 1728 << mono;
    QTest::newRow("G3 fax, reversed bit order") << 1 << 1 << white << int(COMPRESSION_CCITTFAX3) << 0
                                                << int(FILLORDER_LSB2MSB) << 1728 << mono;
    QTest::newRow("modified Huffman") << 1 << 1 << white << int(COMPRESSION_CCITTRLE) << 0 << 1 << 1728 << mono;
    // A width of 203 leaves a partial last byte in every row.
    QTest::newRow("1-bit min-is-black, odd width") << 1 << 1 << black << int(COMPRESSION_PACKBITS) << 0 << 1
                                                   << 203 << mono;
    QTest::newRow("8-bit grey") << 8 << 1 << black << int(COMPRESSION_LZW) << 0 << 1 << 301
                                << int(QImage::Format_Grayscale8);
    QTest::newRow("8-bit grey, min-is-white") << 8 << 1 << white << int(COMPRESSION_NONE) << 0 << 1 << 64
                                              << int(QImage::Format_Grayscale8);
    QTest::newRow("8-bit palette") << 8 << 1 << int(PHOTOMETRIC_PALETTE) << int(COMPRESSION_LZW) << 0 << 1
                                   << 99 << int(QImage::Format_Indexed8);
    QTest::newRow("24-bit RGB") << 8 << 3 << int(PHOTOMETRIC_RGB) << int(COMPRESSION_ADOBE_DEFLATE) << 0 << 1
                                << 257 << int(QImage::Format_RGB888);
    QTest::newRow("32-bit RGBA") << 8 << 4 << int(PHOTOMETRIC_RGB) << int(COMPRESSION_NONE) << 0 << 1 << 130
                                 << int(QImage::Format_RGBA8888);
    QTest::newRow("4-bit palette") << 4 << 1 << int(PHOTOMETRIC_PALETTE) << int(COMPRESSION_NONE) << 0 << 1
                                   << 77 << argb;
    QTest::newRow("2-bit grey") << 2 << 1 << black << int(COMPRESSION_NONE) << 0 << 1 << 50 << argb;
}

void TestQDPreviewTiff::decode()
{
    QFETCH(int, bits);
    QFETCH(int, samples);
    QFETCH(int, photometric);
    QFETCH(int, compression);
    QFETCH(int, t4Options);
    QFETCH(int, fillOrder);
    QFETCH(int, width);
    QFETCH(int, format);

    // Seed 7 makes the random pixels repeatable. Every row uses 120 lines.
    Page page = testtiff::randomPage(width, 120, bits, samples, uint16_t(photometric),
                                     uint16_t(compression), 7);
    page.t4Options = uint32_t(t4Options);
    page.fillOrder = uint16_t(fillOrder);
    // These resolutions are what readPage must report through dpiX and dpiY below.
    page.resX = 204;
    page.resY = 98;
    const QByteArray file = testtiff::bytes({page});
    QVERIFY(!file.isEmpty());

    QCOMPARE(qdtiff::pageCount(file), 1);
    double dpiX = 0, dpiY = 0;
    QString error;
    const QImage image = qdtiff::readPage(file, 0, &dpiX, &dpiY, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(int(image.format()), format);
    QCOMPARE(image.size(), QSize(width, 120));
    QCOMPARE(dpiX, 204.0);
    QCOMPARE(dpiY, 98.0);
    // Every pixel is compared, and the test stops at the first mismatch, giving both values in
    // hex.
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (image.pixel(x, y) != expectedPixel(page, x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4").arg(x).arg(y)
                                     .arg(image.pixel(x, y), 8, 16).arg(expectedPixel(page, x, y), 8, 16)));
        }
    }
    if (bits == 1) {
        // 1-bit pages keep the file's own bits.
        for (int y = 0; y < page.height; ++y)
            QVERIFY(std::memcmp(image.constScanLine(y), page.row(y), size_t(page.rowBytes())) == 0);
    }
}

void TestQDPreviewTiff::pagesAndPaths()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three.tif"));
    QList<Page> pages;
    // The three pages are 100, 150 and 200 lines tall.
    for (int i = 0; i < 3; ++i)
        pages << testtiff::randomPage(1728, 100 + 50 * i, 1, 1, PHOTOMETRIC_MINISWHITE,
                                      COMPRESSION_CCITTFAX4, quint32(i));
    pages[2].resolutionUnit = RESUNIT_CENTIMETER;
    pages[2].resX = 80;
    pages[2].resY = 40;
    QVERIFY(testtiff::write(path, pages));

    QCOMPARE(qdtiff::pageCount(path), 3);
    double dpiX = 0, dpiY = 0;
    // Page 1 keeps the resolution randomPage leaves, which must read as 204 by 196.
    QCOMPARE(qdtiff::readPage(path, 1, &dpiX, &dpiY).height(), 150);
    QCOMPARE(dpiX, 204.0);
    QCOMPARE(dpiY, 196.0);
    QCOMPARE(qdtiff::readPage(path, 2, &dpiX, &dpiY).height(), 200);
    // 80 and 40 pixels per centimetre times 2.54 give 203.2 and 101.6 dpi, compared to one decimal
    // as 2032 and 1016.
    QCOMPARE(qRound(dpiX * 10), 2032);
    QCOMPARE(qRound(dpiY * 10), 1016);

    QString error;
    // Index 3 is past the last page. dpiX, which still holds 203.2, must be reset to 0.
    QVERIFY(qdtiff::readPage(path, 3, &dpiX, &dpiY, &error).isNull());
    QVERIFY(!error.isEmpty());
    QCOMPARE(dpiX, 0.0);
    QVERIFY(qdtiff::readPage(path, -1).isNull());
    // A missing file counts as 0 pages.
    QCOMPARE(qdtiff::pageCount(dir.filePath(QStringLiteral("missing.tif")), &error), 0);
}

void TestQDPreviewTiff::damaged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("pages");     // the pages the viewer offers; 0: an empty viewer
    QTest::addColumn<QSize>("shown");   // the first page as shown; empty: no picture

    // The two pages are identical, so a damaged first directory still leaves a good second page.
    Page fax = testtiff::randomPage(1728, 400, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 3);
    const QByteArray good = testtiff::bytes({fax, fax});
    QVERIFY(good.startsWith("II*"));
    // Page data lies between the 8-byte header and the first directory, and the cuts, patches and
    // scrambling below rely on that layout.
    const quint32 ifd = ifdOffset(good);

    QTest::newRow("empty file") << QByteArray() << 0 << QSize();
    QTest::newRow("text") << QByteArray("this is not an image\n") << 0 << QSize();
    QTest::newRow("header only") << good.left(8) << 0 << QSize();
    // The header's directory offset is four 0xA5 bytes, far past the end of this 504-byte file.
    QTest::newRow("TIFF header, garbage") << QByteArray("II*\0", 4) + QByteArray(500, '\xA5') << 0 << QSize();
    QTest::newRow("cut in the page data") << good.left(ifd / 2) << 0 << QSize();
    // Keeps the entry count, one full entry and 6 bytes of the second entry.
    QTest::newRow("cut in the first directory") << good.left(ifd + 20) << 0 << QSize();
    // Pages whose data cannot be decoded at all show empty; the file's pages stay reachable.
    QTest::newRow("strip beyond the end") << patched(good, TIFFTAG_STRIPOFFSETS, 0x7FFFFF00u) << 2 << QSize();
    QTest::newRow("strip longer than the file") << patched(good, TIFFTAG_STRIPBYTECOUNTS, 0x00FFFFFFu) << 2 << QSize();
    // Width, length and rows per strip all set to 65000 describe a single strip of 65000 by 65000
    // pixels.
    QByteArray huge = patched(good, TIFFTAG_IMAGEWIDTH, 65000);
    huge = patched(patched(huge, TIFFTAG_IMAGELENGTH, 65000), TIFFTAG_ROWSPERSTRIP, 65000);
    QTest::newRow("page too large") << huge << 2 << QSize();
    QTest::newRow("zero height") << patched(good, TIFFTAG_IMAGELENGTH, 0) << 0 << QSize();
    QTest::newRow("unknown compression") << patched(good, TIFFTAG_COMPRESSION, 60000) << 2 << QSize();
    // Fax lines with errors are decoded as well as they go, as fax machines do.
    QTest::newRow("wrong width") << patched(good, TIFFTAG_IMAGEWIDTH, 2000) << 2 << QSize(2000, 400);
    QByteArray scrambled = good;
    // Flips every third byte of the page data. The header and the directories stay intact.
    for (quint32 i = 8; i < ifd; i += 3)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    QTest::newRow("scrambled fax data") << scrambled << 2 << QSize(1728, 400);
    QByteArray loop = good;
    const quint16 entries = qFromLittleEndian<quint16>(good.constData() + ifd);
    // The first directory's next offset points back at itself, so the chain repeats and only one
    // page may be counted.
    qToLittleEndian<quint32>(ifd, loop.data() + ifd + 2 + entries * 12);
    QTest::newRow("directory chain in a loop") << loop << 1 << QSize(1728, 400);
}

// A damaged file never crashes the viewer and never reaches stderr. A file without a readable
// page leaves the viewer empty: no picture, no pages, no label, every button off.
void TestQDPreviewTiff::damaged()
{
    QFETCH(QByteArray, content);
    QFETCH(int, pages);
    QFETCH(QSize, shown);

    QTemporaryDir dir;
    const QString path = writeFile(dir, content);
    QVERIFY(!path.isEmpty());

    ScriptedUi ui;
    TQDPreview viewer(ui);
    viewer.resize(400, 500);
    // The capture begins after the viewer is built. It covers loading, paging and rotating on the
    // damaged file.
    StderrCapture capture;
    viewer.setFilename(path);
    // Paging and rotating a viewer that failed to load must do no harm.
    viewer.nextPage();
    viewer.previousPage();
    viewer.rotate();
    // text() restores stderr, so the checks below report failures normally.
    const QByteArray printed = capture.text();
    QVERIFY2(printed.isEmpty(), printed.constData());
    QVERIFY(ui.verifyAllUsed());

    QCOMPARE(viewer.pageCount(), pages);
    QCOMPARE(viewer.isLoaded(), pages > 0);
    if (shown.isEmpty())
        QVERIFY(viewer.sourcePicture().isNull());
    else
        QCOMPARE(viewer.sourcePicture().size(), shown);
    QCOMPARE(viewer.displayPicture().isNull(), shown.isEmpty());
    // With pages loaded, page 1 is current, the label reads "1/n", and Next is enabled only when
    // there is more than one page.
    if (pages > 0) {
        QCOMPARE(viewer.currentPage(), 1);
        QCOMPARE(viewer.findChild<QLabel *>(QStringLiteral("lbPage"))->text(), QStringLiteral("1/%1").arg(pages));
        QCOMPARE(viewer.findChild<QToolButton *>(QStringLiteral("sbNext"))->isEnabled(), pages > 1);
        return;
    }
    QVERIFY(!viewer.loadError().isEmpty());
    QCOMPARE(viewer.currentPage(), 0);
    QCOMPARE(viewer.findChild<QLabel *>(QStringLiteral("lbPage"))->text(), QString());
    for (QToolButton *button : viewer.findChildren<QToolButton *>())
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
}

// A fax page whose data ends early keeps the lines decoded before the end, the rest of the page is
// white, and the damage is told as a warning.
void TestQDPreviewTiff::damagedLinesKeepTheTop()
{
    // Both G3 and G4 pages are checked.
    for (const uint16_t compression : {uint16_t(COMPRESSION_CCITTFAX3), uint16_t(COMPRESSION_CCITTFAX4)}) {
        Page fax = testtiff::randomPage(1728, 400, 1, 1, PHOTOMETRIC_MINISWHITE, compression, 5);
        QByteArray file = testtiff::bytes({fax});
        // The bytes between the header and the first directory are the page's data.
        const quint32 dataBytes = ifdOffset(file) - 8;
        // The page's data ends early, as in a fax cut off on the line.
        file = patched(file, TIFFTAG_STRIPBYTECOUNTS, dataBytes / 3);
        QString error;
        // The dpi pointers may be null.
        const QImage page = qdtiff::readPage(file, 0, nullptr, nullptr, &error);
        QCOMPARE(page.size(), QSize(1728, 400));
        QVERIFY(!error.isEmpty());
        // Row 0 lies in the kept data and must match the written pixels, sampled every seventh
        // column. Row 399, past the cut, must be white.
        for (int x = 0; x < 1728; x += 7)
            QCOMPARE(page.pixel(x, 0), expectedPixel(fax, x, 0));
        for (int x = 0; x < 1728; x += 7)
            QCOMPARE(page.pixel(x, 399), qRgb(255, 255, 255));
    }
}

// A fax cut in its second page shows its first page as a one-page fax. A second page whose data
// is lost shows nothing, and the viewer still steps back to the first.
void TestQDPreviewTiff::damagedSecondPage()
{
    Page first = testtiff::randomPage(1728, 300, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 1);
    Page second = testtiff::randomPage(1728, 300, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 2);
    // Cutting both at one.size() plus a third of the bytes the second page adds ends the file
    // inside the second page's part.
    const QByteArray one = testtiff::bytes({first});
    const QByteArray both = testtiff::bytes({first, second});
    QTemporaryDir dir;
    ScriptedUi ui;
    TQDPreview viewer(ui);
    // The capture spans every load in the test and is checked at the end.
    StderrCapture capture;

    viewer.setFilename(writeFile(dir, both.left(one.size() + (both.size() - one.size()) / 3)));
    QVERIFY(viewer.isLoaded());
    QCOMPARE(viewer.pageCount(), 1);
    QCOMPARE(viewer.sourcePicture().size(), QSize(1728, 300));

    // Directory index 1 is patched, so only the second page loses its data.
    viewer.setFilename(writeFile(dir, patched(both, TIFFTAG_STRIPOFFSETS, 0x7FFFFF00u, 1)));
    QCOMPARE(viewer.pageCount(), 2);
    QCOMPARE(viewer.sourcePicture().size(), QSize(1728, 300));
    viewer.nextPage();
    // The empty second page still counts as page 2, with an error, the label "2/2" and Previous
    // enabled.
    QCOMPARE(viewer.currentPage(), 2);
    QVERIFY(viewer.sourcePicture().isNull());
    QVERIFY(viewer.displayPicture().isNull());
    QVERIFY(!viewer.loadError().isEmpty());
    QCOMPARE(viewer.findChild<QLabel *>(QStringLiteral("lbPage"))->text(), QStringLiteral("2/2"));
    QVERIFY(viewer.findChild<QToolButton *>(QStringLiteral("sbPrevious"))->isEnabled());
    viewer.previousPage();
    // Stepping back decodes the first page again.
    QCOMPARE(viewer.sourcePicture().size(), QSize(1728, 300));
    QVERIFY(capture.text().isEmpty());
}

QTEST_MAIN(TestQDPreviewTiff)
#include "tst_qdpreview_tiff.moc"
