// The lines of the server's queue status as the status window lists them, and the history's
// date and time texts read by position.
#include "queuestatus.h"
#include "textdatetime.h"

#include <QTest>

using namespace qdcore;

class TestQueueStatus : public QObject
{
    Q_OBJECT

private slots:
    void statusLines_data();
    void statusLines();
    void longReply();
    void byPosition_data();
    void byPosition();
};

void TestQueueStatus::statusLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");

    // A line is a kind letter, a blank and the rest; the trailing blanks are dropped from the
    // text.
    QTest::newRow("text") << "T Server QDMX  " << "T" << "" << "Server QDMX";
    QTest::newRow("text keeps commas") << "T Linee: 1, 2  " << "T" << "" << "Linee: 1, 2";
    QTest::newRow("job of the user") << "K 1234,051 123456 rossi 120  " << "K" << "1234" << "051 123456 rossi 120";
    QTest::newRow("job without actions") << "J 77,in trasmissione  " << "J" << "77" << "in trasmissione";
    // Only the first comma ends the id; the rest of the line, commas included, is the text.
    QTest::newRow("only the first comma ends the id") << "K 5,a,b  " << "K" << "5" << "a,b";
    // A K line without a comma is read as a text line, and the whole rest of the line becomes its
    // text.
    QTest::newRow("job line without a comma is text") << "K 1234 senza virgola  " << "T" << "" << "1234 senza virgola";
    QTest::newRow("short line") << "T" << "T" << "" << "";
    // An empty or one-character line still gives a T line with empty text, not an error.
    QTest::newRow("empty line") << "" << "T" << "" << "";
    QTest::newRow("line end only") << "K 9,  " << "K" << "9" << "";
}

void TestQueueStatus::statusLines()
{
    QFETCH(QString, line);
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QString, text);
    const StatusLine parsed = ParseStatusLine(line);
    QCOMPARE(QString(parsed.kind), kind);
    QCOMPARE(parsed.id, id);
    QCOMPARE(parsed.text, text);
    // isJob is true only for K lines; J lines have an id but are not counted as jobs.
    QCOMPARE(parsed.isJob(), kind == QLatin1String("K"));
}

void TestQueueStatus::longReply()
{
    QStringList lines;
    for (int i = 0; i < 250; ++i)
        lines << QStringLiteral("K %1,job  ").arg(i);
    const QList<StatusLine> parsed = ParseStatusReply(lines);
    // Ids start at 0, so id 200 at index MaxStatusLines - 1 shows the first lines are kept in
    // order. The one added text line mentions 49: the 250 lines minus the ones kept.
    QCOMPARE(parsed.size(), MaxStatusLines + 1);
    QCOMPARE(parsed.at(MaxStatusLines - 1).id, QStringLiteral("200"));
    QVERIFY(!parsed.last().isJob());
    QVERIFY(parsed.last().text.contains(QLatin1String("49")));
    // A reply within the limit gets no extra line.
    QCOMPARE(ParseStatusReply(lines.mid(0, 3)).size(), 3);
}

void TestQueueStatus::byPosition_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDate>("expectedDate");
    QTest::addColumn<QTime>("expectedTime");

    QTest::newRow("dashes and colons") << "2026-12-16" << "09:05:30" << QDate(2026, 12, 16) << QTime(9, 5, 30);
    // Separators are not checked; digits are read at fixed positions (year 0-3, month 5-6, day
    // 8-9, hours 0-1, minutes 3-4, seconds 6-7).
    QTest::newRow("any separators") << "2026/02/03" << "23.59.58" << QDate(2026, 2, 3) << QTime(23, 59, 58);
    // Characters after those positions are ignored, so the milliseconds are dropped.
    QTest::newRow("longer texts") << "2026-12-16 extra" << "09:05:30.123" << QDate(2026, 12, 16) << QTime(9, 5, 30);
    QTest::newRow("too short") << "2026-12-1" << "09:05" << QDate() << QTime();
    // A shorter hour field moves every later digit out of its position, so the time becomes
    // invalid.
    QTest::newRow("not digits") << "2026-ab-16" << "9:05:30x" << QDate() << QTime();
    // Values outside the calendar or the clock give an invalid date or time instead of being
    // adjusted.
    QTest::newRow("no such day") << "2026-02-30" << "25:00:00" << QDate() << QTime();
    QTest::newRow("empty") << "" << "" << QDate() << QTime();
}

void TestQueueStatus::byPosition()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QDate, expectedDate);
    QFETCH(QTime, expectedTime);
    QCOMPARE(DateByPosition(date), expectedDate);
    QCOMPARE(TimeByPosition(time), expectedTime);
}

// Plain value parsing needs no application object.
QTEST_APPLESS_MAIN(TestQueueStatus)
#include "tst_queuestatus.moc"
