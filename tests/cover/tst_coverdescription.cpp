// The cover description without windows: marker sizes, the document the writer makes (comment
// lines, face order, separators, the real TrueType files of fontconfig), reading it back, byte
// for byte on checked-in documents, and the documents that cannot be read.
#include "coverdesign.h"
#include "fontfile.h"
#include "tempfiles.h"
#include "testtiff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>
#include <QXmlStreamReader>

using namespace qdcore;
using qdutil::DeleteTempFiles;
using qdutil::RegisteredTempFiles;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixture(const char *name)
{
    // QDMX_COVER_FIXTURES must be a string literal, since it is pasted before "/" inside
    // QStringLiteral.
    return QStringLiteral(QDMX_COVER_FIXTURES "/") + QLatin1String(name);
}

// The checked-in documents carry a stand-in font file, so they stay small.
QString stubFont(const QString &)
{
    // Every face maps to the same small file, so documents built here can compare byte for byte
    // with the checked-in ones.
    return fixture("stub.ttf");
}

// The children of every root element as "Element: child=text; ...", in order.
QStringList outline(const QByteArray &document)
{
    // Flattens the document one level below the root: an element with children becomes "Name:
    // child=text; ...", an element holding only text keeps its first 40 characters, and child
    // texts longer than 40 become "<length>". On a parse error the list is just the error string,
    // so a comparison shows it.
    QStringList out;
    QXmlStreamReader xml(document);
    // Steps over the root start element so the loop sees its children.
    xml.readNextStartElement();
    while (xml.readNextStartElement()) {
        QString line = xml.name().toString();
        QStringList children;
        // Reads until this element's own end; readElementText consumes each child through its end
        // tag, so a child never stops the loop early.
        while (!xml.isEndElement() || xml.name() != QStringView(line)) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QString child = xml.name().toString();
                const QString text = xml.readElementText();
                // Example: a 5000-character FontFile shows as "FontFile=<5000>".
                children << child + QLatin1Char('=') + (text.size() > 40 ? QStringLiteral("<%1>").arg(text.size()) : text);
            } else if (xml.isCharacters() && !xml.isWhitespace()) {
                children << xml.text().toString().left(40);
            }
        }
        out << line + QStringLiteral(": ") + children.join(QStringLiteral("; "));
    }
    return xml.hasError() ? QStringList{xml.errorString()} : out;
}

// One child's text of every "Variabile" after the template.
QStringList values(const QByteArray &document, const char *child)
{
    // Collects the named child of each real variable line, in document order, skipping the
    // template line whose fields are all "Filler".
    QStringList out;
    for (const QString &line : outline(document)) {
        if (!line.startsWith(QLatin1String("Variabile: ")) || line.contains(QLatin1String("Name=Filler")))
            continue;
        // mid(11) drops "Variabile: "; matching with the equals sign keeps "Font" from matching
        // "FontSize".
        for (const QString &part : line.mid(11).split(QStringLiteral("; ")))
            if (part.startsWith(QLatin1String(child) + QLatin1Char('=')))
                out << part.mid(int(qstrlen(child)) + 1);
    }
    return out;
}

CoverVariable &place(CoverDesign &design, int number, int left, int top, const QString &face = QStringLiteral("DejaVu Sans"))
{
    // Marks the field placed at the given pixel position in the given face, and returns it so a
    // test can change more before resize().
    CoverVariable &v = design.variable(number);
    v.placed = true;
    v.left = left;
    v.top = top;
    v.fontName = face;
    return v;
}

QByteArray tinyPage()
{
    // A 48 by 64 white page with a black bar over rows 4 to 7, columns 4 to 43, stored as a fax
    // page at 204 by 196 dpi; the same bytes on every call, so images can be compared.
    QImage image(48, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 44; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return testtiff::bytes({testtiff::faxPage(image, 204, 196)});
}

} // namespace

class TestCoverDescription : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markerSize_data();
    void markerSize();
    void defaultsAndTable();
    void commentLines();
    void faceOrderWithRealFiles();
    void faceWithoutFile();
    void fontFiles_data();
    void fontFiles();
    void separators_data();
    void separators();
    void loadAndSaveKeepsPositions();
    void checkedInDocuments_data();
    void checkedInDocuments();
    void unreadable_data();
    void unreadable();
    void base64();
};

void TestCoverDescription::init()
{
    // Numbers in the description are written with the default locale's separator, so every test
    // starts from the C locale.
    QLocale::setDefault(QLocale::c());
}

void TestCoverDescription::cleanup()
{
    // Restores the C locale after the tests that change it and deletes registered temporary files,
    // so RegisteredTempFiles starts empty in the next test.
    QLocale::setDefault(QLocale::c());
    DeleteTempFiles();
}

void TestCoverDescription::markerSize_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("interline");
    QTest::addColumn<QSize>("marker");
    // The expected sizes follow width = characters × size / 3 and a line height of 5 + (size − 8)
    // / 2, with the interline added between lines: the defaults give 3 × 10 / 3 = 10 by 6.
    QTest::newRow("defaults") << 3 << 10 << 1 << 0 << QSize(10, 6);
    QTest::newRow("size 12, 20 characters") << 20 << 12 << 1 << 0 << QSize(80, 7);
    // Three lines of 6 and two gaps of 4: 18 + 8 = 26.
    QTest::newRow("three lines, interline 4") << 3 << 10 << 3 << 4 << QSize(10, 26);
    // (7 - 8) / 2 is 0 toward zero, where rounding down would give -1.
    QTest::newRow("size 7 truncates toward zero") << 4 << 7 << 2 << 0 << QSize(9, 10);
    // Size 5: 15 / 3 = 5 wide, 5 + (−3) / 2 = 4 high, truncated toward zero.
    QTest::newRow("size 5") << 3 << 5 << 1 << 0 << QSize(5, 4);
}

void TestCoverDescription::markerSize()
{
    QFETCH(int, characters);
    QFETCH(int, size);
    QFETCH(int, lines);
    QFETCH(int, interline);
    QFETCH(QSize, marker);
    // Starts from the defaults; resize() derives width and height from the four values set.
    CoverVariable v;
    v.characters = characters;
    v.fontSize = size;
    v.lines = lines;
    v.interline = interline;
    v.resize();
    QCOMPARE(QSize(v.width, v.height), marker);
}

void TestCoverDescription::defaultsAndTable()
{
    const CoverDesign design;
    QCOMPARE(design.selected, 0);
    QVERIFY(!design.anyPlaced());
    QStringList names, captions;
    for (int n = 1; n <= CoverVariableCount; ++n) {
        const CoverVariable &v = design.variable(n);
        QVERIFY(!v.placed);
        // The default width 10 and height 6 are the marker size of the default characters, size
        // and lines.
        QCOMPARE(QList<int>({v.lines, v.interline, v.characters, v.left, v.top, v.width, v.height, v.fontSize}),
                 QList<int>({1, 0, 3, 16, 16, 10, 6, 10}));
        QCOMPARE(v.fontName, QStringLiteral("Arial"));
        QVERIFY(!v.bold && !v.italic && !v.underline);
        names << v.name;
        captions << v.caption;
    }
    // Names come in field-number order, 1 to CoverVariableCount.
    QCOMPARE(names, (QStringList{"Object", "Dest", "Branch", "From", "FromBranch", "Time", "Pages", "Comment", "Type",
                                 "Ext", "FaxNum"}));
    QStringList buttons;
    // The buttons follow CoverButtonOrder, which is not field-number order.
    for (const int n : CoverButtonOrder)
        buttons << QString::fromUtf8(CoverVariableOf(n).button);
    QCOMPARE(buttons, (QStringList{"Destinatario", "Oggetto", "Identificativo fax", "Alla C.A.", "Reparto", "Mittente",
                                   "Reparto mitt.", "Data e ora", "Pagine", "Commento", "Verso"}));
}

// Three comment lines, interline 4, at top 100 in size 10: a 26-pixel marker of 6-pixel lines,
// each line's element at the bottom of its line.
void TestCoverDescription::commentLines()
{
    CoverDesign design;
    // Left 77 is written as PosX 0.2 below.
    CoverVariable &comment = place(design, CommentVariable, 77, 100);
    comment.lines = 3;
    comment.interline = 4;
    comment.characters = 30;
    comment.resize();
    QCOMPARE(comment.height, 26);
    QByteArray document;
    QString error;
    // stubFont keeps the embedded file small and independent of the installed fonts.
    QVERIFY2(BuildCoverDescription(design, tinyPage(), document, &error, stubFont), qPrintable(error));
    // The template entries come before the real ones.
    QCOMPARE(outline(document).mid(2, 3),
             (QStringList{"Font: FontName=Filler; FontFile=Filler", "Font: FontName=DejaVu Sans; FontFile=c3RhbmQtaW4gZm9yIGEgVHJ1ZVR5cGUgZmlsZQo=",
                          "Variabile: Name=Filler; Font=Filler; FontSize=Filler; Length=Filler; PosX=Filler; "
                          "PosY=Filler; Bold=Filler; Italic=Filler; Underline=Filler"}));
    // One field of three lines becomes three elements numbered from 1, each with the field's
    // interline and length.
    QCOMPARE(values(document, "Name"), (QStringList{"Comment1", "Comment2", "Comment3"}));
    QCOMPARE(values(document, "Inter"), (QStringList{"4", "4", "4"}));
    QCOMPARE(values(document, "Length"), (QStringList{"30", "30", "30"}));
    const QStringList posY = values(document, "PosY");
    // Line k's element sits at its line's bottom, top + k × 6 + (k − 1) × 4: 106, 116 and 126,
    // each divided by 521.
    const double expected[] = {(100 + 6) / 521.0, (100 + 2 * 6 + 4) / 521.0, (100 + 3 * 6 + 8) / 521.0};
    QCOMPARE(posY.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(qAbs(posY[i].toDouble() - expected[i]) < 1e-14, qPrintable(posY[i]));
        QVERIFY2(posY[i].size() <= 17, qPrintable(posY[i]));   // "0." and 15 digits at most
    }
    QCOMPARE(values(document, "PosX"), QStringList(3, QStringLiteral("0.2")));

    // Read back: one field of three lines at the same place.
    CoverDesign back;
    QByteArray image;
    // Reading groups the numbered elements into one field again and recovers the top from the
    // first line's bottom.
    QVERIFY2(ReadCoverDescription(document, back, image, &error), qPrintable(error));
    const CoverVariable &v = back.variable(CommentVariable);
    QCOMPARE(QList<int>({v.lines, v.interline, v.left, v.top, v.height}), QList<int>({3, 4, 77, 100, 26}));
    // The background image comes back as the same bytes.
    QCOMPARE(image, tinyPage());

    // A single line has no interline in the document.
    comment.lines = 1;
    comment.resize();
    QVERIFY2(BuildCoverDescription(design, tinyPage(), document, &error, stubFont), qPrintable(error));
    QCOMPARE(values(document, "Name"), QStringList{"Comment1"});
    // "Inter" is written as "0" rather than left out.
    QCOMPARE(values(document, "Inter"), QStringList{"0"});
}

// Faces in the order of first use by field number, each once, with the file fontconfig names.
void TestCoverDescription::faceOrderWithRealFiles()
{
    const QString sans = GetFontFile(QStringLiteral("DejaVu Sans"));
    const QString serif = GetFontFile(QStringLiteral("DejaVu Serif"));
    // Skipping keeps the test from depending on installed fonts.
    if (sans.isEmpty() || serif.isEmpty())
        QSKIP("the DejaVu faces are not installed");
    CoverDesign design;
    place(design, 10, 20, 300, QStringLiteral("DejaVu Serif"));   // placed first, numbered last
    place(design, 1, 20, 100);
    place(design, 2, 20, 200);
    QByteArray document;
    QString error;
    // No font lookup is passed, so the faces are resolved to their real files.
    QVERIFY2(BuildCoverDescription(design, tinyPage(), document, &error), qPrintable(error));
    QStringList fonts;
    for (const QString &line : outline(document))
        if (line.startsWith(QLatin1String("Font: ")))
            fonts << line.section(QStringLiteral("; "), 0, 0).mid(15);
    // Field 1 comes first by number, so DejaVu Sans precedes DejaVu Serif although field 10 was
    // placed earlier.
    QCOMPARE(fonts, (QStringList{"Filler", "DejaVu Sans", "DejaVu Serif"}));
    QCOMPARE(values(document, "Name"), (QStringList{"Object", "Dest", "Ext"}));
    QCOMPARE(values(document, "Font"), (QStringList{"DejaVu Sans", "DejaVu Sans", "DejaVu Serif"}));
    // The files themselves, unbroken.
    QVERIFY(document.contains("<FontFile>" + contents(sans).toBase64() + "</FontFile>"));
    QVERIFY(document.contains("<FontFile>" + contents(serif).toBase64() + "</FontFile>"));
    // The prolog declares ISO-8859-1 and the root follows on the next line.
    QVERIFY(document.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<FAXcover>"));
    QCOMPARE(outline(document).first(), QStringLiteral("ImgType: TIF"));
    // The image entry holds the page's base64, of which outline keeps the first 40 characters.
    QCOMPARE(outline(document).at(1), QStringLiteral("Img: ") + QString::fromLatin1(tinyPage().toBase64().left(40)));
}

// A face without a TrueType file: no description, the reason names it, no file is left.
void TestCoverDescription::faceWithoutFile()
{
    // The process id in the name keeps concurrent runs apart; this file is not registered, so it
    // is removed by hand at the end.
    const QString background = QDir::temp().filePath(QStringLiteral("qdmx-tst-cover-%1.tif").arg(QCoreApplication::applicationPid()));
    QFile page(background);
    QVERIFY(page.open(QIODevice::WriteOnly) && page.write(tinyPage()) > 0);
    page.close();
    CoverDesign design;
    place(design, 1, 20, 100);
    place(design, 2, 20, 200, QStringLiteral("Carattere Che Non Esiste"));
    QString path, error;
    // The lookup fails for the second face: no file name is returned and no temporary file is left
    // registered.
    QVERIFY(!WriteCoverDescription(design, background, path, &error));
    QCOMPARE(error, QStringLiteral("File del carattere \"Carattere Che Non Esiste\" non trovato"));
    QVERIFY(path.isEmpty());
    QCOMPARE(RegisteredTempFiles(), QStringList());
    // With faces that exist: a registered "xml...xml" file.
    design.variable(2).fontName = QStringLiteral("DejaVu Sans");
    if (GetFontFile(QStringLiteral("DejaVu Sans")).isEmpty())
        QSKIP("DejaVu Sans is not installed");
    QVERIFY2(WriteCoverDescription(design, background, path, &error), qPrintable(error));
    // On success the description is the only registered temporary file, named "xml...xml".
    QCOMPARE(RegisteredTempFiles(), QStringList{path});
    QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1String("xml")) && path.endsWith(QLatin1String(".xml")));
    QVERIFY(contents(path).contains("<Name>Dest</Name>"));
    QFile::remove(background);
}

void TestCoverDescription::fontFiles_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("file");   // file name; "" none
    QTest::newRow("regular style of the family") << "DejaVu Sans" << "DejaVuSans.ttf";
    QTest::newRow("another family") << "DejaVu Serif" << "DejaVuSerif.ttf";
    // The family name must match in letter case, so a lowercase name finds nothing.
    QTest::newRow("letter case differs") << "dejavu sans" << "";
    QTest::newRow("not installed: no substitute") << "Carattere Che Non Esiste" << "";
    // A face without a TrueType file yields no file name at all.
    QTest::newRow("no TrueType file") << "Nimbus Roman" << "";
    QTest::newRow("empty") << "" << "";
}

void TestCoverDescription::fontFiles()
{
    QFETCH(QString, face);
    QFETCH(QString, file);
    // Rows that expect a DejaVu file are skipped when that file is absent from the usual path;
    // rows expecting none always run.
    if (!file.isEmpty() && QStringLiteral("DejaVu Sans DejaVu Serif").contains(face)
        && !QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file))
        QSKIP("the DejaVu faces are not installed");
    // An empty result has an empty file name, which matches the "" rows.
    QCOMPARE(QFileInfo(GetFontFile(face)).fileName(), file);
}

void TestCoverDescription::separators_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("posX");
    QTest::newRow("Italian: comma") << QLocale(QLocale::Italian, QLocale::Italy) << "0,2";
    QTest::newRow("English: point") << QLocale(QLocale::English, QLocale::UnitedStates) << "0.2";
}

void TestCoverDescription::separators()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, posX);
    // The row's locale is the default while the description is written.
    QLocale::setDefault(locale);
    CoverDesign design;
    place(design, 6, 77, 301);
    QByteArray document;
    QString error;
    QVERIFY2(BuildCoverDescription(design, tinyPage(), document, &error, stubFont), qPrintable(error));
    QCOMPARE(values(document, "PosX"), QStringList{posX});
    // Field 6 at top 301 is one line at size 10, so its element sits at 307, written with 15
    // significant digits and the row's separator.
    QCOMPARE(values(document, "PosY"), QStringList{QString::number(307 / 521.0, 'g', 15).replace(QLatin1Char('.'), posX.at(1))});
    // Either separator reads back under any locale.
    QLocale::setDefault(QLocale::c());
    CoverDesign back;
    QByteArray image;
    QVERIFY2(ReadCoverDescription(document, back, image, &error), qPrintable(error));
    QCOMPARE(QPoint(back.variable(6).left, back.variable(6).top), QPoint(77, 301));
}

// A description read and written again without changes: the single-line fields where they were
// (left and top back by rounding), the template entries skipped, the first field selected.
void TestCoverDescription::loadAndSaveKeepsPositions()
{
    CoverDesign design;
    struct Spot { int number, left, top, size, characters; };
    // Sizes from 9 to 36 and a field at the page corner check that rounding gives back each left
    // and top.
    const Spot spots[] = {{2, 0, 0, 10, 3}, {4, 383, 514, 11, 3}, {6, 123, 257, 12, 20}, {7, 1, 2, 36, 4}, {11, 199, 311, 9, 17}};
    for (const Spot &s : spots) {
        CoverVariable &v = place(design, s.number, s.left, s.top);
        v.fontSize = s.size;
        v.characters = s.characters;
        // Each style is set on a different field, so a mix-up between them shows.
        v.bold = s.number == 4;
        v.italic = s.number == 6;
        v.underline = s.number == 7;
        v.resize();
    }
    // A face name beyond Latin-1 goes through the ISO-8859-1 document as character references.
    design.variable(11).fontName = QStringLiteral("Caratterè Ωmega & <Co>");
    QByteArray document, image, again;
    QString error;
    QVERIFY2(BuildCoverDescription(design, tinyPage(), document, &error, stubFont), qPrintable(error));
    // "è" stays one Latin-1 byte, "Ω" becomes a character reference, and the markup characters are
    // escaped.
    QVERIFY(document.contains("<Font>Caratter\xe8 &#937;mega &amp; &lt;Co&gt;</Font>"));
    CoverDesign back;
    QVERIFY2(ReadCoverDescription(document, back, image, &error), qPrintable(error));
    // The first placed field, 2, is selected after reading.
    QCOMPARE(back.selected, 2);
    for (int n = 1; n <= CoverVariableCount; ++n) {
        const CoverVariable &a = design.variable(n), &b = back.variable(n);
        QCOMPARE(b.placed, a.placed);
        if (!a.placed)
            continue;
        QCOMPARE(QList<int>({b.left, b.top, b.width, b.height, b.fontSize, b.characters}),
                 QList<int>({a.left, a.top, a.width, a.height, a.fontSize, a.characters}));
        QCOMPARE(QList<bool>({b.bold, b.italic, b.underline}), QList<bool>({a.bold, a.italic, a.underline}));
        QCOMPARE(b.fontName, a.fontName);
    }
    // Building from what was read must reproduce the first document exactly.
    QVERIFY2(BuildCoverDescription(back, image, again, &error, stubFont), qPrintable(error));
    QCOMPARE(again, document);
}

void TestCoverDescription::checkedInDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("fields");   // name left,top lines; in number order
    QTest::newRow("Italian settings, comment and styles")
        << "cover-comma.xml" << QLocale(QLocale::Italian, QLocale::Italy)
        << QStringList{"Oggetto 40,60 1", "Commento 40,120 3", "Destinatario 40,20 1"};
    QTest::newRow("English settings, every field")
        << "cover-point.xml" << QLocale(QLocale::English, QLocale::UnitedStates)
        << QStringList{"Oggetto 10,10 1",  "Alla C.A. 10,40 1",    "Reparto 10,70 1",       "Mittente 10,100 1",
                       "Reparto mitt. 10,130 1", "Data e ora 10,160 1", "Pagine 10,190 1", "Commento 10,220 2",
                       "Verso 10,280 1",   "Destinatario 10,310 1", "Identificativo fax 10,340 1"};
}

void TestCoverDescription::checkedInDocuments()
{
    QFETCH(QString, file);
    QFETCH(QLocale, locale);
    QFETCH(QStringList, fields);
    // Written under the same locale as the fixture, so the separators in the rewritten document
    // match its own.
    QLocale::setDefault(locale);
    const QString path = fixture(file.toLatin1().constData());
    CoverDesign design;
    QString image, error, written;
    // The image is extracted to a registered temporary "img...tif" file, the only one registered.
    QVERIFY2(LoadCoverDescription(path, design, image, &error), qPrintable(error));
    QVERIFY(QFileInfo(image).fileName().startsWith(QLatin1String("img")) && image.endsWith(QLatin1String(".tif")));
    QCOMPARE(RegisteredTempFiles(), QStringList{image});
    QCOMPARE(testtiff::pageCount(image), 1);
    QStringList placed;
    for (const CoverVariable &v : design.variables)
        if (v.placed)
            placed << QStringLiteral("%1 %2,%3 %4").arg(v.caption).arg(v.left).arg(v.top).arg(v.lines);
    QCOMPARE(placed, fields);
    // stubFont gives the same font bytes the fixtures carry, so the rewritten file can equal the
    // fixture byte for byte.
    QVERIFY2(WriteCoverDescription(design, image, written, &error, stubFont), qPrintable(error));
    QCOMPARE(contents(written), contents(path));
}

void TestCoverDescription::unreadable_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("reason");
    const QByteArray good = contents(fixture("cover-comma.xml"));
    const QByteArray img = "<FAXcover><ImgType>TIF</ImgType><Img>";
    // Cut ten bytes before the image's end tag, inside the base64 text; every truncation gives the
    // same reason.
    QTest::newRow("cut in the image") << good.left(good.indexOf("</Img>") - 10) << "XML incompleto o non valido";
    QTest::newRow("cut in a field") << good.left(good.lastIndexOf("<PosY>")) << "XML incompleto o non valido";
    QTest::newRow("without the root's end") << good.left(good.indexOf("</FAXcover>")) << "XML incompleto o non valido";
    QTest::newRow("empty") << QByteArray() << "XML incompleto o non valido";
    QTest::newRow("not a cover") << QByteArray("<html><body/></html>") << "il documento non è una descrizione di copertina";
    QTest::newRow("no image") << QByteArray("<FAXcover><ImgType>TIF</ImgType></FAXcover>") << "manca l'immagine (Img)";
    // Padding in the middle, then more characters.
    QTest::newRow("padding inside the base64")
        << img + "SUkqAA==SUkq</Img></FAXcover>" << "l'immagine (Img) non è codificata correttamente in base64";
    // Seven characters cannot form whole base64 groups.
    QTest::newRow("base64 of odd length") << img + "SUkqAAA</Img></FAXcover>"
                                          << "l'immagine (Img) non è codificata correttamente in base64";
    // Valid base64 whose bytes are not a TIFF file.
    QTest::newRow("base64 of something else") << img + QByteArray("GIF89a").toBase64() + "</Img></FAXcover>"
                                              << "l'immagine (Img) non è un file TIFF";
    QByteArray badPosition = good;
    // Replaces the first character of the Object variable's PosX value with "x"; 6 is the length
    // of "<PosX>".
    badPosition.replace(badPosition.indexOf("<PosX>", badPosition.indexOf("<Name>Object")) + 6, 1, "x");
    QTest::newRow("position not a number") << badPosition << "valore non valido nella variabile Object: PosX";
}

void TestCoverDescription::unreadable()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, reason);
    CoverDesign design;
    QByteArray image;
    QString error;
    QVERIFY(!ReadCoverDescription(document, design, image, &error));
    // The reason follows a common prefix; startsWith allows more text after it.
    QVERIFY2(error.startsWith(QStringLiteral("Descrizione della copertina non leggibile: ") + reason), qPrintable(error));
}

void TestCoverDescription::base64()
{
    // 40000 bytes from a fixed pattern, filled in the loop below.
    QByteArray data(40000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7919) >> 3);
    // Blocks of the source joined without breaks: the standard encoding of the whole.
    const QByteArray text = EncodeCoverBase64(data);
    // Compared with Qt's own encoding of the whole array.
    QCOMPARE(text, data.toBase64());
    QByteArray back;
    QVERIFY(DecodeCoverBase64(text, back));
    QCOMPARE(back, data);
    // Line breaks and blanks between the characters are skipped.
    QByteArray broken;
    // Lines of 76 characters, each followed by CR, LF and a blank.
    for (qsizetype at = 0; at < text.size(); at += 76)
        broken += text.mid(at, 76) + "\r\n ";
    QVERIFY(DecodeCoverBase64(broken, back));
    QCOMPARE(back, data);
    QVERIFY(DecodeCoverBase64("QQ==", back) && back == "A");
    // Incomplete or excess padding is rejected.
    QVERIFY(!DecodeCoverBase64("QQ=", back));
    QVERIFY(!DecodeCoverBase64("Q===", back));
}

QTEST_GUILESS_MAIN(TestCoverDescription)
#include "tst_coverdescription.moc"
