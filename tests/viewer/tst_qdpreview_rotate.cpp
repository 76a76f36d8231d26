// The half turn, on raw rows of every supported depth and on real fax rasters decoded by libtiff,
// alone and in the viewer.
#include "qdpreview.h"
#include "qdpreview_rotate.h"
#include "tiffpages.h"
#include "tst_qdpreview_support.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <tiffio.h>

using testtiff::Page;

namespace {

// Pixel x of a packed row, most significant bit first, as an integer of `bpp` bits.
quint32 pixelAt(const uchar *row, int x, int bpp)
{
    quint32 v = 0;
    for (int i = 0, bit = x * bpp; i < bpp; ++i, ++bit)
        v = (v << 1) | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
    return v;
}

uchar mirrored(uchar b)
{
    uchar m = 0;
    for (int i = 0; i < 8; ++i)
        m = uchar((m << 1) | ((b >> i) & 1));
    return m;
}

// The byte rule for a 1-bit row: the bytes in reverse order, each mirrored bit by bit.
QByteArray turnedFaxRow(const uchar *row, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = char(mirrored(row[bytes - 1 - i]));
    return out;
}

} // namespace

class TestQDPreviewRotate : public QObject
{
    Q_OBJECT

private slots:
    void rawRows_data();
    void rawRows();
    void otherDepthsUnchanged();
    void faxRaster();
    void viewerTurnsPage_data();
    void viewerTurnsPage();
};

void TestQDPreviewRotate::rawRows_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("width");

    QTest::newRow("1 bit, fax width") << 1 << 1728;
    QTest::newRow("1 bit, partial last byte") << 1 << 21;
    QTest::newRow("4 bits") << 4 << 30;
    QTest::newRow("4 bits, odd width") << 4 << 31;
    QTest::newRow("8 bits") << 8 << 33;
    QTest::newRow("16 bits") << 16 << 17;
    QTest::newRow("24 bits") << 24 << 19;
    QTest::newRow("32 bits") << 32 << 23;
}

// Every pixel lands at the opposite position; where rows end on a byte boundary the bytes are
// exactly those of the rule: 1-bit bytes mirrored, 4-bit nibbles swapped, in reverse order, or
// the pixel's byte groups in reverse order.
void TestQDPreviewRotate::rawRows()
{
    QFETCH(int, bpp);
    QFETCH(int, width);

    const int height = 5;
    const int used = (width * bpp + 7) / 8;
    const qsizetype stride = used + 3;
    QByteArray src(stride * height, '\0');
    QRandomGenerator random(quint32(bpp * 1000 + width));
    for (char &c : src)
        c = char(random.bounded(256));
    QByteArray dst(src.size(), '\0');
    const auto *s = reinterpret_cast<const uchar *>(src.constData());
    auto *d = reinterpret_cast<uchar *>(dst.data());

    QVERIFY(qdpreview::rotateRows180(s, d, width, height, bpp, stride));

    for (int r = 0; r < height; ++r) {
        const uchar *from = s + (height - 1 - r) * stride;
        const uchar *to = d + r * stride;
        for (int x = 0; x < width; ++x)
            QCOMPARE(pixelAt(to, x, bpp), pixelAt(from, width - 1 - x, bpp));
        if ((width * bpp) % 8 != 0)
            continue;
        for (int i = 0; i < used; ++i) {
            const uchar b = from[used - 1 - i];
            if (bpp == 1)
                QCOMPARE(to[i], mirrored(b));
            else if (bpp == 4)
                QCOMPARE(to[i], uchar((b << 4) | (b >> 4)));
        }
        if (bpp >= 8) {
            const int g = bpp / 8;
            for (int x = 0; x < width; ++x)
                QVERIFY(std::memcmp(to + x * g, from + (width - 1 - x) * g, size_t(g)) == 0);
        }
    }
}

void TestQDPreviewRotate::otherDepthsUnchanged()
{
    const QByteArray src(64, '\x5A');
    QByteArray dst(64, '\0');
    for (int bpp : {2, 64})
        QVERIFY(!qdpreview::rotateRows180(reinterpret_cast<const uchar *>(src.constData()),
                                          reinterpret_cast<uchar *>(dst.data()), 4, 4, bpp, 16));
    QCOMPARE(dst, QByteArray(64, '\0'));

    QImage deep(7, 3, QImage::Format_RGBA64);
    deep.fill(Qt::red);
    deep.setPixelColor(0, 0, Qt::blue);
    QCOMPARE(qdpreview::rotate180(deep), deep);
}

// A G4 multi-page fax written with libtiff: the decoded page holds the written bits, and the
// turned page holds, for row r, row (height - 1 - r) with its bytes reversed and mirrored.
void TestQDPreviewRotate::faxRaster()
{
    const QList<Page> pages{
        testtiff::faxPage(testtiff::letterImage(1728, 1100, 1, 2), 204, 98),
        testtiff::randomPage(1728, 700, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 11),
    };
    const QByteArray file = testtiff::bytes(pages);
    QCOMPARE(qdtiff::pageCount(file), 2);

    for (int index = 0; index < 2; ++index) {
        const Page &page = pages[index];
        const QImage decoded = qdtiff::readPage(file, index);
        QCOMPARE(decoded.format(), QImage::Format_Mono);
        const QImage turned = qdpreview::rotate180(decoded);
        QCOMPARE(turned.size(), decoded.size());
        QCOMPARE(turned.colorTable(), decoded.colorTable());
        const int bytes = page.rowBytes();
        for (int r = 0; r < page.height; ++r) {
            QVERIFY(std::memcmp(decoded.constScanLine(r), page.row(r), size_t(bytes)) == 0);
            const QByteArray expected = turnedFaxRow(page.row(page.height - 1 - r), bytes);
            QVERIFY2(std::memcmp(turned.constScanLine(r), expected.constData(), size_t(bytes)) == 0,
                     qPrintable(QStringLiteral("page %1 row %2").arg(index + 1).arg(r)));
        }
        const QImage back = qdpreview::rotate180(turned);
        for (int r = 0; r < page.height; ++r)
            QVERIFY(std::memcmp(back.constScanLine(r), page.row(r), size_t(bytes)) == 0);
    }
}

void TestQDPreviewRotate::viewerTurnsPage_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("photometric");

    QTest::newRow("1-bit fax") << 1 << 1 << int(PHOTOMETRIC_MINISWHITE);
    QTest::newRow("8-bit grey") << 8 << 1 << int(PHOTOMETRIC_MINISBLACK);
    QTest::newRow("24-bit RGB") << 8 << 3 << int(PHOTOMETRIC_RGB);
    QTest::newRow("32-bit RGBA") << 8 << 4 << int(PHOTOMETRIC_RGB);
}

// In Scrolled mode a page of square pixels is shown as it is; the rotate button turns it and a
// second press shows it as it was. Each page of the file is shown turned.
void TestQDPreviewRotate::viewerTurnsPage()
{
    QFETCH(int, bits);
    QFETCH(int, samples);
    QFETCH(int, photometric);

    QList<Page> pages;
    for (int i = 0; i < 2; ++i) {
        pages << testtiff::randomPage(203 + i, 150, bits, samples, uint16_t(photometric),
                                      bits == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW, quint32(i));
        pages.last().resX = pages.last().resY = 200;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.tif"));
    QVERIFY(testtiff::write(path, pages));

    ScriptedUi ui;
    TQDPreview viewer(ui);
    viewer.setVisualtype(TQDVisualType::Scrolled);
    viewer.resize(300, 300);
    viewer.setFilename(path);
    const QImage plain = viewer.displayPicture();
    QCOMPARE(plain, viewer.sourcePicture());

    auto *rotate = viewer.findChild<QToolButton *>(QStringLiteral("sbRotate"));
    rotate->click();
    QVERIFY(viewer.flipped());
    const QImage turned = viewer.displayPicture();
    QCOMPARE(turned.size(), plain.size());
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (turned.pixel(x, y) != plain.pixel(plain.width() - 1 - x, plain.height() - 1 - y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    viewer.nextPage();
    QCOMPARE(viewer.displayPicture(), qdpreview::rotate180(viewer.sourcePicture()));
    viewer.previousPage();
    rotate->click();
    QVERIFY(!viewer.flipped());
    QCOMPARE(viewer.displayPicture(), plain);
}

QTEST_MAIN(TestQDPreviewRotate)
#include "tst_qdpreview_rotate.moc"
