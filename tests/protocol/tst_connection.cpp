// Login, reply framing, the failed-stream rule and the bounds on a misbehaving server.
#include "faketransport.h"
#include "framing.h"
#include "qdmxconn.h"

#include <QTest>

namespace {

// Builds one 128-byte reply block: byte 0 is the status, byte 1 the continuation mark, and the
// line starts at byte 2 with zero padding after it. For example, block('O','K',"c") gives
// 'O','K','c' followed by 125 zero bytes.
QByteArray block(char status, char more, const QByteArray &line)
{
    QByteArray b(128, '\0');
    b[0] = status;
    b[1] = more;
    // The replaced length equals the inserted length, so the block stays 128 bytes. Lines longer
    // than 126 bytes are cut to fit.
    b.replace(2, std::min<qsizetype>(line.size(), 126), line.left(126));
    return b.left(128);
}

// One N block, repeated.
QByteArray manyBlocks(int count, char lastMore)
{
    // All blocks but the last are marked N so the reply goes on. The last block carries lastMore,
    // and a count of 1 yields only that last block.
    QByteArray out;
    out.reserve(qsizetype(count) * 128);
    const QByteArray next = block('O', 'N', "riga");
    for (int i = 0; i < count - 1; ++i)
        out += next;
    out += block('O', lastMore, "ultima");
    return out;
}

// What verify() found besides script the client never read (a peer cut off in mid-reply).
QString unexpected(const QString &verify)
{
    // verify() reports one problem per line. Skipping empty parts makes an empty report give an
    // empty result.
    QStringList problems = verify.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only complaints about script left unread are dropped, so any unexpected write still fails
    // the test.
    problems.removeIf([](const QString &p) { return p.startsWith(QLatin1String("the client did not read")); });
    return problems.join(QLatin1Char('\n'));
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void login();
    void loginRefusedAtPass();
    void unreachableServer();
    void notConnected();
    void replyFraming_data();
    void replyFraming();
    void progressStream();
    void failedStream_data();
    void failedStream();
    void slowServerWithinLimit();
    void silentServer_data();
    void silentServer();
    void slowLogin();
    void replyBlockLimit_data();
    void replyBlockLimit();
};

// Covers a full cycle: connect, disconnect, a second disconnect that returns false, then a
// reconnect that opens the stream a second time.
void TestConnection::login()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    QVERIFY(fc.conn->IsConnected());
    QVERIFY2(fc.fake->verify().isEmpty(), qPrintable(fc.fake->verify()));

    QVERIFY(fc.conn->Disconnect());
    QVERIFY(!fc.conn->IsConnected());
    QVERIFY(!fc.fake->isOpen());
    QVERIFY(!fc.conn->Disconnect());

    // A new Connect after Disconnect logs in again on a fresh stream.
    QVERIFY(fc.login());
    QCOMPARE(fc.fake->opens(), 2);
}

// The login is scripted by hand here so that the password step can be answered with a failure
// status.
void TestConnection::loginRefusedAtPass()
{
    FakeConnection fc;
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray(" user mario"));
    f.reply(true, {QStringLiteral("OK")});
    f.expectCommand(QByteArray("pass segreta"));
    f.reply(false, {QStringLiteral("KO password errata")});
    QString error;
    // A refused password makes Connect fail with a filled error, and the stream ends up closed, so
    // a later Disconnect has nothing to do.
    QVERIFY(!fc.conn->Connect(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!fc.conn->IsConnected());
    QVERIFY(!f.isOpen());
    QVERIFY(!fc.conn->Disconnect());
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

// The error returned is the transport's own message, passed through unchanged. A later login on
// the same object still succeeds.
void TestConnection::unreachableServer()
{
    FakeConnection fc;
    fc.fake->refuseOpen(QStringLiteral("Connection refused"));
    QString error;
    QVERIFY(!fc.conn->Connect(&error));
    QCOMPARE(error, QStringLiteral("Connection refused"));
    QVERIFY(!fc.conn->IsConnected());
    // It may be called again.
    QVERIFY(fc.login());
}

// Without a connection each call fails or returns empty and sets the single NotConnectedLine. An
// empty verify() shows nothing was written.
void TestConnection::notConnected()
{
    FakeConnection fc;   // never connected: nothing may be written
    QVERIFY(!fc.conn->GetRevision());
    QCOMPARE(fc.conn->ReplyLines(), QStringList{TQDMXConn::NotConnectedLine});
    QVERIFY(!fc.conn->SendBlock(QStringLiteral("getrev")));
    QVERIFY(!fc.conn->ReadReply());
    QVERIFY(!fc.conn->StoreFile(QStringLiteral("/etc/hostname")));
    QVERIFY(fc.conn->RetrieveFax(1, QStringLiteral("TIF")).isEmpty());
    QVERIFY(!fc.conn->PutServerIni({QStringLiteral("a=1")}));
    QCOMPARE(fc.conn->ReplyLines(), QStringList{TQDMXConn::NotConnectedLine});
    QVERIFY2(fc.fake->verify().isEmpty(), qPrintable(fc.fake->verify()));
}

// The continuation byte decides the framing. N reads another block; K, O, T and the unknown '?'
// end the reply, and only T makes ReplyContinues true. These rows also show that a K status in one
// block does not fail a reply whose other block has O.
void TestConnection::replyFraming_data()
{
    QTest::addColumn<QByteArray>("blocks");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("continues");

    QTest::newRow("three blocks") << block('O', 'N', "a") + block('O', 'N', "b") + block('O', 'K', "c")
                                  << QStringList{"a", "b", "c"} << true << false;
    QTest::newRow("KO") << block('K', 'O', "KO utente sconosciuto")
                        << QStringList{"KO utente sconosciuto"} << false << false;
    QTest::newRow("KN then OK") << block('K', 'N', "x") + block('O', 'K', "y")
                                << QStringList{"x", "y"} << true << false;
    QTest::newRow("OK then KO") << block('O', 'N', "x") + block('K', 'O', "y")
                                << QStringList{"x", "y"} << true << false;
    QTest::newRow("T ends the reply") << block('O', 'T', "1") << QStringList{"1"} << true << true;
    QTest::newRow("empty line") << block('O', 'K', "") << QStringList{""} << true << false;
    // A line of 126 bytes fills the block with no zero byte after it, and it is still read in
    // full.
    QTest::newRow("126 bytes") << block('O', 'K', QByteArray(126, 'z'))
                               << QStringList{QString(126, QLatin1Char('z'))} << true << false;
    QTest::newRow("windows-1252") << block('O', 'K', "Priorit\xE0 \x80")
                                  << QStringList{QStringLiteral("Priorità €")} << true << false;
    QTest::newRow("unknown continuation") << block('O', '?', "fine") << QStringList{"fine"} << true << false;
}

// GetModules returns the same value as ReplyOk. ReplyCount equals the number of lines gathered
// across the blocks.
void TestConnection::replyFraming()
{
    QFETCH(QByteArray, blocks);
    QFETCH(QStringList, lines);
    QFETCH(bool, ok);
    QFETCH(bool, continues);

    FakeConnection fc;
    QVERIFY(fc.login());
    fc.fake->expectCommand(QByteArray("qdgetmodules"));
    fc.fake->play(blocks);
    QCOMPARE(fc.conn->GetModules(), ok);
    QCOMPARE(fc.conn->ReplyLines(), lines);
    QCOMPARE(fc.conn->ReplyCount(), int(lines.size()));
    QCOMPARE(fc.conn->ReplyOk(), ok);
    QCOMPARE(fc.conn->ReplyContinues(), continues);
    QVERIFY2(fc.fake->verify().isEmpty(), qPrintable(fc.fake->verify()));
}

// A reply marked to continue is followed by further replies. The caller loops ReadReply while
// ReplyContinues, and each read replaces ReplyLines with the next reply's lines.
void TestConnection::progressStream()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("qdmd5recheck"));
    f.reply(true, {QStringLiteral("2")}, true);
    f.reply(true, {QStringLiteral("passo 1")}, true);
    f.reply(true, {QStringLiteral("passo 2"), QStringLiteral("fine")});

    QStringList seen;
    QVERIFY(fc.conn->SendCommand(QStringLiteral("qdmd5recheck")));
    seen << fc.conn->ReplyLines();
    while (fc.conn->ReplyContinues()) {
        QVERIFY(fc.conn->ReadReply());
        seen << fc.conn->ReplyLines();
    }
    QCOMPARE(seen, (QStringList{"2", "passo 1", "passo 2", "fine"}));
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

// Once a transfer has broken, the connection sends and waits for nothing more.
void TestConnection::failedStream_data()
{
    // The value selects the breakage named by the row: 0 is a cut reply, 1 a closed peer, 2 a
    // failed write.
    QTest::addColumn<int>("breakage");
    QTest::newRow("reply cut short") << 0;
    QTest::newRow("peer closed") << 1;
    QTest::newRow("write failed") << 2;
}

void TestConnection::failedStream()
{
    QFETCH(int, breakage);
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    // With the write failing, nothing reaches the peer, so no command is expected.
    if (breakage == 2) {
        f.failWrite();
    } else {
        f.expectCommand(QByteArray("getsrvname"));
        // Only 60 of the block's 128 bytes arrive before the peer closes.
        if (breakage == 0)
            f.play(block('O', 'K', "server").left(60));   // starts like a success, then the peer is gone
        f.peerClose();
    }
    QVERIFY(!fc.conn->GetServerName());
    QVERIFY(!fc.conn->ReplyOk());

    // Later commands fail at once with an empty line: nothing written, no waiting.
    QVERIFY(!fc.conn->GetRevision());
    // After a broken stream the line is a single empty string, not NotConnectedLine as before
    // login.
    QCOMPARE(fc.conn->ReplyLines(), QStringList{QString()});
    QVERIFY(fc.conn->RetrieveFax(7, QStringLiteral("TIF")).isEmpty());
    // No wait ran out, which shows the later commands failed without waiting on the stream.
    QCOMPARE(f.timedOutWaits(), 0);
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));

    // A new connection starts clean.
    QVERIFY(fc.login());
    // The same fake transport is reused after login, and it takes commands again.
    f.expectCommand(QByteArray("getrev"));
    f.reply(true, {QStringLiteral("2016")});
    QVERIFY(fc.conn->GetRevision());
}

void TestConnection::slowServerWithinLimit()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    // Three silent periods stay well inside a wait limit of a hundred times the timeout, so the
    // reply is still accepted.
    fc.conn->SetTimeout(10);
    fc.conn->SetReplyWaitLimit(1000);
    int idles = 0;
    fc.conn->SetIdleCallback([&idles] { ++idles; });
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("qdpathrecalc"));
    f.stall(3);
    f.reply(true, {QStringLiteral("12")});
    QVERIFY(fc.conn->SendCommand(QStringLiteral("qdpathrecalc")));
    QCOMPARE(fc.conn->ReplyLines(), QStringList{"12"});
    QCOMPARE(idles, 3);   // the window ran between the silent periods
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestConnection::silentServer_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("trickle");
    QTest::newRow("no reply at all") << QByteArray() << false;
    QTest::newRow("silent in the middle of a reply") << block('O', 'N', "prima riga") << false;
    // Every byte comes within Timeout, but the reply as a whole would take 128 times as long.
    QTest::newRow("a reply a byte at a time") << block('O', 'K', "lenta") << true;
}

// The wait limit is 3.5 timeouts. In the trickle row each of the 128 bytes is followed by a pause
// of 5, half a timeout, so the reply would take 640 in all, far past the limit of 35.
void TestConnection::silentServer()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, trickle);
    FakeConnection fc;
    QVERIFY(fc.login());
    fc.conn->SetTimeout(10);
    fc.conn->SetReplyWaitLimit(35);
    int idles = 0;
    fc.conn->SetIdleCallback([&idles] { ++idles; });
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("qadjust"));
    // The loop runs only for the trickle row, playing one byte and then a pause each time.
    for (qsizetype i = 0; trickle && i < before.size(); ++i) {
        f.play(before.mid(i, 1));
        f.pause(5);
    }
    if (!trickle && !before.isEmpty())
        f.play(before);

    QVERIFY(!fc.conn->AdjustQueue());
    QCOMPARE(fc.conn->ReplyLines(), QStringList{TQDMXConn::NoReplyLine});
    // The idle count is checked only for the rows without trickle.
    if (!trickle)
        QVERIFY(idles > 0);
    // The late reply would be taken for the next one: the connection is given up.
    QVERIFY(!fc.conn->GetRevision());
    // The rest of the reply stays unread in the script, so only the other problems must be absent.
    QVERIFY2(unexpected(f.verify()).isEmpty(), qPrintable(f.verify()));
}

void TestConnection::slowLogin()
{
    // Each reply alone comes within the limit; the login as a whole does not.
    FakeConnection fc;
    fc.conn->SetTimeout(10);
    fc.conn->SetReplyWaitLimit(100);
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray(" user mario"));
    f.pause(60);
    f.reply(true, {QStringLiteral("OK")});
    f.expectCommand(QByteArray("pass segreta"));
    f.pause(60);
    f.reply(true, {QStringLiteral("OK")});
    QString error;
    QVERIFY(!fc.conn->Connect(&error));
    QCOMPARE(fc.conn->ReplyLines(), QStringList{TQDMXConn::NoReplyLine});
    QVERIFY2(error.contains(QLatin1String("nessuna risposta")), qPrintable(error));
    QVERIFY(!fc.conn->IsConnected());
    QVERIFY(!f.isOpen());
    QVERIFY2(unexpected(f.verify()).isEmpty(), qPrintable(f.verify()));
}

void TestConnection::replyBlockLimit_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("ok");
    // Exactly MaxReplyBlocks blocks are accepted, and one more fails the reply.
    QTest::newRow("at the limit") << TQDMXConn::MaxReplyBlocks << true;
    QTest::newRow("past the limit") << TQDMXConn::MaxReplyBlocks + 1 << false;
}

void TestConnection::replyBlockLimit()
{
    QFETCH(int, blocks);
    QFETCH(bool, ok);
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("qdlistusr"));
    // In the failing case the played blocks all say more follows. The client reads all of them and
    // then stops, so verify() still finds nothing left unread.
    if (ok) {
        f.play(manyBlocks(blocks, 'K'));
    } else {
        // The client stops reading where the limit is reached.
        f.play(manyBlocks(TQDMXConn::MaxReplyBlocks, 'N'));
    }
    QCOMPARE(fc.conn->ListUsers(), ok);
    if (ok) {
        QCOMPARE(fc.conn->ReplyCount(), blocks);
    } else {
        // After an overlong reply the connection is given up, so the next command fails as well.
        QCOMPARE(fc.conn->ReplyLines(), QStringList{TQDMXConn::ReplyTooLongLine});
        QVERIFY(!fc.conn->GetRevision());
    }
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
