// The reference server's fax exports and import over real TCP: the connection's fax list, XML
// files with their images (content, escaping, the size limit), HTML pages in the folder layouts
// with index paging, PNG pages and TIF or PDF images, the XML import back into either section
// with its bad inputs, and the refusals (names that leave their folder, rights).
#include "devservertest.h"
#include "framing.h"
#include "history.h"
#include "serverfixture.h"
#include "wireclient.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QtTest>

using devservertest::Progress;
using devservertest::readFile;
using devservertest::readProgress;
using qdframing::layoutQ;
using qdframing::layoutQQ;

namespace {

// The comment carries each of <, &, ", ' and > so every escaped form can be checked: the XML file
// keeps the apostrophe as it is, while the HTML pages write it as &#39;.
const QString Comment = QStringLiteral("Nota <&\"'> fine");

// A fax of the owner with every column set to a value of its own, and an image of `pages` pages.
qint64 fullFax(ServerFixture &f, qint64 sto, const QString &owner, const QString &date, const QString &stat = "S",
               int pages = 1)
{
    // One image file per fax id inside the fixture's folder, so the images of different faxes
    // never overwrite each other.
    const QString image = f.dir() + QStringLiteral("/img%1.tif").arg(sto);
    // A failed image write gives -1, which stands where the caller expects the fax id.
    if (!writeTestTiff(image, pages))
        return -1;
    QVariantHash v;
    // Counts only the integer columns: the conditional evaluates ++i just in the branch it takes.
    int i = 0;
    // Every column gets a value of its own: the n-th integer column of fax 101 gets 10100 + n
    // (10101, 10102, ...), and a text column gets "name-101". A value that lands in the wrong
    // column then shows up in the comparisons.
    for (const QString &column : qdserver::historyColumns())
        v.insert(column, qdserver::isIntegerHistoryColumn(column) ? QVariant(sto * 100 + ++i)
                                                                  : QVariant(QStringLiteral("%1-%2").arg(column).arg(sto)));
    // These inserts come after the loop so that they replace the generic values for the columns
    // the checks depend on: id, owner, state, date, the escaping comment, an empty voice path and
    // the real image.
    v.insert("qdsto", sto);
    v.insert("qduser", owner);
    v.insert("qdstat", stat);
    v.insert("qddate", date);
    v.insert("qdcovcmm", Comment);
    v.insert("qdvoicepath", QString(""));
    v.insert("qdspool", image);
    // The value addFax returns is what every caller collects as the fax's id.
    return f.addFax(QStringLiteral("qdhistory"), v);
}

// The user name doubles as the password. A failed connection or login gives nullptr, which callers
// check with QVERIFY before using the client.
std::unique_ptr<WireClient> login(ServerFixture &f, const QString &user)
{
    auto c = std::make_unique<WireClient>();
    return c->connectTo(f.port()) && c->login(user, user) ? std::move(c) : nullptr;
}

// qdliststart begins a new list. Each id is then pushed in order.
bool listFaxes(WireClient &c, const QList<qint64> &ids)
{
    // The command runs before the `&& ok`, so every push is sent even after an earlier one failed;
    // the result is true only when all of them succeeded.
    bool ok = c.command(QStringLiteral("qdliststart")).ok;
    for (qint64 id : ids)
        ok = c.command(layoutQQ(QStringLiteral("qdlistpush"), {QString::number(id)})).ok && ok;
    return ok;
}

// The faxes of an export file as element -> text, read independently of the server's reader.
QList<QHash<QString, QString>> xmlFaxes(const QString &path)
{
    QList<QHash<QString, QString>> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // The first readNextStartElement steps into the root element. Each following start element at
    // that level is one fax, and its child elements become name -> text pairs.
    QXmlStreamReader r(&file);
    r.readNextStartElement();
    while (r.readNextStartElement()) {
        QHash<QString, QString> fax;
        // readElementText consumes the element up to its end tag. The next call therefore reaches
        // the following child, and it returns false at the fax's closing tag.
        while (r.readNextStartElement())
            fax.insert(r.name().toString(), r.readElementText());
        out << fax;
    }
    // Any parse error gives an empty list instead of the faxes read before the error, so a broken
    // file counts as having no faxes.
    return r.hasError() ? QList<QHash<QString, QString>>() : out;
}

// Every column of a fax as text, from whichever section holds it (empty when none does).
QHash<QString, QString> row(ServerFixture &f, qint64 sto, const QString &table = QStringLiteral("qdhistory"))
{
    QSqlQuery q(f.db());
    // The table name is pasted into the SQL text; only the id is bound.
    q.prepare(QStringLiteral("select * from %1 where qdsto = ?").arg(table));
    q.addBindValue(sto);
    QHash<QString, QString> out;
    // Only the first matching row is read. No row leaves the hash empty, and badImports uses that
    // to tell a fax that is absent.
    if (q.exec() && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out.insert(q.record().fieldName(i), q.value(i).toString());
    return out;
}

QString xmlDest(ServerFixture &f, const QString &name)
{
    // XML exports land in export/xml/<name> under the spool; the import side names the same folder
    // export/<name>.
    return f.spool() + QStringLiteral("/export/xml/") + name;
}

} // namespace

class TestDevserverExport : public QObject {
    Q_OBJECT

private slots:
    void xmlExport();
    void xmlSizeLimit();
    void htmlExport_data();
    void htmlExport();
    void roundTrip();
    void badImports_data();
    void badImports();
    void refusals_data();
    void refusals();
};

void TestDevserverExport::xmlExport()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    // Fax 102 has two pages. Fax 103 is in state "Q", and the export leaves it out with a step
    // line of its own.
    const QList<qint64> ids = {fullFax(f, 101, "mario", "2024-03-05"), fullFax(f, 102, "mario", "2024-03-06", "S", 2),
                               fullFax(f, 103, "mario", "2024-03-07", "Q")};
    auto c = login(f, "mario");
    QVERIFY(c);
    QVERIFY(listFaxes(*c, ids));

    // The quoted destination is followed directly by the size limit in bytes; 1000000 is far above
    // what three faxes need, so they share one file.
    const Progress p = readProgress(*c, QStringLiteral("qdexpxml \"uscita\"1000000"));
    QVERIFY(p.counted);
    // There is one step per listed fax, the skipped one included. The replies are those three
    // steps plus the closing reply.
    QCOMPARE(p.steps, qint64(3));
    QCOMPARE(p.replies, 4);
    QCOMPARE(p.advances, 2);
    QVERIFY(p.last.ok && !p.last.continues);
    // Step 1 belongs to fax 102, whose line is not checked here.
    QCOMPARE(p.stepLines.value(0), QStringLiteral("fax 101: esportato in faxes-0001.xml"));
    QCOMPARE(p.stepLines.value(2), QStringLiteral("fax 103: in lavorazione, non esportato"));
    QCOMPARE(p.last.lines.value(0),
             QStringLiteral("Esportazione XML terminata: 2 fax esportati in 1 file, 1 con problemi"));

    // Every column named as the column, the comment's markup escaped and read back as it was,
    // the image next to the file; the queued fax left out.
    const QString dest = xmlDest(f, "uscita");
    const QByteArray raw = readFile(dest + "/faxes-0001.xml");
    // The raw bytes are searched because xmlFaxes would give back the unescaped text. In XML only
    // <, &, " and > are escaped here; the apostrophe stays literal.
    QVERIFY(raw.contains("<qdcovcmm>Nota &lt;&amp;&quot;'&gt; fine</qdcovcmm>"));
    const auto faxes = xmlFaxes(dest + "/faxes-0001.xml");
    QCOMPARE(faxes.size(), 2);
    for (const auto &fax : faxes) {
        // Each exported fax is compared column by column with its row in the database. The
        // "(missing)" default makes an element that was never written fail, instead of matching an
        // empty stored value.
        const auto stored = row(f, fax.value("qdsto").toLongLong());
        for (const QString &column : qdserver::historyColumns())
            QCOMPARE(fax.value(column, "(missing)"), stored.value(column));
        // The image path is relative to the XML file. The copied image must be byte for byte the
        // spool image.
        QCOMPARE(fax.value("image"), QStringLiteral("images/%1.tif").arg(fax.value("qdsto")));
        QCOMPARE(readFile(dest + '/' + fax.value("image")), readFile(stored.value("qdspool")));
    }
    QCOMPARE(faxes[0].value("qdcovcmm"), Comment);
    QVERIFY(!QFile::exists(dest + "/images/103.tif"));

    // The destination is listed, for export and as an import source; a second export to it
    // takes the next file name.
    const WireReply exportList = c->command(layoutQQ(QStringLiteral("qdexpxmllist"), {"export"}));
    // Destinations are listed as "T <name>" lines. For import the same folder appears as
    // export/uscita, the form qdimpxml accepts in roundTrip.
    QVERIFY(exportList.lines.contains("T uscita"));
    QVERIFY(c->command(layoutQQ(QStringLiteral("qdexpxmllist"), {"import"})).lines.contains("T export/uscita"));
    // listFaxes starts a new list, so this second export holds only fax 101.
    QVERIFY(listFaxes(*c, {101}));
    QVERIFY(readProgress(*c, QStringLiteral("qdexpxml \"uscita\"1000000")).last.ok);
    QCOMPARE(xmlFaxes(dest + "/faxes-0002.xml").size(), 1);
    // entryList counts files only, so the images folder is not among the two.
    QCOMPARE(QDir(dest).entryList(QDir::Files | QDir::Hidden).size(), 2);   // nothing half-written
}

void TestDevserverExport::xmlSizeLimit()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i)
        ids << fullFax(f, 201 + i, "mario", "2024-03-05");
    auto c = login(f, "mario");
    QVERIFY(c);
    QVERIFY(listFaxes(*c, ids));
    // One fax's element is about 1.5 kB: room for two a file under 4000 bytes; a limit of one
    // byte still puts each fax in a file of its own.
    for (const auto &[limit, files] : {std::pair{4000, 3}, std::pair{1, 5}}) {
        // Each limit writes to its own destination, so the files of the two runs never mix.
        const QString name = QStringLiteral("limite%1").arg(limit);
        const Progress p = readProgress(*c, QStringLiteral("qdexpxml \"%1\"%2").arg(name).arg(limit));
        QVERIFY(p.last.ok);
        // Files are sorted by name so that faxes-0001, faxes-0002, ... are read in the order they
        // were written.
        const QStringList written = QDir(xmlDest(f, name)).entryList({"*.xml"}, QDir::Files, QDir::Name);
        QCOMPARE(written.size(), files);
        QList<qint64> seen;
        for (const QString &file : written) {
            // A one-byte limit cannot be met by any file, so the size is checked only for the
            // larger limit.
            if (limit > 1)
                QVERIFY(QFileInfo(xmlDest(f, name) + '/' + file).size() <= limit);
            for (const auto &fax : xmlFaxes(xmlDest(f, name) + '/' + file))
                seen << fax.value("qdsto").toLongLong();
        }
        // Across all the files each fax appears exactly once and in list order: none is lost,
        // repeated or reordered by the split.
        QCOMPARE(seen, ids);
    }
}

void TestDevserverExport::htmlExport_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<QString>("march");       // the folder of the faxes of 2024-03-05
    QTest::addColumn<QString>("december");    // of 2023-12-31
    QTest::addColumn<bool>("pdf");
    // The arguments are template "standard", the new destination "pagine", the folder layout, two
    // index rows a page and "T" for TIF images. With Y/M/D a fax of 2024-03-05 goes to 2024/03/05;
    // with YM, below, it goes to 202403.
    QTest::newRow("Y/M/D, TIF, new destination from a template")
        << layoutQQ("qdexphtmltpl", {"standard", "pagine", "Y/M/D", "2", "T"}) << "pagine" << "2024/03/05"
        << "2023/12/31" << false;
    // No template argument here; "P" asks for PDF images instead of TIF.
    QTest::newRow("YM, PDF") << layoutQQ("qdexphtml", {"mensile", "YM", "2", "P"}) << "mensile" << "202403"
                             << "202312" << true;
}

void TestDevserverExport::htmlExport()
{
    QFETCH(QString, command);
    QFETCH(QString, dest);
    QFETCH(QString, march);
    QFETCH(QString, december);
    QFETCH(bool, pdf);
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    // Faxes 301, 302 and 305 are dated 2024-03-05, and 303 and 304 are dated 2023-12-31. Fax 301
    // has two pages.
    const QList<qint64> ids = {fullFax(f, 301, "mario", "2024-03-05", "S", 2), fullFax(f, 302, "mario", "2024-03-05"),
                               fullFax(f, 303, "mario", "2023-12-31"), fullFax(f, 304, "mario", "2023-12-31"),
                               fullFax(f, 305, "mario", "2024-03-05")};
    auto c = login(f, "mario");
    QVERIFY(c);
    const WireReply lists = c->command("qdexphtmllist");
    // The listing offers the template as the line "M standard".
    QVERIFY(lists.ok && lists.lines.contains("M standard"));
    QVERIFY(listFaxes(*c, ids));

    // Three steps a fax; five faxes at two rows a page make three index pages.
    const Progress p = readProgress(*c, command);
    QVERIFY(p.counted);
    // 5 faxes × 3 steps = 15 steps, plus the closing reply makes 16 replies.
    QCOMPARE(p.steps, qint64(15));
    QCOMPARE(p.replies, 16);
    QVERIFY(p.last.ok && !p.last.continues);
    // A fax's three steps are its data folder, its image with the page count, and its page path
    // relative to the destination.
    QCOMPARE(p.stepLines.mid(0, 3), QStringList({"fax 301: dati in " + march, "fax 301: immagine, 2 pagine",
                                                 "fax 301: pagina " + march + "/301.html"}));
    QCOMPARE(p.last.lines.value(0),
             QStringLiteral("Esportazione HTML terminata: 5 fax esportati, 3 pagine di indice, 0 con problemi"));
    // Once written, the new destination is listed as a "T" line, as XML destinations are.
    QVERIFY(c->command("qdexphtmllist").lines.contains("T " + dest));

    const QString root = f.spool() + "/export/html/" + dest;
    for (qint64 sto : ids) {
        // 303 and 304 are the only faxes of December; all the others fall in March.
        const QString folder = root + '/' + (sto == 303 || sto == 304 ? december : march) + '/';
        const QByteArray page = readFile(folder + QString::number(sto) + ".html");
        // HTML escaping also turns the apostrophe into &#39;. The comment must not appear
        // unescaped anywhere on the page.
        QVERIFY2(page.contains("Nota &lt;&amp;&quot;&#39;&gt; fine"), qPrintable(folder));
        QVERIFY(!page.contains(Comment.toUtf8()));
        const QImage png(folder + QString::number(sto) + "-1.png");
        QVERIFY(!png.isNull());
        QCOMPARE(png.width(), 1728);
        if (pdf)
            QVERIFY(readFile(folder + QString::number(sto) + ".pdf").startsWith("%PDF"));
        else
            QCOMPARE(readFile(folder + QString::number(sto) + ".tif"), readFile(row(f, sto).value("qdspool")));
    }
    // Each page gets its own PNG, so the two-page fax 301 also has a -2.png.
    QVERIFY(QFile::exists(root + '/' + march + "/301-2.png"));
    const QStringList indexes = QDir(root).entryList({"index*.html"}, QDir::Files, QDir::Name);
    // Sorting by name puts index.html last, because '-' comes before '.'.
    QCOMPARE(indexes, QStringList({"index-2.html", "index-3.html", "index.html"}));
    const QByteArray first = readFile(root + "/index.html");
    // The first index page holds two rows. Its links are relative to the destination folder.
    QCOMPARE(first.count("<tr><td><a href="), 2);
    QVERIFY(first.contains("<a href=\"" + march.toUtf8() + "/301.html\">301</a>"));
    QVERIFY(first.contains("Nota &lt;&amp;&quot;&#39;&gt; fine") == false);   // the index shows no comment
    // 5 faxes at 2 a page leave the fifth alone on the third page.
    QCOMPARE(readFile(root + "/index-3.html").count("<tr><td><a href="), 1);
}

void TestDevserverExport::roundTrip()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    QList<qint64> ids;
    QHash<qint64, QHash<QString, QString>> rows;
    QHash<qint64, QByteArray> images;
    for (int i = 0; i < 10; ++i) {
        // Ids run from 5000 to 5009. With m = 1 + i % 9 the date is 2024-0m-1m (i = 0 gives
        // 2024-01-11, and i = 9 gives the same date again). Page counts cycle 1, 2, 3.
        const qint64 sto = fullFax(f, 5000 + i, "mario", QStringLiteral("2024-0%1-1%1").arg(1 + i % 9), "S", 1 + i % 3);
        ids << sto;
        // Row and image are captured before the export, because the deletes below remove both.
        rows[sto] = row(f, sto);
        images[sto] = readFile(rows[sto].value("qdspool"));
    }
    // Only an administrator may import; refusals shows a user being turned away.
    auto admin = login(f, "admin");
    QVERIFY(admin);
    QVERIFY(listFaxes(*admin, ids));
    QVERIFY(readProgress(*admin, QStringLiteral("qdexpxml \"giro\"1000000")).last.ok);
    // Every fax is deleted, so the import writes into an empty qdhistory with no id collisions.
    for (qint64 sto : ids)
        QVERIFY(admin->command(layoutQ(QStringLiteral("delete"), {QString::number(sto)})).ok);
    QCOMPARE(f.value("select count(*) from qdhistory").toInt(), 0);
    const qint64 before = devservertest::counter(*admin);

    // "O" brings the faxes back into qdhistory (badImports uses "A" for qdhistorysto). The source
    // is the export folder under its import name.
    const Progress p = readProgress(*admin, layoutQQ(QStringLiteral("qdimpxml"), {"O", "export/giro"}));
    QCOMPARE(p.steps, qint64(10));
    QCOMPARE(p.stepLines.value(0), QStringLiteral("fax 5000: importato"));
    QCOMPARE(p.last.lines.value(0), QStringLiteral("Importazione terminata: 10 fax importati, 0 con problemi"));
    QVERIFY(devservertest::counter(*admin) > before);
    for (qint64 sto : ids) {
        auto back = row(f, sto);
        // The image is rewritten under fax/ in the spool with a new path. qdspool is therefore
        // compared by content and then removed before the remaining columns are compared as they
        // were stored.
        QVERIFY(back.contains("qdspool"));
        QCOMPARE(readFile(back.value("qdspool")), images[sto]);
        QVERIFY(back.value("qdspool").startsWith(f.spool() + "/fax/"));
        back.remove("qdspool");
        auto was = rows[sto];
        was.remove("qdspool");
        QCOMPARE(back, was);
    }
    // Ids the server hands out from now on stay clear of the imported ones.
    QVERIFY(f.value("select qdvalue from qdsrvstate where qdkey = 'sto'").toLongLong() >= 5009);
}

void TestDevserverExport::badImports_data()
{
    QTest::addColumn<QString>("kind");
    // The expected text must begin one step line and one line of the summary.
    QTest::addColumn<QString>("named");     // in a step reply and in the summary
    QTest::newRow("malformed file") << "malformed" << "file faxes-0002.xml: XML non valido";
    QTest::newRow("missing image") << "image" << "fax 402 (faxes-0001.xml): immagine mancante";
    QTest::newRow("id already present") << "duplicate" << "fax 402 (faxes-0001.xml): identificativo già presente";
}

void TestDevserverExport::badImports()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const QList<qint64> ids = {fullFax(f, 401, "mario", "2024-03-05"), fullFax(f, 402, "mario", "2024-03-05"),
                               fullFax(f, 403, "mario", "2024-03-05")};
    auto admin = login(f, "admin");
    QVERIFY(admin);
    QVERIFY(listFaxes(*admin, ids));
    QVERIFY(readProgress(*admin, QStringLiteral("qdexpxml \"rientro\"1000000")).last.ok);
    // In the duplicate case 402 stays in qdhistory, so importing it finds its id already taken.
    for (qint64 sto : ids)
        if (kind != "duplicate" || sto != 402)
            QVERIFY(admin->command(layoutQ(QStringLiteral("delete"), {QString::number(sto)})).ok);

    // The source is a folder of its own under import/, filled as an administrator would.
    const QString source = f.spool() + "/import/arrivi";
    QVERIFY(QDir().mkpath(source + "/images"));
    // Only the first export file and its images are copied. In the image case 402's image is left
    // out.
    for (const QString &file : {QStringLiteral("faxes-0001.xml"), QStringLiteral("images/401.tif"),
                                QStringLiteral("images/402.tif"), QStringLiteral("images/403.tif")})
        if (kind != "image" || file != "images/402.tif")
            QVERIFY(QFile::copy(xmlDest(f, "rientro") + '/' + file, source + '/' + file));
    // One step per fax of the good file. The malformed case adds one step for the broken file.
    qint64 expectedSteps = 3;
    if (kind == "malformed") {
        QFile bad(source + "/faxes-0002.xml");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The file stops inside the fax element and never closes it or the root, so reading it
        // fails. Its fax 404 must not be imported.
        bad.write("<?xml version=\"1.0\"?>\n<qdmx-fax-export version=\"1\">\n  <fax>\n    <qdsto>404</qdsto>\n");
        ++expectedSteps;
    }

    // "A" imports into the historic section qdhistorysto.
    const Progress p = readProgress(*admin, layoutQQ(QStringLiteral("qdimpxml"), {"A", "arrivi"}));
    QCOMPARE(p.steps, expectedSteps);
    QCOMPARE(p.replies, int(expectedSteps) + 1);
    QVERIFY(p.last.ok);
    auto names = [&](const QStringList &lines) {
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.startsWith(named); });
    };
    QVERIFY2(names(p.stepLines), qPrintable(p.stepLines.join('\n')));
    QVERIFY2(names(p.last.lines), qPrintable(p.last.lines.join('\n')));
    // In the malformed case all three faxes of the good file go in and the broken file is the one
    // problem. Otherwise 402 is the problem and two are imported.
    QCOMPARE(p.last.lines.value(0), QStringLiteral("Importazione terminata: %1 fax importati, 1 con problemi")
                                        .arg(kind == "malformed" ? 3 : 2));
    // The good ones are in the historic section with their images; the bad one left no trace.
    for (qint64 sto : {401, 403})
        QCOMPARE(readFile(row(f, sto, "qdhistorysto").value("qdspool")), readFile(source + QStringLiteral("/images/%1.tif").arg(sto)));
    // 402 reaches qdhistorysto only when its own file and image were fine, which is the malformed
    // case.
    QCOMPARE(row(f, 402, "qdhistorysto").isEmpty(), kind != "malformed");
    // 402 remains in qdhistory only in the duplicate case, where it was never deleted.
    QCOMPARE(row(f, 402, "qdhistory").isEmpty(), kind != "duplicate");
    if (kind == "image")
        QCOMPARE(QDir(f.spool() + "/fax/2024/03").entryList({"402.tif"}, QDir::Files).size(), 0);
}

void TestDevserverExport::refusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    // An empty name gives the prefix with nothing after it.
    const QString badName = QStringLiteral("nome non valido: ");
    QTest::newRow("XML destination with /") << "mario" << "qdexpxml \"a/b\"1000" << badName + "a/b";
    QTest::newRow("XML destination ..") << "mario" << "qdexpxml \"..\"1000" << badName + "..";
    QTest::newRow("empty XML destination") << "mario" << "qdexpxml \"\"1000" << badName;
    QTest::newRow("HTML destination ..") << "mario" << layoutQQ("qdexphtml", {"..", "Y", "20", "T"}) << badName + "..";
    QTest::newRow("template with /") << "mario" << layoutQQ("qdexphtmltpl", {"../html-templates/standard", "x", "Y", "20", "T"})
                                     << badName + "../html-templates/standard";
    QTest::newRow("new HTML destination with /")
        << "mario" << layoutQQ("qdexphtmltpl", {"standard", "../../fax", "Y", "20", "T"}) << badName + "../../fax";
    QTest::newRow("import source ..") << "admin" << layoutQQ("qdimpxml", {"O", "export/.."}) << badName + "export/..";
    QTest::newRow("import source with /") << "admin" << layoutQQ("qdimpxml", {"O", "../export/xml/x"})
                                          << badName + "../export/xml/x";
    // The name is well formed; the refusal comes from the user's rights alone.
    QTest::newRow("import by a user") << "mario" << layoutQQ("qdimpxml", {"O", "export/x"})
                                      << "operazione riservata agli amministratori";
    // Fax 602 belongs to lucia (see refusals), so mario may not put it in his list.
    QTest::newRow("push another user's fax") << "mario" << layoutQQ("qdlistpush", {"602"})
                                             << "operazione non consentita sul fax 602";
    QTest::newRow("push a missing fax") << "mario" << layoutQQ("qdlistpush", {"699"}) << "fax non trovato: 699";
    // The user "ospite" is refused each of these commands with the same line, even pushing 603,
    // which is its own fax.
    for (const QString &command : {QStringLiteral("qdliststart"), layoutQQ("qdlistpush", {"603"}),
                                   QStringLiteral("qdexpxml \"x\"1000"), QStringLiteral("qdexphtmllist")})
        QTest::newRow(qPrintable("may only send: " + command))
            << "ospite" << command << "utente abilitato solo a invio e consultazione";
}

void TestDevserverExport::refusals()
{
    QFETCH(QString, user);
    QFETCH(QString, command);
    QFETCH(QString, reply);
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    fullFax(f, 601, "mario", "2024-03-05");
    fullFax(f, 602, "lucia", "2024-03-05");
    fullFax(f, 603, "ospite", "2024-03-05");
    auto c = login(f, user);
    QVERIFY(c);
    // Only the top-level entries of the spool and of the fixture folder are recorded. They must
    // match afterwards, which shows the refusal created nothing there.
    const QStringList spoolBefore = QDir(f.spool()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList besideBefore = QDir(f.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const WireReply r = c->command(command);
    QVERIFY(!r.ok);
    // A refusal is exactly one line.
    QCOMPARE(r.lines, QStringList{reply});
    QCOMPARE(QDir(f.spool()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), spoolBefore);
    QCOMPARE(QDir(f.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), besideBefore);
    // A refused push adds nothing: the export that follows has no fax.
    if (user != "ospite") {
        const Progress p = readProgress(*c, QStringLiteral("qdexpxml \"dopo\"1000"));
        QVERIFY(p.counted);
        QCOMPARE(p.steps, qint64(0));
    }
}

QTEST_MAIN(TestDevserverExport)
#include "tst_devserver_export.moc"
