// The server poll's reply read without a window: change numbers and user messages.
#include "pollreply.h"

#include <QTest>

using namespace qdcore;

class TestPollReply : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QStringList>("messages");     // sender|process id|text

        QTest::newRow("change number") << QStringList{"S 42"} << QList<int>{42} << QStringList{};
        // A bare S gives -1, while S 4x2 gives no number at all, so a missing number and a
        // malformed one are kept apart.
        QTest::newRow("nothing after the code") << QStringList{"S"} << QList<int>{-1} << QStringList{};
        QTest::newRow("not a number: no change") << QStringList{"S 4x2"} << QList<int>{} << QStringList{};
        QTest::newRow("other lines say nothing") << QStringList{"OK", "X 5", ""} << QList<int>{} << QStringList{};
        // The line reads M sender,process id,ALL,text. Only the first three commas separate
        // fields, so the text keeps its own commas. The ALL field is not part of the compared
        // string.
        QTest::newRow("message with commas in its text")
            << QStringList{"M neri,123,ALL,Prima, seconda", "S 7"} << QList<int>{7}
            << QStringList{"neri|123|Prima, seconda"};
        // With fewer fields the message is still produced, with empty text.
        QTest::newRow("message cut short") << QStringList{"M neri,5"} << QList<int>{} << QStringList{"neri|5|"};
    }

    void read()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, numbers);
        QFETCH(QStringList, messages);
        const PollReply reply = ReadPollReply(lines);
        QCOMPARE(reply.changeNumbers, numbers);
        QStringList read;
        for (const UserMessage &m : reply.messages)
            read << m.sender + QLatin1Char('|') + m.processId + QLatin1Char('|') + m.text;
        QCOMPARE(read, messages);
    }

    void messageLines()
    {
        const PollReply reply = ReadPollReply({"M neri,12,ALL,Ciao", "M rossi,3,ALL,a,b"});
        // Each message keeps the whole line it was read from, unchanged.
        QCOMPARE(reply.messages.constLast().line, QStringLiteral("M rossi,3,ALL,a,b"));
        // Each message becomes two lines: a header with the sender and process id, then the text.
        QCOMPARE(ReceivedMessageLines(reply.messages),
                 (QStringList{"Messaggio ricevuto da: neri (PID: 12):", "Ciao",
                              "Messaggio ricevuto da: rossi (PID: 3):", "a,b"}));
    }
};

QTEST_GUILESS_MAIN(TestPollReply)
#include "tst_pollreply.moc"
