// The look of the fax list's cells: the colour, style and pictures chosen from a row's codes,
// the pictures themselves, and what the cell drawing puts on screen.
//
// With QDMX_ICON_SHEET=<file.png> in the environment the suite also writes every picture, large
// and at its real size on both section backgrounds, into that file for a person to look at.

#include "faxcelldelegate.h"
#include "faxicons.h"
#include "faxlistcolumns.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace qdfaxlist;

// Registering FaxRowCodes as a metatype lets it be a QTest data column and be read back with
// QFETCH in the data-driven tests.
Q_DECLARE_METATYPE(qdfaxlist::FaxRowCodes)

class TestFaxCellDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textLook_data();
    void textLook();
    void pictures_data();
    void pictures();
    void everyPictureDraws();
    void pictureSquares();
    void kindCellShowsPicturesOnSectionBackground_data();
    void kindCellShowsPicturesOnSectionBackground();
    void textCellUsesRowColourAndStyle();

private:
    // Paints one cell of a one-row model through FaxCellDelegate into a white image of the given
    // size, so tests can compare its pixels.
    static QImage paintCell(const FaxRowCodes &codes, int column, ListSection section, QSize size,
                            QString text = QString());
};

namespace {

// Builds FaxRowCodes in member order type, kind, remote, handled, voice, state; voice and state
// default to empty, so the text-look rows need only four codes.
FaxRowCodes codes(const char *type, const char *kind, const char *remote, const char *handled,
                  const char *voice = "", const char *state = "")
{
    return {QLatin1String(type), QLatin1String(kind), QLatin1String(remote), QLatin1String(handled),
            QLatin1String(voice), QLatin1String(state)};
}

// Compares only red, green and blue, ignoring alpha; the tolerance absorbs rounding, for example
// (190,192,194) still matches silver (192,192,192) with the default of 2.
bool sameColour(QRgb a, const QColor &b, int tolerance = 2)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

void writeSheet(const QString &path)
{
    // Lays every picture out six to a row for a person to inspect: with 17 names, rows = (17 + 5)
    // / 6 = 3, the sheet is (136 + 12) * 6 + 12 = 900 wide and (136 + 17 + 18 + 36) * 3 + 12 = 633
    // high.
    const QStringList names = faxIconNames();
    const int big = 136, gap = 12, label = 18;
    const int columns = 6;
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet((big + gap) * columns + gap, (big + 17 + label + 3 * gap) * rows + gap, QImage::Format_ARGB32);
    sheet.fill(QColor(250, 250, 250));
    QPainter p(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        const int x = gap + (i % columns) * (big + gap);
        const int y = gap + (i / columns) * (big + 17 + label + 3 * gap);
        // The real 17 x 17 drawing on the silver background, each pixel enlarged.
        QImage actual(17, 17, QImage::Format_ARGB32);
        // The silver fill shows through the picture's transparent parts, as the current section's
        // background would.
        actual.fill(QColor(192, 192, 192));
        QPainter small(&actual);
        drawFaxIcon(&small, QRect(0, 0, 17, 17), names.at(i));
        // The painter on the small image must end before the image is scaled, or the drawing may
        // not be finished in it.
        small.end();
        // Fast transformation scales without smoothing, so each of the 17 x 17 pixels becomes a
        // sharp block.
        p.drawImage(QRect(x, y, big, big), actual.scaled(big, big, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        // Real size on the two section backgrounds.
        drawFaxIcon(&p, QRect(x, y + big + gap / 2, 17, 17), QLatin1String(EmptySilverIcon));
        drawFaxIcon(&p, QRect(x, y + big + gap / 2, 17, 17), names.at(i));
        drawFaxIcon(&p, QRect(x + 24, y + big + gap / 2, 17, 17), QLatin1String(EmptyGrayIcon));
        drawFaxIcon(&p, QRect(x + 24, y + big + gap / 2, 17, 17), names.at(i));
        p.setPen(Qt::black);
        p.drawText(QRect(x, y + big + 17 + gap, big, label), Qt::AlignLeft, names.at(i));
    }
    p.end();
    sheet.save(path);
}

// A grid of sample rows as the list shows them, in both sections, for a person to look at.
void writeGridSample(const QString &path)
{
    // One list row: the shown texts plus the codes the delegate reads to choose colour, style and
    // pictures.
    struct Sample {
        const char *date, *time, *user, *ext;
        FaxRowCodes codes;
    };
    // Eight rows mixing sent and received, remote and voice, seen, unseen and trashed, and several
    // state codes, so the sample covers many looks at once.
    const QList<Sample> samples{
        {"2024-03-01", "09:12:00", "rossi", "ACME Spa", codes("S", "F", "", "T", "", "S")},
        {"2024-03-01", "09:30:10", "rossi", "Bar dell'Angolo", codes("S", "S", "", "T", "", "Q")},
        {"2024-03-01", "10:02:44", "verdi", "Dogana", codes("R", "F", "ROMA", "F", "", "R")},
        {"2024-03-01", "10:15:00", "bianchi", "Elettra", codes("S", "F", "ROMA", "T", "v.wav", "T")},
        {"2024-03-02", "11:00:00", "neri", "Fabbri", codes("S", "M", "", "C", "", "F")},
        {"2024-03-02", "11:40:05", "admin", "Galli", codes("R", "N", "", "F", "v.wav", "L")},
        {"2024-03-02", "12:00:00", "rossi", "ACME Spa", codes("S", "F", "", "T", "", "A")},
        {"2024-03-02", "12:30:00", "verdi", "Caffè Città", codes("S", "F", "", "T", "", "P")},
    };
    // Room for two 620 x 230 grabs stacked, the current section above the historic one.
    QImage sheet(620, 2 * 230, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 0;
    for (ListSection section : {ListSection::Current, ListSection::Historic}) {
        QStandardItemModel model(int(samples.size()), 8);
        model.setHorizontalHeaderLabels({"Data", "Ora", "Proprietario", "Esterno", "Tipo", "Tipo", "", "St"});
        for (int r = 0; r < samples.size(); ++r) {
            const Sample &s = samples.at(r);
            // These are only the display texts; the delegate takes each row's look from the code
            // roles set below on every cell.
            const QStringList texts{s.date, s.time, s.user, QString::fromUtf8(s.ext), s.codes.type, "", s.codes.handled,
                                    s.codes.state};
            for (int c = 0; c < 8; ++c) {
                auto *item = new QStandardItem(texts.at(c));
                // Every cell carries all six codes in its roles, because the delegate paints one
                // cell at a time from that cell's own data.
                item->setData(s.codes.type, TypeRole);
                item->setData(s.codes.kind, KindRole);
                item->setData(s.codes.remote, RemoteRole);
                item->setData(s.codes.handled, HandledRole);
                item->setData(s.codes.voice, VoiceRole);
                item->setData(s.codes.state, StateRole);
                model.setItem(r, c, item);
            }
        }
        QTableView view;
        FaxCellDelegate delegate;
        delegate.setSection(section);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        QPalette palette = view.palette();
        // The view's base colour is the section background, silver for the current section and
        // gray otherwise, matching the backgrounds in the picture sheet.
        palette.setColor(QPalette::Base, section == ListSection::Current ? QColor(192, 192, 192) : QColor(128, 128, 128));
        view.setPalette(palette);
        // The type and handled columns are hidden, keeping only their pictures and colours
        // visible.
        view.setColumnHidden(TypeColumn, true);
        view.setColumnHidden(HandledColumn, true);
        const QList<int> widths{80, 60, 82, 161, 10, 50, 10, 18};
        for (int c = 0; c < 8; ++c)
            view.setColumnWidth(c, widths.at(c));
        view.verticalHeader()->setDefaultSectionSize(18);
        // A selected row shows in the sample how the delegate draws selection.
        view.selectRow(6);
        view.resize(620, 230);
        // Grabbing renders the view into a pixmap without it being shown on screen.
        painter.drawPixmap(0, y, view.grab());
        y += 230;
    }
    painter.end();
    sheet.save(path);
}

} // namespace

void TestFaxCellDelegate::initTestCase()
{
    // The sheets are written only when the variable is set and non-empty; the grid file takes the
    // sheet's name, so "/tmp/icons.png" also gives "/tmp/icons-grid.png".
    const QString sheet = qEnvironmentVariable("QDMX_ICON_SHEET");
    if (!sheet.isEmpty()) {
        writeSheet(sheet);
        writeGridSample(QString(sheet).replace(QLatin1String(".png"), QLatin1String("-grid.png")));
    }
}

void TestFaxCellDelegate::textLook_data()
{
    QTest::addColumn<FaxRowCodes>("row");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // A default QColor is invalid and stands for a row with no colour of its own.
    const QColor plain;
    QTest::newRow("sent fax, seen") << codes("S", "F", "", "T") << SentTextColor << false << false;
    QTest::newRow("sent SMS") << codes("S", "S", "", "T") << SentTextColor << false << false;
    // The remote colour applies only to kind F: the N and M rows below keep the plain sent colour,
    // and a received SMS via remote gets none.
    QTest::newRow("sent fax via remote") << codes("S", "F", "ROMA", "T") << QColor(0, 0, 255) << false << false;
    QTest::newRow("sent N fax via remote keeps sent colour") << codes("S", "N", "ROMA", "T") << SentTextColor << false << false;
    QTest::newRow("sent mail via remote keeps sent colour") << codes("S", "M", "ROMA", "T") << SentTextColor << false << false;
    QTest::newRow("received fax via remote") << codes("R", "F", "ROMA", "T") << QColor(0, 128, 0) << false << false;
    QTest::newRow("received fax, local") << codes("R", "F", "", "T") << plain << false << false;
    QTest::newRow("received SMS via remote") << codes("R", "S", "ROMA", "T") << plain << false << false;
    // Handled "F" marks a row not yet seen and gives bold; "C" marks the trash and gives italic.
    QTest::newRow("received, not seen") << codes("R", "F", "", "F") << plain << true << false;
    QTest::newRow("sent, in the trash") << codes("S", "F", "", "C") << SentTextColor << false << true;
    QTest::newRow("unknown direction") << codes("X", "F", "ROMA", "T") << plain << false << false;
    // Codes match only in upper case, so this row gets neither colour nor style.
    QTest::newRow("lower case codes are not codes") << codes("s", "f", "", "f") << plain << false << false;
}

void TestFaxCellDelegate::textLook()
{
    QFETCH(FaxRowCodes, row);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    // Each of the three parts of the look is checked on its own, so a colour right and a style
    // wrong still fails.
    const FaxTextLook look = faxTextLook(row);
    QCOMPARE(look.color, colour);
    QCOMPARE(look.bold, bold);
    QCOMPARE(look.italic, italic);
}

// A row has three kind squares: the kind picture, the voice picture when a voice file is set, and
// the remote picture when a remote is set; empty strings mean no picture.
void TestFaxCellDelegate::pictures_data()
{
    QTest::addColumn<FaxRowCodes>("row");
    QTest::addColumn<QStringList>("kindPictures");
    QTest::addColumn<QString>("statePicture");

    QTest::newRow("fax F, sent") << codes("S", "F", "", "T", "", "S") << QStringList{"ImgFax", "", ""} << "ImgOK";
    QTest::newRow("fax N, received") << codes("R", "N", "", "T", "", "R") << QStringList{"ImgFax", "", ""} << "ImgOK";
    QTest::newRow("mail, queued") << codes("S", "M", "", "T", "", "Q") << QStringList{"ImgMail", "", ""} << "ImgQueue";
    QTest::newRow("SMS, aborted") << codes("S", "S", "", "T", "", "A") << QStringList{"ImgSMS", "", ""} << "ImgAbort";
    QTest::newRow("voice fax, failed") << codes("S", "F", "", "T", "/v/1.wav", "F")
                                       << QStringList{"ImgFax", "ImgVoice", ""} << "ImgFail";
    QTest::newRow("remote fax, preparing") << codes("R", "F", "ROMA", "T", "", "P")
                                           << QStringList{"ImgFax", "", "imgRemote"} << "ImgRepair";
    QTest::newRow("everything, working") << codes("S", "F", "ROMA", "T", "v.wav", "L")
                                         << QStringList{"ImgFax", "ImgVoice", "imgRemote"} << "ImgLavoro";
    QTest::newRow("unknown kind, transmitting") << codes("S", "X", "", "T", "", "T")
                                                << QStringList{"", "", ""} << "ImgTras";
    // An unknown or empty state gives no state picture, and an unknown or missing kind leaves the
    // first square empty.
    QTest::newRow("no kind, unknown state") << codes("S", "", "", "T", "", "Z") << QStringList{"", "", ""} << "";
    QTest::newRow("empty state") << codes("S", "F", "", "T", "", "") << QStringList{"ImgFax", "", ""} << "";
}

void TestFaxCellDelegate::pictures()
{
    QFETCH(FaxRowCodes, row);
    QFETCH(QStringList, kindPictures);
    QFETCH(QString, statePicture);
    const std::array<QString, 3> kind = faxKindPictures(row);
    QCOMPARE((QStringList{kind[0], kind[1], kind[2]}), kindPictures);
    QCOMPARE(faxStatePicture(row.state), statePicture);
}

// Seventeen pictures, each a valid drawing that covers something; the backgrounds cover the
// whole square in the section's colour; the others leave the background visible at the corners.
void TestFaxCellDelegate::everyPictureDraws()
{
    const QStringList names = faxIconNames();
    // Seventeen names, and the set size proves they are all distinct.
    QCOMPARE(names.size(), 17);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 17);
    const QList<QPair<QString, QColor>> backgrounds{{EmptySilverIcon, QColor(192, 192, 192)},
                                                    {EmptyGrayIcon, QColor(128, 128, 128)},
                                                    {EmptyIcon, QColor(255, 255, 255)}};
    for (const QString &name : names) {
        QVERIFY2(hasFaxIcon(name), qPrintable(name));
        const QPixmap pixmap = faxPixmap(name, QSize(17, 17));
        QCOMPARE(pixmap.size(), QSize(17, 17));
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // A pixel counts as covered when its alpha is above half, 128.
        int covered = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                covered += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        bool isBackground = false;
        for (const auto &bg : backgrounds) {
            if (bg.first != name)
                continue;
            isBackground = true;
            // The three background pictures must cover all 289 pixels, and their centre must be
            // the section's colour within the default tolerance.
            QCOMPARE(covered, 17 * 17);
            QVERIFY2(sameColour(image.pixel(8, 8), bg.second), qPrintable(name));
        }
        if (!isBackground) {
            // Every other picture must cover more than 289 / 8 = 36 pixels and leave the top-left
            // corner mostly transparent, so the background shows around it.
            QVERIFY2(covered > 17 * 17 / 8, qPrintable(name));
            QVERIFY2(qAlpha(image.pixel(0, 0)) < 128, qPrintable(name));
        }
    }
    // An unknown name is not a picture and gives a null pixmap.
    QVERIFY(!hasFaxIcon(QStringLiteral("ImgNone")));
    QVERIFY(faxPixmap(QStringLiteral("ImgNone"), QSize(17, 17)).isNull());
}

void TestFaxCellDelegate::pictureSquares()
{
    // The kind cell is cut into squares as high as the cell: at x = 100 with width 50 they start
    // at 100, 118 and 136, and the last is clipped to 150 - 136 = 14 wide.
    const QRect cell(100, 40, 50, 18);
    QCOMPARE(FaxCellDelegate::pictureSquares(cell, KindPictureColumn),
             (QList<QRect>{QRect(100, 40, 18, 18), QRect(118, 40, 18, 18), QRect(136, 40, 14, 18)}));
    // A state cell is one square covering the whole cell, 18 x 20 here.
    QCOMPARE(FaxCellDelegate::pictureSquares(QRect(0, 0, 18, 20), StateColumn), QList<QRect>{QRect(0, 0, 18, 20)});
    // A kind cell narrower than two squares: nothing is drawn past its right edge.
    for (const QRect &square : FaxCellDelegate::pictureSquares(QRect(0, 0, 30, 18), KindPictureColumn))
        QVERIFY(square.isEmpty() || square.right() < 30);
    // Column 0 has no pictures, so it gets no squares.
    QVERIFY(FaxCellDelegate::pictureSquares(cell, 0).isEmpty());
}

QImage TestFaxCellDelegate::paintCell(const FaxRowCodes &row, int column, ListSection section, QSize size,
                                      QString text)
{
    // Nine columns make every column index used by the tests valid.
    QStandardItemModel model(1, 9);
    const QModelIndex index = model.index(0, column);
    model.setData(index, row.type, TypeRole);
    model.setData(index, row.kind, KindRole);
    model.setData(index, row.remote, RemoteRole);
    model.setData(index, row.handled, HandledRole);
    model.setData(index, row.voice, VoiceRole);
    model.setData(index, row.state, StateRole);
    // Display text is set only when given, so picture cells are painted without text.
    if (!text.isEmpty())
        model.setData(index, text, Qt::DisplayRole);

    FaxCellDelegate delegate;
    delegate.setSection(section);
    // The view supplies the widget, palette, font and style the delegate may read from the option.
    QTableView view;   // gives the drawing its widget and style
    QImage image(size, QImage::Format_ARGB32);
    // The white fill matches the white start of the reference images, so any pixel the delegate
    // does not paint still compares equal.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = QRect(QPoint(0, 0), size);
    // Clearing the selected state keeps the selection highlight from changing the colours being
    // measured.
    option.state &= ~QStyle::State_Selected;
    delegate.paint(&painter, option, index);
    painter.end();
    return image;
}

void TestFaxCellDelegate::kindCellShowsPicturesOnSectionBackground_data()
{
    QTest::addColumn<FaxRowCodes>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("expected");   // picture per square, "" for background only

    QTest::newRow("sent SMS, current") << codes("S", "S", "", "T") << int(KindPictureColumn)
                                       << int(ListSection::Current) << QStringList{"ImgSMS", "", ""};
    QTest::newRow("received remote fax, historic") << codes("R", "F", "ROMA", "T") << int(KindPictureColumn)
                                                   << int(ListSection::Historic)
                                                   << QStringList{"ImgFax", "", "imgRemote"};
    // The initial section, before any list is chosen, still has an empty-cell background of its
    // own.
    QTest::newRow("voice mail, before a section") << codes("S", "M", "", "T", "x.wav") << int(KindPictureColumn)
                                                  << int(ListSection::Initial)
                                                  << QStringList{"ImgMail", "ImgVoice", ""};
    QTest::newRow("queued, current") << codes("S", "F", "", "T", "", "Q") << int(StateColumn)
                                     << int(ListSection::Current) << QStringList{"ImgQueue"};
    // A state code with no picture leaves the square with only the background.
    QTest::newRow("unknown state, historic") << codes("S", "F", "", "T", "", "?") << int(StateColumn)
                                             << int(ListSection::Historic) << QStringList{""};
}

// Each square shows the section's empty-cell background with the row's picture over it, exactly
// as the picture drawn on that background by itself.
void TestFaxCellDelegate::kindCellShowsPicturesOnSectionBackground()
{
    QFETCH(FaxRowCodes, row);
    QFETCH(int, column);
    QFETCH(int, section);
    QFETCH(QStringList, expected);
    const int h = 18;
    // With h = 18 the kind cell is 50 x 18 and gives squares of 18, 18 and 14 pixels; the state
    // cell is one 18 x 18 square.
    const QSize size = column == KindPictureColumn ? QSize(50, h) : QSize(h, h);
    const QImage cell = paintCell(row, column, ListSection(section), size);
    const QList<QRect> squares = FaxCellDelegate::pictureSquares(QRect(QPoint(0, 0), size), column);
    QCOMPARE(squares.size(), expected.size());
    for (qsizetype i = 0; i < squares.size(); ++i) {
        const QRect square = squares.at(i);
        QImage reference(square.size(), QImage::Format_ARGB32);
        reference.fill(Qt::white);
        QPainter p(&reference);
        // The reference is the section's empty-cell background drawn by itself, with the expected
        // picture over it when there is one.
        drawFaxIcon(&p, QRect(QPoint(0, 0), square.size()), emptyCellPicture(ListSection(section)));
        if (!expected.at(i).isEmpty())
            drawFaxIcon(&p, QRect(QPoint(0, 0), square.size()), expected.at(i));
        p.end();
        // The comparison is exact, pixel for pixel, so any shift, scaling or extra drawing inside
        // a square fails.
        QCOMPARE(cell.copy(square), reference);
    }
}

// A text cell of an unseen sent row is written in the sent colour, in bold.
void TestFaxCellDelegate::textCellUsesRowColourAndStyle()
{
    // Wide letters give plenty of ink to count.
    const QString text = QStringLiteral("MMMMMMMM");
    const QImage sent = paintCell(codes("S", "F", "", "F"), DateColumn, ListSection::Current, QSize(120, 20), text);
    int sentPixels = 0;
    for (int y = 0; y < sent.height(); ++y)
        for (int x = 0; x < sent.width(); ++x)
            sentPixels += sameColour(sent.pixel(x, y), SentTextColor, 8) ? 1 : 0;
    // More than ten pixels must be near the sent colour.
    QVERIFY2(sentPixels > 10, "no text in the sent colour");

    const QImage seen = paintCell(codes("S", "F", "", "T"), DateColumn, ListSection::Current, QSize(120, 20), text);
    // Bold is measured as ink: pixels darker than gray 200; the unseen row must ink more than the
    // same row once seen.
    auto inked = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
        return n;
    };
    QVERIFY2(inked(sent) > inked(seen), "a row not seen is not drawn bolder");

    // A local received row has no colour of its own, so no pixel may come near the sent colour.
    const QImage received = paintCell(codes("R", "F", "", "T"), DateColumn, ListSection::Current, QSize(120, 20), text);
    for (int y = 0; y < received.height(); ++y)
        for (int x = 0; x < received.width(); ++x)
            QVERIFY(!sameColour(received.pixel(x, y), SentTextColor, 8));
}

// A full application object is needed because the tests create views and pixmaps.
QTEST_MAIN(TestFaxCellDelegate)
#include "tst_faxcelldelegate.moc"
