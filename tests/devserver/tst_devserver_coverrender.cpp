// The faxes the reference server builds from the stored covers and backgrounds, over real TCP:
// a cover description filled with each recipient's data, a page image, a PostScript drawing, the
// background under every page, and the covers it cannot use refused before anything is queued.
#include "coverpage.h"
#include "framing.h"
#include "serverfixture.h"
#include "spool.h"
#include "tiffpages.h"
#include "wireclient.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using qdframing::layoutQ;
using qdframing::layoutQQ;

namespace {

// Font file read from disk so that a description can carry real DejaVu Sans data. When the file is
// absent, readFile yields empty bytes and callers fall back to Arial or skip the test.
const char *const EmbeddedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns empty bytes when the file cannot be opened, so callers test isEmpty() rather than an
// error flag.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Wraps one image as a single-page fax TIFF. The 204 x 196 default resolution matches the fax page
// the server renders, so a 1728 x 2292 image needs no rescaling.
QByteArray pageTiff(const QImage &image, double resX = 204, double resY = 196)
{
    return testtiff::bytes({testtiff::faxPage(image, resX, resY)});
}

// A letterhead: a black band across the top and a rule at the bottom.
QImage letterhead()
{
    // 1728 x 2292 is the fax page size the rendered pages are compared against, so the background
    // fits without scaling.
    QImage image(1728, 2292, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The band fills rows 20 to 59 and columns 100 to 1627. The per-page check samples exactly
    // that area, at rows 21 and 58 and at x = 100, 197, … up to 1585.
    p.fillRect(100, 20, 1528, 40, Qt::black);
    p.fillRect(100, 2200, 1528, 6, Qt::black);
    return image;
}

// One template entry. posX and posY are text so that rows can feed a comma or a dot decimal, or a
// non-number, straight into the XML. The three marks become "S" or "N".
struct Field {
    const char *name, *font, *posX, *posY;
    int size, length;
    bool bold, italic, underline;
};

// A cover description as the editor writes it, with the template entries.
QByteArray description(const QByteArray &image, const QList<Field> &fields, const QByteArray &fontFile = {})
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<FAXcover><ImgType>TIF</ImgType><Img>"
                     + image.toBase64()
                     + "</Img><Font><FontName>Filler</FontName><FontFile>Filler</FontFile></Font>";
    // A second Font entry is added only when font data is given. Fields naming "DejaVu Sans" then
    // resolve to the embedded file instead of a system font.
    if (!fontFile.isEmpty())
        xml += "<Font><FontName>DejaVu Sans</FontName><FontFile>" + fontFile.toBase64() + "</FontFile></Font>";
    // The first Variabile holds "Filler" in every slot, like the editor's template entry. The real
    // fields follow it.
    xml += "<Variabile><Name>Filler</Name><Font>Filler</Font><FontSize>Filler</FontSize><Length>Filler</Length>"
           "<PosX>Filler</PosX><PosY>Filler</PosY><Bold>Filler</Bold><Italic>Filler</Italic>"
           "<Underline>Filler</Underline></Variabile>";
    auto mark = [](bool on) { return QByteArray(on ? "S" : "N"); };
    for (const Field &f : fields)
        xml += QByteArray("<Variabile><Name>") + f.name + "</Name><Font>" + f.font + "</Font><FontSize>"
               + QByteArray::number(f.size) + "</FontSize><Length>" + QByteArray::number(f.length)
               + "</Length><PosX>" + f.posX + "</PosX><PosY>" + f.posY + "</PosY><Bold>" + mark(f.bold)
               + "</Bold><Italic>" + mark(f.italic) + "</Italic><Underline>" + mark(f.underline)
               + "</Underline><Inter>0</Inter></Variabile>";
    return xml + "</FAXcover>\n";
}

// With withFont false, or with the font file missing, the faces become Arial. The description then
// carries no embedded font.
QByteArray demoDescription(bool withFont)
{
    const QByteArray font = withFont ? readFile(QString::fromLatin1(EmbeddedFont)) : QByteArray();
    const char *face = font.isEmpty() ? "Arial" : "DejaVu Sans";
    return description(pageTiff(testtiff::letterImage(1728, 2292, 1, 1)),
                       {{"Ext", face, "0,3", "0,25", 14, 12, true, false, false},
                        {"Dest", "Arial", "0.3", "0.29", 12, 30, false, true, true},
                        {"FaxNum", face, "0,3", "0,33", 12, 20, false, false, false},
                        {"Object", "Arial", "0,3", "0,37", 12, 40, true, true, false},
                        {"Time", face, "0,6", "0,37", 10, 16, false, false, false},
                        {"Pages", face, "0,6", "0,41", 10, 3, false, false, false},
                        {"From", "Courier", "0,3", "0,45", 10, 30, false, false, false},
                        {"FromBranch", face, "0,6", "0,45", 10, 30, false, false, false},
                        {"Type", face, "0,3", "0,49", 10, 5, false, false, false},
                        {"Comment1", face, "0,1", "0,6", 10, 60, false, false, false},
                        {"Comment2", face, "0,1", "0,63", 10, 60, false, false, false}},
                       font);
}

bool black(const qdserver::BilevelPage &page, uint32_t x, uint32_t y)
{
    // Pixels are packed row by row, most significant bit first, and a set bit counts as black. For
    // example, x = 9 reads byte 1 of the row with mask 0x40.
    return page.bits[y * page.rowBytes() + x / 8] & (0x80 >> (x % 8));
}

// The pages of downloaded TIFF bytes.
std::vector<qdserver::BilevelPage> pagesOf(const QByteArray &tiff, const QString &dir)
{
    const QString path = dir + QStringLiteral("/downloaded.tif");
    QFile f(path);
    std::vector<qdserver::BilevelPage> pages;
    // readTiffPages takes a path, so the bytes are written to disk first. If the write fails, the
    // empty vector makes the callers' page-count checks fail.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(tiff) == tiff.size()) {
        f.close();
        qdserver::readTiffPages(path, pages);
    }
    return pages;
}

} // namespace

class TestDevserverCoverRender : public QObject {
    Q_OBJECT

private slots:
    void coverDescriptionPerRecipient();
    void fieldPlacement_data();
    void fieldPlacement();
    void storedImages_data();
    void storedImages();
    void unusableCovers_data();
    void unusableCovers();

private:
    std::unique_ptr<ServerFixture> newFixture();
    // Stores a cover or background as the cover window does; true on success.
    bool storeCover(WireClient &admin, const QString &name, const QString &type, bool cover, const QByteArray &bytes);
    // A fax from mario to the recipients (number, name) with the cover, background and document.
    WireReply submit(ServerFixture &f, const QString &cover, const QString &background,
                     const QList<QPair<QString, QString>> &recipients, int documentPages);
};

std::unique_ptr<ServerFixture> TestDevserverCoverRender::newFixture()
{
    auto f = std::make_unique<ServerFixture>();
    // Registers the three accepted cover types. cvstore refuses a type that is not listed here, as
    // the PDF rows in the covers test show.
    f->exec(QStringLiteral("insert into qdtycover (qdtype) values ('TIF'), ('XML'), ('EPS')"));
    // coverDescriptionPerRecipient expects "Vendite" as the sender's department, which is the
    // description given to this group.
    f->exec(QStringLiteral("insert into qdgroups (qdgroup, qddesc, qdrule, qdtydial) values ('VEN', 'Vendite', '', '')"));
    return f;
}

bool TestDevserverCoverRender::storeCover(WireClient &admin, const QString &name, const QString &type, bool cover,
                                          const QByteArray &bytes)
{
    // The upload must come first, because cvstore files the bytes uploaded before it. The
    // short-circuit skips cvstore when the upload fails. The values are name, type, the cover mark
    // (T for a cover, F for a background) and the variables mark.
    return admin.store(bytes).ok
           && admin.command(layoutQQ(QStringLiteral("cvstore"),
                                     {name, type, cover ? QStringLiteral("T") : QStringLiteral("F"), QStringLiteral("T")}))
                  .ok;
}

WireReply TestDevserverCoverRender::submit(ServerFixture &f, const QString &cover, const QString &background,
                                           const QList<QPair<QString, QString>> &recipients, int documentPages)
{
    WireClient c;
    // Any connection or login failure gives back a default-constructed reply.
    if (!c.connectTo(f.port()) || !c.login(QStringLiteral("mario"), QStringLiteral("mario")))
        return {};
    // The object and the two comment commands feed the Object, Comment1 and Comment2 fields. The
    // comment order decides which line is Comment1.
    c.command(layoutQ(QStringLiteral("object"), {QStringLiteral("Offerta n. 2031 per la fornitura annuale")}));
    c.command(layoutQ(QStringLiteral("comment"), {QStringLiteral("Prima riga del commento")}));
    c.command(layoutQ(QStringLiteral("comment"), {QStringLiteral("Seconda riga, più lunga")}));
    // Each recipient gets the same attention and department. The second value of the pair is the
    // name that fills the cover's Ext field.
    for (const auto &r : recipients)
        c.command(layoutQ(QStringLiteral("newdest"), {r.first, QStringLiteral("Ing. Neri"), QStringLiteral("Acquisti"),
                                                       QString(), QStringLiteral("0"), r.second}));
    if (!cover.isEmpty())
        c.command(layoutQ(QStringLiteral("cover"), {cover}));
    if (!background.isEmpty())
        c.command(layoutQ(QStringLiteral("back"), {background}));
    if (documentPages > 0) {
        const QString doc = f.dir() + QStringLiteral("/doc.tif");
        // The document is written on disk and then uploaded before faxfile attaches it. A failure
        // here returns before sfstart.
        if (!writeTestTiff(doc, documentPages) || !c.store(readFile(doc)).ok)
            return {};
        c.command(layoutQ(QStringLiteral("faxfile"), {QStringLiteral("TIFF")}));
    }
    // sfstart queues the fax. Its reply is what unusableCovers inspects for the refusal reason.
    return c.command(QStringLiteral("sfstart"));
}

void TestDevserverCoverRender::coverDescriptionPerRecipient()
{
    auto f = newFixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient admin;
    QVERIFY(admin.connectTo(f->port()) && admin.login(QStringLiteral("admin"), QStringLiteral("admin")));
    // The XML cover is stored with the cover mark and the TIF letterhead without it. This makes
    // the letterhead a background that goes under every page.
    QVERIFY(storeCover(admin, QStringLiteral("Aziendale"), QStringLiteral("XML"), true, demoDescription(true)));
    QVERIFY(storeCover(admin, QStringLiteral("Carta intestata"), QStringLiteral("TIF"), false, pageTiff(letterhead())));

    // The second name is longer than its field (12 characters): it is cut.
    const QList<QPair<QString, QString>> recipients{{QStringLiteral("0212345678"), QStringLiteral("Acme S.p.A.")},
                                                    {QStringLiteral("055 123456"), QStringLiteral("L'Òrafo Srl di Firenze")}};
    // Two document pages plus the cover give the three pages per recipient that are checked below.
    const WireReply r = submit(*f, QStringLiteral("Aziendale"), QStringLiteral("Carta intestata"), recipients, 2);
    QVERIFY2(r.ok, qPrintable(r.lines.join(QLatin1Char('|'))));

    // The server's renderer, prepared here from the same stored files.
    const qdserver::Spool spool(f->spool());
    qdserver::CoverArt cover, background;
    QString error;
    // The renderer is loaded from the very files the server stored, so its output can be compared
    // with the downloaded page bit for bit.
    QVERIFY2(cover.load(spool, spool.coverPath(QStringLiteral("Aziendale"), QStringLiteral("XML")), QStringLiteral("XML"), &error),
             qPrintable(error));
    QVERIFY2(background.load(spool, spool.coverPath(QStringLiteral("Carta intestata"), QStringLiteral("TIF")),
                             QStringLiteral("TIF"), &error),
             qPrintable(error));

    WireClient c;
    QVERIFY(c.connectTo(f->port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QSqlQuery q(f->db());
    // Ordering by fax number as text puts "0212345678" before "055 123456", so the rows come back
    // in the order of the recipients list.
    QVERIFY(q.exec(QStringLiteral("select qdsto, qdext, qddate, qdtime, qdqpag, qdcovnp from qdhistory order by qdfaxnum")));
    std::vector<qdserver::BilevelPage> firstPages;
    for (const auto &recipient : recipients) {
        QVERIFY(q.next());
        // qdext holds the recipient's name as given to newdest.
        QCOMPARE(q.value(1).toString(), recipient.second);
        QCOMPARE(q.value(4).toInt(), 3);
        // qdcovnp records the one cover page among the three counted in qdqpag.
        QCOMPARE(q.value(5).toInt(), 1);
        // qdsto is the history row's id, which retrieveid uses to download that recipient's fax.
        const auto fax = c.download(QStringLiteral("retrieveid %1").arg(q.value(0).toLongLong()));
        QVERIFY(fax.has_value());
        auto pages = pagesOf(*fax, f->dir());
        QCOMPARE(pages.size(), size_t(3));

        qdserver::CoverData data;
        // The Ext field's length is 12. "L'Òrafo Srl di Firenze" is cut to "L'Òrafo Srl ",
        // trailing space included, and the first name is shorter, so it is kept whole.
        data.recipient = recipient.second.left(12);   // cut as the field cuts it
        data.attention = QStringLiteral("Ing. Neri");
        data.department = QStringLiteral("Acquisti");
        data.faxNumber = recipient.first;
        data.sender = QStringLiteral("Mario Rossi");
        data.senderDepartment = QStringLiteral("Vendite");
        data.object = QStringLiteral("Offerta n. 2031 per la fornitura annuale");
        data.comments = QStringList{QStringLiteral("Prima riga del commento"), QStringLiteral("Seconda riga, più lunga")};
        data.pages = 3;
        // The date and time come from the history row, so the Time field renders the same text the
        // server used.
        data.when = QDateTime(QDate::fromString(q.value(2).toString(), QStringLiteral("yyyy-MM-dd")),
                              QTime::fromString(q.value(3).toString(), QStringLiteral("HH:mm:ss")));
        qdserver::BilevelPage expected;
        QVERIFY(cover.render(data, expected, &error));
        // The background goes under the rendered cover before the comparison, as it does on the
        // server's first page.
        background.underlay(expected);
        QCOMPARE(pages[0].width, qdserver::FaxPageWidth);
        QCOMPARE(pages[0].length, qdserver::FaxPageLength);
        QVERIFY2(pages[0].bits == expected.bits, "page 1 is not the rendered cover");

        // The background under the document's pages and the cover, where the page shows white.
        for (const auto &page : pages)
            for (uint32_t x = 100; x < 1628; x += 97)
                QVERIFY(black(page, x, 21) && black(page, x, 58));
        // Each recipient's first page is kept to show that the two covers differ.
        firstPages.push_back(std::move(pages[0]));
    }
    // Only the recipient's name and fax number differ between the two faxes, so equal bits would
    // mean the fields were not filled per recipient.
    QVERIFY(firstPages[0].bits != firstPages[1].bits);
    // Ext is cut to the given length. The braced value fills the first CoverData member, which the
    // render fills into Ext.
    QCOMPARE(qdserver::coverFieldText(QStringLiteral("Ext"), {QStringLiteral("L'Òrafo Srl di Firenze")}, 12),
             QStringLiteral("L'Òrafo Srl "));
    // Comment2 takes the second comment line and turns its tab into a space.
    QCOMPARE(qdserver::coverFieldText(QStringLiteral("Comment2"), {.comments = {"a", "b\tc"}}, 60), QStringLiteral("b c"));
    // A comment line past the ones given yields an empty text rather than failing.
    QCOMPARE(qdserver::coverFieldText(QStringLiteral("Comment3"), {.comments = {"a", "b"}}, 60), QString());
}

void TestDevserverCoverRender::fieldPlacement_data()
{
    QTest::addColumn<QByteArray>("posX");
    QTest::addColumn<QByteArray>("posY");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("length");
    QTest::addColumn<QRect>("expected");   // where the black of "HHHH" lies, within 3 pixels
    // A white fax page shown in the editor's 385 x 521 box at 44.55 box pixels an inch (its
    // height fills the box): x = posX * 385 / 44.55 * 204, baseline = posY * 521 / 44.55 * 196;
    // a capital H of DejaVu Sans is 0.729 of the size, in points on the page (size * 196 / 72).
    const double box = 521 / (2292.0 / 196);
    // Worked case for the "comma, 12 points" row: px = 32.67, left = 881, baseline = 1146, height
    // = 24. The width is round(2.812 × 32.67 × 204/196) = 96 and the stem offset is 3, giving
    // QRect(884, 1122, 96, 24).
    auto rect = [box](double x, double y, int size, int chars) {
        const double px = size * 196 / 72.0;
        // Since 521 / box equals 2292 / 196, the baseline reduces to posY × 2292, so posY is a
        // fraction of the page's height. The x scale works out to about 1762.8 × posX.
        const int left = int(std::lround(x * 385 / box * 204)), base = int(std::lround(y * 521 / box * 196));
        const int height = int(std::lround(0.729 * px));
        // "H" advances 0.752 of the size, its stems 0.098 inside each side; pixels are 204/196 wide.
        const int width = int(std::lround(((chars - 1) * 0.752 + 0.752 - 2 * 0.098) * px * 204 / 196));
        return QRect(left + int(std::lround(0.098 * px * 204 / 196)), base - height, width, height);
    };
    QTest::newRow("comma, 12 points") << QByteArray("0,5") << QByteArray("0,5") << 12 << 10 << rect(0.5, 0.5, 12, 4);
    QTest::newRow("dot, 24 points") << QByteArray("0.25") << QByteArray("0.75") << 24 << 10 << rect(0.25, 0.75, 24, 4);
    // A length of 2 cuts "HHHH" to "HH", so the expected box spans two characters.
    QTest::newRow("cut to two characters") << QByteArray("0,1") << QByteArray("0,2") << 10 << 2 << rect(0.1, 0.2, 10, 2);
}

void TestDevserverCoverRender::fieldPlacement()
{
    QFETCH(QByteArray, posX);
    QFETCH(QByteArray, posY);
    QFETCH(int, size);
    QFETCH(int, length);
    QFETCH(QRect, expected);
    const QByteArray font = readFile(QString::fromLatin1(EmbeddedFont));
    // The expected boxes use DejaVu Sans metrics, so another font would not land within 3 pixels.
    if (font.isEmpty())
        QSKIP("DejaVu Sans is not installed");
    QImage white(1728, 2292, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QByteArray xml = description(pageTiff(white),
                                       {{"Ext", "DejaVu Sans", posX.constData(), posY.constData(), size, length, false, false, false}},
                                       font);
    QTemporaryDir dir;
    // The spool given to the load is the temporary folder, and a tmp folder is created under it
    // before loading.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    const qdserver::Spool spool(dir.path());
    const QString path = dir.filePath(QStringLiteral("cover.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size());
    file.close();
    qdserver::CoverArt cover;
    QString error;
    QVERIFY2(cover.load(spool, path, QStringLiteral("XML"), &error), qPrintable(error));
    qdserver::BilevelPage page;
    // The braced value fills the first CoverData member, which the render puts into Ext, the only
    // field of this cover.
    QVERIFY(cover.render({QStringLiteral("HHHH")}, page, &error));
    QRect found;
    // Gathers the bounding box of every black pixel. The template page is all white, so only the
    // rendered text contributes.
    for (uint32_t y = 0; y < page.length; ++y)
        for (uint32_t x = 0; x < page.width; ++x)
            if (black(page, x, y))
                found |= QRect(int(x), int(y), 1, 1);
    // Allows 3 pixels each way for rounding and glyph hinting on each edge of the box.
    auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    QVERIFY2(near(found.left(), expected.left()) && near(found.right(), expected.right())
                 && near(found.top(), expected.top()) && near(found.bottom(), expected.bottom()),
             qPrintable(QStringLiteral("found %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(found.x()).arg(found.y()).arg(found.width()).arg(found.height())
                            .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));
}

void TestDevserverCoverRender::storedImages_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("sameBits");      // page 1 is the stored page as it is
    const QImage letter = testtiff::letterImage(1728, 2292, 1, 1);
    // Only this row is already 1728 x 2292 at 204 x 196, so the server stores its page unchanged
    // and the bits can match exactly.
    QTest::newRow("TIF page of the fax's size") << "TIF" << pageTiff(letter) << true;
    QTest::newRow("TIF at half the resolution")
        << "TIF" << pageTiff(letter.scaled(1728, 1146, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 204, 98) << false;
    QTest::newRow("TIF page larger than the fax")
        << "TIF" << pageTiff(letter.scaled(3456, 4584, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 408, 392) << false;
    QTest::newRow("EPS drawing")
        << "EPS"
        << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 595 842\n"
                      "newpath 50 700 moveto 545 700 lineto 545 800 lineto 50 800 lineto closepath fill\n%%EOF\n")
        << false;
}

void TestDevserverCoverRender::storedImages()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, file);
    QFETCH(bool, sameBits);
    auto f = newFixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient admin;
    QVERIFY(admin.connectTo(f->port()) && admin.login(QStringLiteral("admin"), QStringLiteral("admin")));
    QVERIFY(storeCover(admin, QStringLiteral("Immagine"), type, true, file));
    // One recipient with no name, no background and one document page give a two-page fax: cover,
    // then document.
    const WireReply r = submit(*f, QStringLiteral("Immagine"), QString(), {{QStringLiteral("0212345678"), QString()}}, 1);
    QVERIFY2(r.ok, qPrintable(r.lines.join(QLatin1Char('|'))));
    std::vector<qdserver::BilevelPage> pages;
    // The queued file is read straight from its spool path in qdhistory instead of being
    // downloaded.
    QVERIFY(qdserver::readTiffPages(f->value(QStringLiteral("select qdspool from qdhistory")).toString(), pages));
    QCOMPARE(pages.size(), size_t(2));
    // The document follows as it was sent (its stored pages copied, not encoded again).
    std::vector<qdserver::BilevelPage> document;
    QVERIFY(qdserver::readTiffPages(f->dir() + QStringLiteral("/doc.tif"), document));
    // The document page must match the uploaded file exactly, because its pages are copied and not
    // encoded again.
    QVERIFY(pages[1].bits == document[0].bits);
    const qdserver::BilevelPage &cover = pages[0];
    QCOMPARE(cover.width, qdserver::FaxPageWidth);
    QCOMPARE(cover.length, qdserver::FaxPageLength);
    // The stored TIFF is decoded through the same reader, so the comparison is between decoded
    // pages and not raw file bytes.
    if (sameBits) {
        std::vector<qdserver::BilevelPage> stored;
        const QString path = f->dir() + QStringLiteral("/stored.tif");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        QVERIFY(qdserver::readTiffPages(path, stored));
        QVERIFY(cover.bits == stored[0].bits);
        return;
    }
    // Scaled pages keep what is on them: the frame's corner of the letter, the drawing's block.
    if (type == QLatin1String("EPS")) {
        // PostScript heights grow upward. Height 750, the middle of the block, maps to row 2292 ×
        // 92 / 842 ≈ 250 at the page's middle column 864. Row 1500 lies below the block and must
        // stay white.
        QVERIFY(black(cover, 864, int(2292 * (842 - 750) / 842.0)));
        QVERIFY(!black(cover, 864, 1500));
    } else {
        // These points are the letter's content at fixed spots of the 1728 x 2292 page. Whatever
        // the stored size, the page is brought back to that size, so the same points hold for both
        // scaled rows.
        QVERIFY(black(cover, 62, 62) && black(cover, 1665, 62));
        QVERIFY(black(cover, 1728 - 220, 2292 - 200));    // the block in the bottom right corner
        QVERIFY(!black(cover, 864, 2292 - 20));
    }
}

void TestDevserverCoverRender::unusableCovers_data()
{
    QTest::addColumn<QString>("cover");          // name of the cover used ("" none)
    QTest::addColumn<QString>("background");
    QTest::addColumn<QByteArray>("coverFile");   // written for the XML cover "Rotta"; "" leaves no file
    QTest::addColumn<QString>("reason");
    const QByteArray image = pageTiff(testtiff::letterImage(1728, 2292, 1, 1));
    const QByteArray good = description(image, {{"Ext", "Arial", "0,3", "0,25", 12, 20, false, false, false}});
    // "Tolta" has no qdcover row, so the name itself is unknown.
    QTest::newRow("cover removed") << "Tolta" << "" << QByteArray() << "copertina sconosciuta: Tolta";
    // The "Rotta" row exists, but an empty coverFile leaves its file unwritten.
    QTest::newRow("cover file gone") << "Rotta" << "" << QByteArray() << "copertina \"Rotta\": file non presente sul server";
    QTest::newRow("background file gone")
        << "Rotta" << "Sfondo perso" << good << "sfondo \"Sfondo perso\": file non presente sul server";
    QTest::newRow("not XML") << "Rotta" << "" << QByteArray("GIF89a\x01\x00") << "copertina \"Rotta\": XML non valido (riga 1)";
    QTest::newRow("other document")
        << "Rotta" << "" << QByteArray("<html><body/></html>") << "copertina \"Rotta\": non è una descrizione di copertina";
    QTest::newRow("unterminated")
        << "Rotta" << "" << good.left(good.size() / 2) << "copertina \"Rotta\": XML non valido (riga 2)";
    // The image bytes are valid base64 but not a TIFF.
    QTest::newRow("image not a TIFF")
        << "Rotta" << "" << description("questa non è un'immagine", {}) << "copertina \"Rotta\": immagine della copertina non leggibile";
    QTest::newRow("no image")
        << "Rotta" << "" << QByteArray("<FAXcover><ImgType>TIF</ImgType></FAXcover>") << "copertina \"Rotta\": immagine assente";
    QTest::newRow("position not a number")
        << "Rotta" << "" << description(image, {{"Ext", "Arial", "0,3", "zero", 12, 20, false, false, false}})
        << "copertina \"Rotta\": variabile Ext: posizione verticale non valida";
    // Positions are fractions of the page, so 1.5 lies beyond its width.
    QTest::newRow("position off the page")
        << "Rotta" << "" << description(image, {{"Ext", "Arial", "1,5", "0,2", 12, 20, false, false, false}})
        << "copertina \"Rotta\": variabile Ext: posizione orizzontale non valida";
    QTest::newRow("font size too large")
        << "Rotta" << "" << description(image, {{"Ext", "Arial", "0,3", "0,2", 5000, 20, false, false, false}})
        << "copertina \"Rotta\": variabile Ext: dimensione del carattere non valida";
    QList<Field> many;
    // 65 fields against the limit of 64 named in the reason.
    for (int i = 0; i < 65; ++i)
        many << Field{"Ext", "Arial", "0,3", "0,2", 10, 10, false, false, false};
    QTest::newRow("too many fields") << "Rotta" << "" << description(image, many)
                                     << "copertina \"Rotta\": troppe variabili (massimo 64)";
    // Comment fields are numbered up to 30, so Comment31 is refused.
    QTest::newRow("comment line past the last")
        << "Rotta" << "" << description(image, {{"Comment31", "Arial", "0,3", "0,2", 10, 10, false, false, false}})
        << "copertina \"Rotta\": variabile Comment31: riga di commento oltre 30";
    QByteArray badFont = good;
    // Adding 7 (the length of "</Font>") inserts a second font entry right after the first one.
    // Its file data is not a font.
    badFont.insert(badFont.indexOf("</Font>") + 7, "<Font><FontName>Arial</FontName><FontFile>AAAAAAAA</FontFile></Font>");
    QTest::newRow("font file not a font")
        << "Rotta" << "" << badFont << "copertina \"Rotta\": file del carattere \"Arial\" non leggibile";
}

void TestDevserverCoverRender::unusableCovers()
{
    QFETCH(QString, cover);
    QFETCH(QString, background);
    QFETCH(QByteArray, coverFile);
    QFETCH(QString, reason);
    auto f = newFixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    const qdserver::Spool spool(f->spool());
    // Rows whose files are written (or not) here: "Rotta" with the row's file, "Sfondo perso" with none.
    QVERIFY(f->exec(QStringLiteral("insert into qdcover (qdname, qdfirst, qdtype, qdproc, qdspool) values "
                                   "('Rotta', 'T', 'XML', 'T', ''), ('Sfondo perso', 'F', 'TIF', 'F', '')")));
    if (!coverFile.isEmpty()) {
        QFile file(spool.coverPath(QStringLiteral("Rotta"), QStringLiteral("XML")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(coverFile) == coverFile.size());
    }
    // Two recipients show that the refusal comes before either fax is queued.
    const WireReply r = submit(*f, cover, background, {{QStringLiteral("0212345678"), QStringLiteral("Acme")},
                                                       {QStringLiteral("0298765432"), QStringLiteral("Beta")}}, 1);
    // complete with ok false means the server answered with a refusal instead of dropping the
    // connection.
    QVERIFY(r.complete && !r.ok);
    QVERIFY2(r.lines.contains(reason), qPrintable(r.lines.join(QLatin1Char('|'))));
    // No history row and no files in fax or tmp show that a refused cover leaves nothing behind.
    QCOMPARE(f->value(QStringLiteral("select count(*) from qdhistory")).toInt(), 0);
    QCOMPARE(QDir(f->spool() + QStringLiteral("/fax")).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(f->spool() + QStringLiteral("/tmp")).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestDevserverCoverRender)
#include "tst_devserver_coverrender.moc"
