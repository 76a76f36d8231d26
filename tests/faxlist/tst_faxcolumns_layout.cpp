// The column block of the user's settings: reading the grid from it, adding and removing
// optional columns, writing the widths back; and the fixed columns and menu captions.

#include "faxcolumnlayout.h"
#include "faxcolumns.h"
#include "faxlistcolumns.h"

#include <QTest>

using namespace qdfaxlist;

using Widths = std::array<int, SizedFixedColumns>;
// Registering the array type lets QVariant hold it, which QTest::addColumn and QFETCH need for the
// "fixed" column.
Q_DECLARE_METATYPE(Widths)
Q_DECLARE_METATYPE(QList<qdfaxlist::ExtraColumnEntry>)

class TestFaxColumnLayout : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void widthFromFourthCharacter_data();
    void widthFromFourthCharacter();
    void addColumn();
    void addToSettingsWithoutBlock();
    void remove_data();
    void remove();
    void writeWidthsRoundTrip();
    void writeKeepsOtherLines();
    void fixedColumnsAndCaptions();
};

namespace {

// A whole settings file fits in one literal this way: each '|'-separated piece becomes one line,
// in order.
QStringList lines(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

} // namespace

void TestFaxColumnLayout::read_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<Widths>("fixed");
    QTest::addColumn<QList<ExtraColumnEntry>>("extras");

    // The optional columns the default block yields. Both the first two rows expect them, so
    // settings with no block read exactly as the default block.
    const QList<ExtraColumnEntry> defaults{{8, 150}, {1, 80}, {2, 80}, {0, 40}, {3, 40}};
    QTest::newRow("default block") << defaultColumnBlock() << Widths{70, 60, 70, 160} << defaults;
    QTest::newRow("no block: the default") << lines("##REFR000180000|##FFI1T") << Widths{70, 60, 70, 160} << defaults;
    QTest::newRow("block after other lines")
        << lines("##REFR000180000|##CL|B0-71|B1-61|B2-90|B3-200|13-160|10-45|##CL|##FFI1G")
        << Widths{71, 61, 90, 200} << QList<ExtraColumnEntry>{{13, 160}, {10, 45}};
    // Without saved "B" lines the fixed widths are 70, 60, 82, 161. These differ from the default
    // block's 70, 60, 70, 160, so the two sources of defaults cannot be mistaken for each other.
    QTest::newRow("no B lines: widths before any saved value")
        << lines("##CL|05-200|##CL") << Widths{70, 60, 82, 161} << QList<ExtraColumnEntry>{{5, 200}};
    QTest::newRow("B lines in any order, B4 and junk ignored")
        << lines("##CL|B3-99|B4-10|B1-33|Bx-5|?\?-12|x|07-|##CL")
        << Widths{70, 33, 82, 99} << QList<ExtraColumnEntry>{{7, 100}};
    // "B3- 120 " still reads 120, blanks and all. The negative, empty and non-numeric widths fall
    // back: B0 to 70, B1 to 60, B2 to 82, kind 17 to 40, kind 16 to 100.
    QTest::newRow("bad widths fall back to defaults")
        << lines("##CL|B0-abc|B1--5|B2-|B3- 120 |17-zz|16-1e3|##CL")
        << Widths{70, 60, 82, 120} << QList<ExtraColumnEntry>{{17, 40}, {16, 100}};
    // Only the two-digit "04" line counts. "18" and "99" are not kinds, and the one-digit "8" is
    // not a column line.
    QTest::newRow("unknown kinds are no columns")
        << lines("##CL|B0-70|B1-60|B2-70|B3-160|18-50|99-50|8-150|04-120|##CL")
        << Widths{70, 60, 70, 160} << QList<ExtraColumnEntry>{{4, 120}};
    // Lines before the first marker are outside the block. Without a closing marker, "##FION"
    // falls inside it but adds no column.
    QTest::newRow("no closing marker: to the end")
        << lines("##FFI1T|##CL|B0-70|B1-60|B2-70|B3-160|12-100|##FION")
        << Widths{70, 60, 70, 160} << QList<ExtraColumnEntry>{{12, 100}};
    // Only the first block is read: its 10s stand, and the second block's B0 and kind 5 are never
    // used.
    QTest::newRow("second block ignored")
        << lines("##CL|B0-10|B1-10|B2-10|B3-10|##CL|##CL|B0-99|05-50|##CL")
        << Widths{10, 10, 10, 10} << QList<ExtraColumnEntry>{};
}

void TestFaxColumnLayout::read()
{
    QFETCH(QStringList, config);
    QFETCH(Widths, fixed);
    QFETCH(QList<ExtraColumnEntry>, extras);
    const ColumnLayout layout = readColumnLayout(config);
    QCOMPARE(layout.fixedWidths, fixed);
    QCOMPARE(layout.extras, extras);
}

void TestFaxColumnLayout::widthFromFourthCharacter_data()
{
    QTest::addColumn<QString>("line");
    // value_or(-1) makes a parsed -1 and "no width" look the same, so the "negative" row holds
    // either way.
    QTest::addColumn<int>("width");   // -1: not a width
    QTest::newRow("B line") << "B0-70" << 70;
    QTest::newRow("kind line") << "08-150" << 150;
    QTest::newRow("leading blanks") << "03-  40" << 40;
    // The width starts at the fourth character, so the third is not checked to be '-'.
    QTest::newRow("third character ignored") << "03x41" << 41;
    QTest::newRow("zero") << "03-0" << 0;
    QTest::newRow("negative") << "03--1" << -1;
    QTest::newRow("empty") << "03-" << -1;
    QTest::newRow("short") << "03" << -1;
    QTest::newRow("text") << "03-4O" << -1;
}

void TestFaxColumnLayout::widthFromFourthCharacter()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    QCOMPARE(columnLineWidth(line).value_or(-1), width);
}

// A new column goes before the closing marker with its default width, once only.
void TestFaxColumnLayout::addColumn()
{
    // New lines go before the closing marker in call order, each with its kind's default width: 13
    // gets 160 and 10 gets 40.
    QStringList config = lines("##PRID120|##CL|B0-70|B1-60|B2-70|B3-160|08-150|##CL|##TEND03");
    QVERIFY(addExtraColumnLine(config, 13));
    QVERIFY(addExtraColumnLine(config, 10));
    QCOMPARE(config, lines("##PRID120|##CL|B0-70|B1-60|B2-70|B3-160|08-150|13-160|10-40|##CL|##TEND03"));
    // Kept so the failed adds below can be shown to leave every line untouched.
    const QStringList before = config;
    // Each call is refused: kind 13 was just added, kind 8 was already in the block, 18 is not a
    // kind and -1 is negative.
    QVERIFY(!addExtraColumnLine(config, 13));
    QVERIFY(!addExtraColumnLine(config, 8));
    QVERIFY(!addExtraColumnLine(config, 18));
    QVERIFY(!addExtraColumnLine(config, -1));
    QCOMPARE(config, before);

    // Without a closing marker the block is closed after the new line.
    QStringList open = lines("##CL|B0-70|B1-60|B2-70|B3-160");
    // Kind 0 is written zero-padded as "00", with its default width 40.
    QVERIFY(addExtraColumnLine(open, 0));
    QCOMPARE(open, lines("##CL|B0-70|B1-60|B2-70|B3-160|00-40|##CL"));
}

// Settings without a block read as the default block; a change writes that block out first, so
// the columns shown and the lines stay one to one.
void TestFaxColumnLayout::addToSettingsWithoutBlock()
{
    QStringList config = lines("##REFR000180000");
    QVERIFY(addExtraColumnLine(config, 16));
    // The default block has 11 lines, so mid(0, 10) is all of it but its closing marker. The new
    // line goes there and the marker follows it.
    QCOMPARE(config, (QStringList{"##REFR000180000"} + defaultColumnBlock().mid(0, 10) + QStringList{"16-100", "##CL"}));

    QStringList none = lines("##REFR000180000");
    // Removing does not write out the default block: with no block nothing changes and no
    // positions come back.
    QCOMPARE(removeExtraColumnLines(none, 1), QList<int>{});   // nothing to remove without a block
    QCOMPARE(none, lines("##REFR000180000"));
}

void TestFaxColumnLayout::remove_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("after");

    // Kind 2 is the third optional column of the default block (8, 1, 2, 0, 3), so its position is
    // 2.
    QTest::newRow("middle column of the default block")
        << defaultColumnBlock() << 2 << QList<int>{2}
        << lines("##CL|B0-70|B1-60|B2-70|B3-160|08-150|01-80|00-40|03-40|##CL");
    QTest::newRow("block not at the first line")
        << lines("##REFR000180000|##FFI1T|##CL|B0-70|B1-60|B2-70|B3-160|08-150|01-80|03-40|##CL|##FION")
        << 3 << QList<int>{2}
        << lines("##REFR000180000|##FFI1T|##CL|B0-70|B1-60|B2-70|B3-160|08-150|01-80|##CL|##FION");
    // The second "08" is reported at 1, not 3, because once the first is removed the columns read
    // 01, 08, 02.
    QTest::newRow("twice: each at its position when removed")
        << lines("##CL|B0-70|08-150|01-80|08-90|02-80|##CL") << 8 << QList<int>{0, 1}
        << lines("##CL|B0-70|01-80|02-80|##CL");
    // "zz" and "99-1" are skipped in the count, so "03-40" sits at position 1 behind "01-80".
    QTest::newRow("junk lines are not columns")
        << lines("##CL|B0-70|B1-60|B2-70|B3-160|zz|01-80|99-1|03-40|##CL") << 3 << QList<int>{1}
        << lines("##CL|B0-70|B1-60|B2-70|B3-160|zz|01-80|99-1|##CL");
    QTest::newRow("not shown") << defaultColumnBlock() << 12 << QList<int>{} << defaultColumnBlock();
    // Removal stops at the closing marker, so the "01-80" after it stays.
    QTest::newRow("same kind after the block untouched")
        << lines("##CL|B0-70|01-80|##CL|01-80") << 1 << QList<int>{0} << lines("##CL|B0-70|##CL|01-80");
}

void TestFaxColumnLayout::remove()
{
    QFETCH(QStringList, config);
    QFETCH(int, kind);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, after);

    // The removed positions, applied in order to the grid's optional columns, leave the columns
    // the block now describes.
    QList<ExtraColumnEntry> grid = readColumnLayout(config).extras;
    QCOMPARE(removeExtraColumnLines(config, kind), positions);
    QCOMPARE(config, after);
    for (int position : positions)
        grid.removeAt(position);
    QCOMPARE(grid, readColumnLayout(config).extras);
}

// Widths written at close come back at the next start; newly added columns start at their
// default width.
void TestFaxColumnLayout::writeWidthsRoundTrip()
{
    QStringList config = lines("##REFR000180000|##CL|B0-70|B1-60|B2-70|B3-160|08-150|01-80|##CL|##FFI2S");
    // Optional-column widths are matched to the block's optional lines in order: 180 goes to kind
    // 8 and 66 to kind 1.
    writeColumnWidths(config, Widths{75, 55, 90, 210}, {180, 66});
    QCOMPARE(config, lines("##REFR000180000|##CL|B0-75|B1-55|B2-90|B3-210|08-180|01-66|##CL|##FFI2S"));
    // Added after the write, kind 5 starts at its default 200 while the written widths stay.
    QVERIFY(addExtraColumnLine(config, 5));
    const ColumnLayout layout = readColumnLayout(config);
    QCOMPARE(layout.fixedWidths, (Widths{75, 55, 90, 210}));
    QCOMPARE(layout.extras, (QList<ExtraColumnEntry>{{8, 180}, {1, 66}, {5, 200}}));

    // Fewer widths than columns: the rest keep theirs; more: ignored.
    writeColumnWidths(config, Widths{1, 2, 3, 4}, {7});
    QCOMPARE(readColumnLayout(config).extras, (QList<ExtraColumnEntry>{{8, 7}, {1, 66}, {5, 200}}));
    // Only three optional lines exist, so the last two 9s have nowhere to go.
    writeColumnWidths(config, Widths{1, 2, 3, 4}, {9, 9, 9, 9, 9});
    QCOMPARE(readColumnLayout(config).extras, (QList<ExtraColumnEntry>{{8, 9}, {1, 9}, {5, 9}}));
}

// Writing never overwrites optional-column lines when the "B" lines are missing or misplaced,
// leaves lines that are not columns where they are, and makes a block when there is none.
void TestFaxColumnLayout::writeKeepsOtherLines()
{
    QStringList noB = lines("##CL|08-150|B2-5|x|01-80|##CL");
    writeColumnWidths(noB, Widths{10, 20, 30, 40}, {100, 200});
    // The four B lines are written right after the opening marker and the stray "B2-5" goes. "x"
    // keeps its place, and the optional widths skip over it.
    QCOMPARE(noB, lines("##CL|B0-10|B1-20|B2-30|B3-40|08-100|x|01-200|##CL"));

    QStringList none = lines("##FION");
    writeColumnWidths(none, Widths{10, 20, 30, 40}, {1, 2, 3, 4, 5});
    // With no block, one is appended after the existing lines with the default kinds 8, 1, 2, 0,
    // 3, and the widths go to them in order.
    QCOMPARE(none, lines("##FION|##CL|B0-10|B1-20|B2-30|B3-40|08-1|01-2|02-3|00-4|03-5|##CL"));
}

void TestFaxColumnLayout::fixedColumnsAndCaptions()
{
    const auto &fixed = fixedColumns();
    QStringList fields, titles;
    for (const FixedColumn &c : fixed) {
        fields << c.field;
        titles << c.title;
    }
    // The sixth fixed column reads no field.
    QCOMPARE(fields, (QStringList{"qddate", "qdtime", "qduser", "qdext", "qdtype", "", "qdhandled", "qdstat"}));
    // Both the fifth and sixth columns are captioned "Tipo", and the seventh has no caption.
    QCOMPARE(titles, (QStringList{"Data", "Ora", "Proprietario", "Esterno", "Tipo", "Tipo", "", "St"}));
    for (int i = 0; i < FixedColumnCount; ++i) {
        QCOMPARE(fixed[size_t(i)].index, i);
        // Exactly the first four columns are sortable, and only those have a sort field.
        QCOMPARE(fixed[size_t(i)].sortable, i < 4);
        QCOMPARE(fixed[size_t(i)].hidden, i == TypeColumn || i == HandledColumn);
        QCOMPARE(sortFieldOfColumn(i).has_value(), i < 4);
        // Column to sort field and back returns the same column.
        if (i < 4)
            QCOMPARE(columnOfSortField(*sortFieldOfColumn(i)), i);
    }
    QCOMPARE(fixed[KindPictureColumn].width, 50);
    QCOMPARE(fixed[StateColumn].width, 18);
    QCOMPARE(fixed[StateColumn].hint, "Stato trasmissione");

}

// No application object is created.
QTEST_APPLESS_MAIN(TestFaxColumnLayout)
#include "tst_faxcolumns_layout.moc"
