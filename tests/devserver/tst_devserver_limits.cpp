// What a client cannot make the reference server do, over real TCP: inputs it refuses (control
// characters, bad numbers, fields smuggled into other users' lists), each limit with its refusal
// (short limits set through the options), the delay after failed logins, and a PostScript
// document that never ends, which is stopped while every other client goes on being served.
#include "framing.h"
#include "serverfixture.h"
#include "wireclient.h"

#include <QRegularExpression>
#include <QtTest>

using qdframing::layoutQ;
using qdframing::layoutQQ;

namespace {

bool refusedWith(const WireReply &r, const QString &text)
{
    return r.complete && !r.ok && r.lines.join(QLatin1Char('\n')).contains(text);
}

// The connection is closed by the server: nothing more can be read from it.
bool closedByServer(WireClient &c)
{
    QTcpSocket &s = c.socket();
    return s.state() == QAbstractSocket::UnconnectedState || s.waitForDisconnected(5000);
}

} // namespace

class TestDevserverLimits : public QObject {
    Q_OBJECT

private slots:
    void badInputs_data();
    void badInputs();
    void listLinesKeepTheirFields();
    void smsNumbers();
    void loginTimeout();
    void stalledUpload();
    void connectionsPerAddressAndInTotal();
    void messageQueueAndPoll();
    void sessionSpool();
    void failedLoginsAreDelayed();
    void endlessPostScriptIsStopped();
    void cleanupTestCase() { m_shared.reset(); }

private:
    std::unique_ptr<ServerFixture> m_shared;   // for the table of bad inputs
};

void TestDevserverLimits::badInputs_data()
{
    // The command as it goes on the wire (Windows-1252).
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("refusal");
    const auto wire = [](const QString &text) { return qdframing::toWire(text); };
    const QString control = QStringLiteral("caratteri di controllo");
    const QString number = QStringLiteral("numero non valido");
    const auto dest = [&](const QString &n) { return wire(layoutQ(QStringLiteral("dest"), {n, "", "", "", "0"})); };
    QTest::newRow("escape sequence in a subject")
        << wire(layoutQ(QStringLiteral("object"), {QStringLiteral("a\x1b[2Jb")})) << control;
    QTest::newRow("tab in a comment") << wire(layoutQ(QStringLiteral("comment"), {QStringLiteral("a\tb")})) << control;
    QTest::newRow("bell in a user message")
        << wire(layoutQQ(QStringLiteral("qdmsgusrsend"),
                         {QStringLiteral("lucia"), QStringLiteral("ALL"), QStringLiteral("ciao\a")}))
        << control;
    QTest::newRow("line feed in a command word") << QByteArray("getrev\nqdlistusr") << control;
    QTest::newRow("DEL in a number") << dest(QStringLiteral("0212\x7f")) << control;
    // A byte Windows-1252 leaves unassigned arrives as a C1 control character.
    QTest::newRow("C1 control in a name")
        << QByteArray("newdest \"0212345\" \"\" \"\" \"\" \"0\" \"a\x81" "b\"") << control;
    QTest::newRow("letters in a fax number") << dest(QStringLiteral("02abc123")) << number;
    QTest::newRow("shell characters in a fax number") << dest(QStringLiteral("0212;rm -rf")) << number;
    QTest::newRow("plus inside a fax number") << dest(QStringLiteral("02+12345")) << number;
    QTest::newRow("fax number too long") << dest(QString(41, QLatin1Char('1'))) << number;
    QTest::newRow("fax number without digits enough") << dest(QStringLiteral("(1)")) << number;
    QTest::newRow("unknown command with commas") << QByteArray("a,b,c,d") << QStringLiteral("comando sconosciuto");
    QTest::newRow("negative upload") << QByteArray("store -1") << QStringLiteral("dimensione non valida");
}

void TestDevserverLimits::badInputs()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, refusal);
    if (!m_shared)
        m_shared = std::make_unique<ServerFixture>();
    QVERIFY2(m_shared->ready(), qPrintable(m_shared->error()));
    WireClient c;
    QVERIFY(c.connectTo(m_shared->port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    c.sendRaw(qdframing::commandBlock(command));
    const WireReply r = c.readReply();
    QVERIFY2(refusedWith(r, refusal), qPrintable(r.lines.join(QLatin1Char('|'))));
    // Nothing else came, and the connection goes on.
    QVERIFY(c.silentFor(50));
    QVERIFY(c.command(QStringLiteral("getrev")).ok);
}

void TestDevserverLimits::listLinesKeepTheirFields()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient mario, lucia;
    QVERIFY(mario.connectTo(f.port()) && mario.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(lucia.connectTo(f.port()) && lucia.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    QVERIFY(!mario.command(QStringLiteral("x,y,z,w")).ok);
    // A user name with a comma (an administrator's typing) cannot shift the fields either.
    QVERIFY(f.exec(QStringLiteral("update qdusers set qduser = 'a,b' where qduser = 'anna'")));
    WireClient ab;
    QVERIFY(ab.connectTo(f.port()) && ab.login(QStringLiteral("a,b"), QStringLiteral("anna")));

    const WireReply list = lucia.command(QStringLiteral("qdlistusr"));
    QVERIFY(list.ok);
    QCOMPARE(list.lines.size(), 3);
    for (const QString &line : list.lines)
        QCOMPARE(line.count(QLatin1Char(',')), 4);
    QCOMPARE(list.lines[0].section(QLatin1Char(','), 0, 0), QStringLiteral("mario"));
    QCOMPARE(list.lines[0].section(QLatin1Char(','), 4), QStringLiteral("?"));
    QCOMPARE(list.lines[2].section(QLatin1Char(','), 0, 0), QStringLiteral("a;b"));

    // The sender field of a message likewise.
    QVERIFY(ab.command(layoutQQ(QStringLiteral("qdmsgusrsend"), {QStringLiteral("lucia"), QStringLiteral("ALL"),
                                                                 QStringLiteral("testo, con virgole")}))
                .ok);
    const WireReply poll = lucia.command(QStringLiteral("qdgetntrans"));
    QCOMPARE(poll.lines.value(1).section(QLatin1Char(','), 0, 0), QStringLiteral("M a;b"));
    QCOMPARE(poll.lines.value(1).section(QLatin1Char(','), 3), QStringLiteral("testo, con virgole"));
}

void TestDevserverLimits::smsNumbers()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    const auto sms = [&](const QString &number) {
        c.command(layoutQ(QStringLiteral("comment"), {QStringLiteral("ciao")}));
        c.command(layoutQ(QStringLiteral("dest"), {number, "", "", "", "0"}));
        return c.command(QStringLiteral("smsstart"));
    };
    QVERIFY(refusedWith(sms(QStringLiteral("123")), QStringLiteral("numero SMS non valido")));
    QVERIFY(refusedWith(sms(QStringLiteral("(02) 123-456")), QStringLiteral("numero SMS non valido")));
    QVERIFY(sms(QStringLiteral("+39 333 1234567")).ok);
}

void TestDevserverLimits::loginTimeout()
{
    qdserver::Options o = TestServer::testOptions();
    o.limits.loginTimeoutMs = 300;
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient idle, quick;
    QVERIFY(idle.connectTo(f.port()));
    QVERIFY(quick.connectTo(f.port()) && quick.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(refusedWith(idle.readReply(5000), QStringLiteral("tempo per l'accesso scaduto")));
    QVERIFY(closedByServer(idle));
    // A client that logged in stays, however quiet.
    QVERIFY(quick.silentFor(500));
    QVERIFY(quick.command(QStringLiteral("getrev")).ok);
}

void TestDevserverLimits::stalledUpload()
{
    qdserver::Options o = TestServer::testOptions();
    o.limits.transferTimeoutMs = 300;
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(c.command(QStringLiteral("store 1000")).ok);
    c.sendRaw(QByteArray(100, 'x'));
    QVERIFY(refusedWith(c.readReply(5000), QStringLiteral("trasferimento interrotto")));
    QVERIFY(closedByServer(c));
    // Nothing of it stays in the spool.
    QTRY_COMPARE(QDir(f.spool() + QStringLiteral("/tmp")).entryList(QDir::Files).size(), 0);
}

void TestDevserverLimits::connectionsPerAddressAndInTotal()
{
    {
        qdserver::Options o = TestServer::testOptions();
        o.limits.maxConnectionsPerAddress = 2;
        ServerFixture f(o);
        QVERIFY2(f.ready(), qPrintable(f.error()));
        WireClient a, b, c;
        QVERIFY(a.connectTo(f.port()) && a.login(QStringLiteral("mario"), QStringLiteral("mario")));
        QVERIFY(b.connectTo(f.port()) && b.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
        QVERIFY(c.connectTo(f.port()));
        QVERIFY(refusedWith(c.readReply(5000), QStringLiteral("troppe connessioni da questo indirizzo (massimo 2)")));
        QVERIFY(closedByServer(c));
        // A place that frees up is taken again.
        a.socket().abort();
        QTRY_COMPARE(b.command(QStringLiteral("qdlistusr")).lines.size(), 1);
        WireClient d;
        QVERIFY(d.connectTo(f.port()) && d.login(QStringLiteral("mario"), QStringLiteral("mario")));
    }
    qdserver::Options o = TestServer::testOptions();
    o.limits.maxConnections = 1;
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient a, b;
    QVERIFY(a.connectTo(f.port()) && a.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(b.connectTo(f.port()));
    QVERIFY(refusedWith(b.readReply(5000), QStringLiteral("server occupato")));
    QVERIFY(a.command(QStringLiteral("getrev")).ok);
}

void TestDevserverLimits::messageQueueAndPoll()
{
    qdserver::Options o = TestServer::testOptions();
    o.limits.maxQueuedMessages = 3;
    o.limits.maxQueuedMessageBytes = 200;
    o.limits.maxMessagesPerPoll = 2;
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient mario, lucia;
    QVERIFY(mario.connectTo(f.port()) && mario.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(lucia.connectTo(f.port()) && lucia.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    const auto send = [&](const QString &text) {
        return mario.command(layoutQQ(QStringLiteral("qdmsgusrsend"), {QStringLiteral("lucia"), QStringLiteral("ALL"), text}));
    };
    // By count...
    QVERIFY(send(QStringLiteral("uno")).ok);
    QVERIFY(send(QStringLiteral("due")).ok);
    QVERIFY(send(QStringLiteral("tre")).ok);
    QVERIFY(refusedWith(send(QStringLiteral("quattro")), QStringLiteral("coda messaggi del destinatario piena")));
    // ... each poll hands over a bounded part, the rest waits for the next one.
    WireReply poll = lucia.command(QStringLiteral("qdgetntrans"));
    QCOMPARE(poll.lines.size(), 3);
    QVERIFY(poll.lines[1].endsWith(QLatin1String(",uno")) && poll.lines[2].endsWith(QLatin1String(",due")));
    poll = lucia.command(QStringLiteral("qdgetntrans"));
    QCOMPARE(poll.lines.size(), 2);
    QVERIFY(poll.lines[1].endsWith(QLatin1String(",tre")));
    QCOMPARE(lucia.command(QStringLiteral("qdgetntrans")).lines.size(), 1);
    // ... and by bytes.
    const QString long100 = QString(90, QLatin1Char('x'));
    QVERIFY(send(long100).ok);
    QVERIFY(refusedWith(send(long100), QStringLiteral("coda messaggi del destinatario piena")));
}

void TestDevserverLimits::sessionSpool()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.tif"));
    QVERIFY(writeTestTiff(path, 2));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray tiff = file.readAll();
    qdserver::Options o = TestServer::testOptions();
    o.limits.maxSessionSpoolBytes = tiff.size() * 3 + tiff.size() / 2;
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(refusedWith(c.command(QStringLiteral("store %1").arg(o.limits.maxSessionSpoolBytes + 1)),
                        QStringLiteral("spazio di lavoro della connessione esaurito")));
    // The document group counts: three documents fit, the fourth does not; a new group frees it.
    QVERIFY(c.command(QStringLiteral("qdgroupnew")).ok);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(c.store(tiff).ok);
        QVERIFY(c.command(QStringLiteral("qdgroupadd tiff")).ok);
    }
    QVERIFY(refusedWith(c.store(tiff), QStringLiteral("spazio di lavoro")));
    QVERIFY(c.command(QStringLiteral("qdgroupnew")).ok);
    QVERIFY(c.store(tiff).ok);
}

void TestDevserverLimits::failedLoginsAreDelayed()
{
    qdserver::Options o = TestServer::testOptions();
    o.limits.loginDelayMs = 400;
    o.limits.maxLoginDelayMs = 800;
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));

    // Every failure is a line of the log, naming the user and the address.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("login failed for \"mario\" from 127\\.0\\.0\\.1 \\(failure 1")));
    WireClient first;
    QVERIFY(first.connectTo(f.port()));
    QVERIFY(first.command(QStringLiteral(" user mario")).ok);
    first.sendBlock(QStringLiteral("pass sbagliata"));
    QVERIFY(first.silentFor(50));

    // Within the delay even the right password is refused, for the user and from the address;
    // the failed attempt's own refusal comes at the end of the delay.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("login refused for \"mario\"")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("login refused for \"lucia\"")));
    WireClient second;
    QVERIFY(second.connectTo(f.port()));
    QVERIFY(second.command(QStringLiteral(" user mario")).ok);
    QVERIFY(refusedWith(second.command(QStringLiteral("pass mario")), QStringLiteral("troppi accessi falliti")));
    QVERIFY(second.command(QStringLiteral(" user lucia")).ok);
    QVERIFY(refusedWith(second.command(QStringLiteral("pass lucia")), QStringLiteral("troppi accessi falliti")));
    QVERIFY(refusedWith(first.readReply(), QStringLiteral("utente o password non validi")));

    // Once the delay is over the right password works at once.
    QTest::qWait(450);
    QVERIFY(second.command(QStringLiteral(" user mario")).ok);
    QVERIFY(second.command(QStringLiteral("pass mario")).ok);

    // The count starts again after a success; a second failure in a row waits longer (the
    // refusal says how long).
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("login failed for \"lucia\".*failure 1")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("login failed for \"lucia\".*failure 2, next attempt in 800 ms")));
    WireClient third;
    QVERIFY(third.connectTo(f.port()));
    QVERIFY(third.command(QStringLiteral(" user lucia")).ok);
    QVERIFY(!third.command(QStringLiteral("pass no")).ok);
    QVERIFY(third.command(QStringLiteral(" user lucia")).ok);
    QVERIFY(!third.command(QStringLiteral("pass no")).ok);
}

void TestDevserverLimits::endlessPostScriptIsStopped()
{
    qdserver::Options o = TestServer::testOptions();
    o.limits.jobCpuSeconds = 2;
    o.limits.jobTimeoutMs = 4000;
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));
    // The read-only user may convert documents: it sends one that never ends.
    WireClient ospite, other;
    QVERIFY(ospite.connectTo(f.port()) && ospite.login(QStringLiteral("ospite"), QStringLiteral("ospite")));
    QVERIFY(other.connectTo(f.port()) && other.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(ospite.command(QStringLiteral("qdgroupnew")).ok);
    QVERIFY(ospite.store("%!PS\n{} loop\n").ok);
    ospite.sendBlock(QStringLiteral("qdgroupadd ps"));

    // Meanwhile everybody else is served as usual.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(other.command(QStringLiteral("getrev")).ok);
        QVERIFY(ospite.silentFor(100));
    }
    WireClient late;
    QVERIFY(late.connectTo(f.port()) && late.login(QStringLiteral("lucia"), QStringLiteral("lucia")));

    // The conversion ends at its limit with a refusal that says so; the connection goes on.
    const WireReply r = ospite.readReply(15000);
    QVERIFY2(refusedWith(r, QStringLiteral("conversione interrotta: oltre il tempo massimo")), qPrintable(r.lines.join(QLatin1Char('|'))));
    QVERIFY(ospite.command(QStringLiteral("getrev")).ok);
}

QTEST_MAIN(TestDevserverLimits)
#include "tst_devserver_limits.moc"
