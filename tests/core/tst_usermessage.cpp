// A user message before it goes out: the recipient read from the line it starts from, the text
// made fit for one command, and a long text in parts that each fit a command block.
#include "usermessage.h"

#include "framing.h"

#include <QTest>

using namespace qdcore;

class TestUserMessage : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the line the message starts from, the direction ("I" for an item line of the
    // connection list, "R" for a received message line), the mode, and the expected recipient
    // folded into one string.
    void recipient_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");   // user|process id, "-" for none

        // An item line: "Utente:", "PID:" and "IP:" fields separated by two blanks, then further
        // fields.
        const QString item = QStringLiteral("Utente:mario  PID:17  IP:127.0.0.1  16/12/2026 10:00:00  qdgetntrans");
        QTest::newRow("one connection") << item << "I" << "U" << "mario|17";
        // Mode "A" keeps the user and takes "ALL" as the process id; "B" drops the user and needs
        // no line at all, as the next row shows.
        QTest::newRow("all of the user") << item << "I" << "A" << "mario|ALL";
        QTest::newRow("everybody") << item << "I" << "B" << "|BROADCAST";
        QTest::newRow("everybody needs no line") << QString() << "I" << "B" << "|BROADCAST";
        QTest::newRow("blanks in the name")
            << "Utente:Mario De Rossi  PID:4  IP:10.0.0.1    " << "I" << "U" << "Mario De Rossi|4";
        // A "PID:", a quote and a comma inside the name must not end it: the recipient is the
        // whole name and process id 9.
        QTest::newRow("comma, quote and PID in the name")
            << "Utente:d'amico, \"PID:x\"  PID:9  IP:10.0.0.1  a  b" << "I" << "U" << "d'amico, \"PID:x\"|9";
        // An empty name still reaches one connection by its process id, but cannot stand for all
        // of a user's connections.
        QTest::newRow("empty user name") << "Utente:  PID:3  IP:1.2.3.4    " << "I" << "U" << "|3";
        QTest::newRow("empty user name: not all of a user") << "Utente:  PID:3  IP:1.2.3.4    " << "I" << "A" << "-";
        // Any missing or empty field, or a line not in item form, gives no recipient.
        QTest::newRow("no PID") << "Utente:mario  IP:127.0.0.1    " << "I" << "U" << "-";
        QTest::newRow("no IP after the PID") << "Utente:mario  PID:5" << "I" << "U" << "-";
        QTest::newRow("empty PID") << "Utente:mario  PID:  IP:1.2.3.4    " << "I" << "U" << "-";
        QTest::newRow("not an item") << "mario,5,127.0.0.1,,"  << "I" << "U" << "-";

        // A message line: "M ", the sender, its process id, then fields that may hold commas; only
        // the first two matter, so a line of just name and id is enough.
        QTest::newRow("answer") << "M neri,12,10:00:00,Ciao, come va?" << "R" << "" << "neri|12";
        QTest::newRow("answer to a name with blanks") << "M Anna Neri,3,x,a" << "R" << "" << "Anna Neri|3";
        QTest::newRow("answer without text") << "M neri,12" << "R" << "" << "neri|12";
        QTest::newRow("answer without process id") << "M neri" << "R" << "" << "-";
        // A line that does not start with "M " gives no recipient when answering.
        QTest::newRow("answer to a line that is no message") << "S 12,13" << "R" << "" << "-";
    }

    void recipient()
    {
        QFETCH(QString, reference);
        QFETCH(QString, direction);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        const std::optional<MessageRecipient> to = RecipientFromReference(reference, direction, mode);
        // Folds the optional into "user|processId" or "-", so a broadcast compares as
        // "|BROADCAST".
        QCOMPARE(to ? to->user + QLatin1Char('|') + to->processId : QStringLiteral("-"), expected);
    }

    void textToSend_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << "Ciao a tutti" << "Ciao a tutti";
        // Every break, "\n" or "\r\n", and every tab becomes one blank; runs of empty lines
        // collapse into a single blank.
        QTest::newRow("lines joined by a blank") << "Riunione\nalle 10\r\nsala B" << "Riunione alle 10 sala B";
        QTest::newRow("empty lines and tabs") << "a\n\n\tb" << "a b";
        // A blank already beside a break is not doubled, and a text of only breaks ends up empty,
        // so nothing is left at either end.
        QTest::newRow("no blank added beside a blank") << "a \nb\n c" << "a b c";
        QTest::newRow("only line breaks") << "\n\n" << "";
        QTest::newRow("accents and quotes stay") << QString::fromUtf8("Perché \"no\"?") << QString::fromUtf8("Perché \"no\"?");
    }

    void textToSend()
    {
        QFETCH(QString, memo);
        QFETCH(QString, text);
        QCOMPARE(MessageTextToSend(memo), text);
    }

    // Every part fits a block, the parts give the text back, and a text that fits stays whole.
    void parts_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        const QString words = QStringLiteral("parola ").repeated(17).trimmed();     // 118 characters
        QTest::newRow("short") << "mario" << "Ciao" << 1;
        QTest::newRow("120 characters in words") << "mario" << words << 2;
        // Text without blanks is cut anywhere, so its parts join back without a separator.
        QTest::newRow("120 characters without blanks") << "mario" << QString(120, QLatin1Char('x')) << 2;
        // Each quote is doubled inside the command, so 60 quotes take 120 characters on the wire
        // and need two parts.
        QTest::newRow("quotes travel doubled") << "mario" << QString(60, QLatin1Char('"')) << 2;
        QTest::newRow("broadcast") << "" << words << 2;
    }

    void parts()
    {
        QFETCH(QString, user);
        QFETCH(QString, text);
        QFETCH(int, count);
        // Same process-id convention as recipient(): "BROADCAST" for an empty user, any id
        // otherwise.
        const MessageRecipient to{user, user.isEmpty() ? QStringLiteral("BROADCAST") : QStringLiteral("123")};
        const QStringList parts = MessageParts(to, text);
        QCOMPARE(parts.size(), count);
        for (const QString &part : parts) {
            QVERIFY(!part.isEmpty());
            // Builds the command the way it is sent and checks its wire size against the block; on
            // failure the command itself is printed.
            const QString command = qdframing::layoutQQ(QStringLiteral("qdmsgusrsend"), {to.user, to.processId, part});
            QVERIFY2(qdframing::toWire(command).size() <= qdframing::BlockSize, qPrintable(command));
            // The server reads the command back as it was meant.
            QStringList values;
            // Splitting the quoted arguments after the command name must give three values with
            // the part unchanged, so doubled quotes survive the round trip.
            QVERIFY(qdframing::splitQQ(command.mid(QStringLiteral("qdmsgusrsend ").size()), 3, values));
            QCOMPARE(values.value(2), part);
        }
        // Parts cut at a blank drop that blank, so a text with blanks is rebuilt by joining with
        // one; this holds only for texts whose blanks are single.
        const bool words = text.contains(QLatin1Char(' '));
        QCOMPARE(parts.join(words ? QStringLiteral(" ") : QString()), text);
    }

    void nothingFits()
    {
        // A 120-character user name leaves no room for any text in a block, so no part is made
        // rather than one that overflows.
        QVERIFY(MessageParts({QString(120, QLatin1Char('u')), QStringLiteral("1")}, QStringLiteral("Ciao")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUserMessage)
#include "tst_usermessage.moc"
