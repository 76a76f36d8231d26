// The reference server reads what the client's cover editor writes: a description made by the
// client's writer (real DejaVu font files, either decimal separator) rendered by the server's
// cover renderer shows each field where the editor placed it, and nothing anywhere else.
#include "coverdesign.h"
#include "coverpage.h"
#include "fontfile.h"
#include "spool.h"
#include "testtiff.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

bool black(const qdserver::BilevelPage &page, int x, int y)
{
    return page.bits[size_t(y) * page.rowBytes() + size_t(x / 8)] & (0x80 >> (x % 8));
}

// The black pixels of a page inside a rectangle, as their bounding box and their count.
QRect blackBox(const qdserver::BilevelPage &page, const QRect &area, int *count)
{
    QRect found;
    *count = 0;
    const QRect inside = area & QRect(0, 0, int(page.width), int(page.length));
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (black(page, x, y)) {
                found |= QRect(x, y, 1, 1);
                ++*count;
            }
    return found;
}

} // namespace

class TestDevserverEditorCover : public QObject
{
    Q_OBJECT

private slots:
    void fieldsWhereTheEditorPlacedThem_data();
    void fieldsWhereTheEditorPlacedThem();
};

void TestDevserverEditorCover::fieldsWhereTheEditorPlacedThem_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Italian settings") << QLocale(QLocale::Italian, QLocale::Italy);
    QTest::newRow("English settings") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void TestDevserverEditorCover::fieldsWhereTheEditorPlacedThem()
{
    QFETCH(QLocale, locale);
    if (qdcore::GetFontFile(QStringLiteral("DejaVu Sans")).isEmpty())
        QSKIP("DejaVu Sans is not installed");
    QLocale::setDefault(locale);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));

    // A white fax page: in the editor's picture its height fills the 521 pixels.
    QImage white(1728, 2292, QImage::Format_RGB32);
    white.fill(Qt::white);
    qdcore::CoverDesign design(QStringLiteral("DejaVu Sans"));
    struct Placed { int number, left, top, size, characters, lines, interline; };
    const Placed placed[] = {{10, 40, 60, 12, 20, 1, 0}, {1, 200, 250, 10, 15, 1, 0}, {8, 40, 400, 10, 30, 2, 6}};
    for (const Placed &p : placed) {
        qdcore::CoverVariable &v = design.variable(p.number);
        v.placed = true;
        v.left = p.left;
        v.top = p.top;
        v.fontSize = p.size;
        v.characters = p.characters;
        v.lines = p.lines;
        v.interline = p.interline;
        v.resize();
    }
    QByteArray document;
    QString error;
    QVERIFY2(qdcore::BuildCoverDescription(design, testtiff::bytes({testtiff::faxPage(white, 204, 196)}), document, &error),
             qPrintable(error));
    const QString path = dir.filePath(QStringLiteral("cover.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(document) == document.size());
    file.close();

    const qdserver::Spool spool(dir.path());
    qdserver::CoverArt cover;
    QVERIFY2(cover.load(spool, path, QStringLiteral("XML"), &error), qPrintable(error));
    qdserver::CoverData data;
    data.recipient = QStringLiteral("HHHHHHHHHHHHHHHHHHHHHHHHH");   // cut to the field's 20
    data.object = QStringLiteral("HHHH");
    data.comments = QStringList{QStringLiteral("HHH"), QStringLiteral("HHHHHH")};
    qdserver::BilevelPage page;
    QVERIFY(cover.render(data, page, &error));

    // One picture pixel is 1728 / 377.4 page pixels across and 2292 / 521 down. Each line of text
    // starts at the field's left and stands on its bottom (the comment's lines on theirs).
    const double across = 1728 / (1728 * 521 / (2292 * 204 / 196.0)), down = 2292 / 521.0;
    struct Line { int left, bottom, size, characters; };
    const Line lines[] = {{40, 60 + 7, 12, 20}, {200, 250 + 6, 10, 4}, {40, 400 + 6, 10, 3}, {40, 400 + 12 + 6, 10, 6}};
    int total = 0;
    for (const Line &line : lines) {
        const double pixels = line.size * 196 / 72.0;   // the size on the page
        const int left = int(std::lround(line.left * across)), base = int(std::lround(line.bottom * down));
        // "H": 0.752 of the size wide, its stems 0.098 inside, 0.729 high; pixels 204/196 wide.
        const double wide = 204 / 196.0;
        const QRect expected(left + int(std::lround(0.098 * pixels * wide)), base - int(std::lround(0.729 * pixels)),
                             int(std::lround((line.characters * 0.752 - 2 * 0.098) * pixels * wide)),
                             int(std::lround(0.729 * pixels)));
        int count = 0;
        const QRect found = blackBox(page, expected.adjusted(-20, -20, 20, 20), &count);
        total += count;
        auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        QVERIFY2(near(found.left(), expected.left()) && near(found.right(), expected.right())
                     && near(found.top(), expected.top()) && near(found.bottom(), expected.bottom()),
                 qPrintable(QStringLiteral("line at %1,%2: found %3,%4 %5x%6, expected %7,%8 %9x%10")
                                .arg(line.left).arg(line.bottom)
                                .arg(found.x()).arg(found.y()).arg(found.width()).arg(found.height())
                                .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));
    }
    int everywhere = 0;
    blackBox(page, QRect(0, 0, int(page.width), int(page.length)), &everywhere);
    QCOMPARE(everywhere, total);
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(TestDevserverEditorCover)
#include "tst_devserver_editorcover.moc"
