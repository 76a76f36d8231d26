// The password scrambler of the local settings file.
#include "scrambler.h"

#include <QTest>

using qdcore::ScrambleShifts;

// Registering the type lets the data columns and QFETCH carry ScrambleShifts values.
Q_DECLARE_METATYPE(ScrambleShifts)

namespace {

// Every code 0..255 at an odd and at an even position, then characters beyond Latin-1.
QString allCodes()
{
    // Code c sits first at index c and again at index 257 + c, so each code is seen at both
    // parities. For example, 65 sits at index 65 and at index 322.
    QString text;
    for (int code = 0; code <= 255; ++code)
        text += QChar(code);
    text += QChar(0);               // shifts the second round to the other parity
    for (int code = 0; code <= 255; ++code)
        text += QChar(code);
    // Characters past Latin-1 fall outside 17..244 and must come out unchanged.
    text += QStringLiteral("€日本");
    return text;
}

bool moved(QChar c)
{
    // 17..244 holds 228 codes, and the scrambler moves and wraps only within them. For example, 17
    // moved down 3 gives 14, and 14 + 228 = 242.
    return c.unicode() >= 17 && c.unicode() <= 244;
}

} // namespace

class TestScrambler : public QObject
{
    Q_OBJECT

private slots:
    void roundTripAllCodes_data();
    void roundTripAllCodes();
    void examples_data();
    void examples();
    void refusedShifts_data();
    void refusedShifts();
};

void TestScrambler::roundTripAllCodes_data()
{
    QTest::addColumn<ScrambleShifts>("shifts");

    QTest::newRow("defaults") << ScrambleShifts();
    // Each row dereferences the optional from make, so only accepted pairs belong here; refused
    // pairs are in refusedShifts.
    QTest::newRow("1, 1") << *ScrambleShifts::make(1, 1);
    QTest::newRow("16, 16") << *ScrambleShifts::make(16, 16);
    QTest::newRow("100, 7") << *ScrambleShifts::make(100, 7);
    QTest::newRow("largest") << *ScrambleShifts::make(ScrambleShifts::MaxShift,
                                                       ScrambleShifts::MaxShift);
}

void TestScrambler::roundTripAllCodes()
{
    QFETCH(ScrambleShifts, shifts);

    const QString text = allCodes();
    const QString scrambled = qdcore::ScramblePassword(text, shifts);
    // The lengths are compared first so the loop below can index both strings by the same
    // position.
    QCOMPARE(scrambled.size(), text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar in = text.at(i);
        const QChar out = scrambled.at(i);
        if (moved(in)) {
            // Moved characters change and stay where unscrambling moves them back.
            QVERIFY2(out != in && moved(out), qPrintable(QString::number(i)));
        } else {
            QCOMPARE(out, in);
        }
    }
    // The round trip must restore everything, including the zero separator and the characters past
    // Latin-1.
    QCOMPARE(qdcore::UnscramblePassword(scrambled, shifts), text);
}

void TestScrambler::examples_data()
{
    QTest::addColumn<ScrambleShifts>("shifts");
    QTest::addColumn<QString>("clear");
    QTest::addColumn<QString>("scrambled");

    // Defaults: odd positions down 3, even positions up 5.
    QTest::newRow("password") << ScrambleShifts() << "password" << "mfpxttoi";
    // '2' (50) at an odd position goes down 3 to 47 '/'. '0' (48) at an even position goes up 5 to
    // 53 '5'.
    QTest::newRow("digits") << ScrambleShifts() << "2024" << "/5/9";
    const QString copied = QString(QChar(16)) + QChar(245) + QChar(255) + QChar(0x20AC);
    // 16 lies below the range, 245 and 255 lie above it, and 0x20AC lies past Latin-1, so all four
    // are copied.
    QTest::newRow("copied codes") << ScrambleShifts() << copied << copied;
    // Past the ends of 17..244 the code comes round from the other end.
    QTest::newRow("wrap low") << ScrambleShifts() << QString(QChar(17)) << QString(QChar(242));
    QTest::newRow("wrap high") << ScrambleShifts() << QStringLiteral("aò")
                               << QStringLiteral("^") + QChar(19);
    // make(1, 2) moves odd positions down 1 and even positions up 2. A 65 gives 64 '@', B 66 gives
    // 68 'D', C 67 gives 66 'B', and D 68 gives 70 'F'.
    QTest::newRow("other shifts") << *ScrambleShifts::make(1, 2) << "ABCD" << "@DBF";
    // Empty text scrambles and unscrambles to empty text.
    QTest::newRow("empty") << ScrambleShifts() << "" << "";
}

void TestScrambler::examples()
{
    QFETCH(ScrambleShifts, shifts);
    QFETCH(QString, clear);
    QFETCH(QString, scrambled);

    QCOMPARE(qdcore::ScramblePassword(clear, shifts), scrambled);
    QCOMPARE(qdcore::UnscramblePassword(scrambled, shifts), clear);
}

void TestScrambler::refusedShifts_data()
{
    QTest::addColumn<int>("odd");
    QTest::addColumn<int>("even");

    QTest::newRow("zero odd") << 0 << 5;
    QTest::newRow("zero even") << 3 << 0;
    QTest::newRow("negative") << -3 << 5;
    QTest::newRow("whole range") << 3 << ScrambleShifts::MaxShift + 1;
    QTest::newRow("beyond a byte") << 300 << 5;
}

void TestScrambler::refusedShifts()
{
    QFETCH(int, odd);
    QFETCH(int, even);
    // make refuses such a pair by returning an empty optional, not a corrected one.
    QVERIFY(!ScrambleShifts::make(odd, even).has_value());
}

QTEST_GUILESS_MAIN(TestScrambler)
#include "tst_scrambler.moc"
