// The reference server's connection handling over real TCP: login, server information, several
// clients with their messages, transfers, and its answers to malformed input.
#include "framing.h"
#include "serverfixture.h"
#include "wireclient.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

using qdframing::layoutQ;
using qdframing::layoutQQ;

namespace {

// Every failed reply's last block begins "KO"; for one-line replies that is the first block.
bool beginsKO(const WireReply &r)
{
    // Only a reply that was fully read, failed and has exactly one line counts, so a failure that
    // also sent data lines does not pass.
    return r.complete && !r.ok && r.lines.size() == 1 && r.firstBlock.startsWith("KO");
}

} // namespace

class TestDevserverSession : public QObject {
    Q_OBJECT

private slots:
    void login_data();
    void login();
    void commandBeforeLogin_data();
    void commandBeforeLogin();
    void serverInformation();
    void severalClientsAndMessages();
    void pipelinedCommandsAnsweredInOrder();
    void storeAndRetrieve_data();
    void storeAndRetrieve();
    void userConfigurationsAreKeptPerUser();
    void downloadAbortedByClient();
    void malformedInput_data();
    void malformedInput();

private:
    // Created on first use and then kept, so every test function and data row that calls it shares
    // one server, and users, stored files and messages carry over between them.
    ServerFixture *fixture();
    std::unique_ptr<ServerFixture> m_fixture;
};

ServerFixture *TestDevserverSession::fixture()
{
    if (!m_fixture) {
        qdserver::Options o = TestServer::testOptions();
        // 4 * 1024 * 1024 = 4194304 bytes, above the 700001-byte upload in storeAndRetrieve and
        // below the 99999999999 announced by "store beyond the limit".
        o.maxUploadBytes = 4 * 1024 * 1024;
        m_fixture = std::make_unique<ServerFixture>(o);
    }
    return m_fixture.get();
}

void TestDevserverSession::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << "mario" << "mario" << true;
    QTest::newRow("wrong password") << "mario" << "luigi" << false;
    QTest::newRow("password differs in case") << "mario" << "Mario" << false;
    QTest::newRow("empty password") << "mario" << "" << false;
    QTest::newRow("unknown user") << "nessuno" << "nessuno" << false;
    // Refused even with a password equal to its name.
    QTest::newRow("pseudo-user PROPR") << "PROPR" << "PROPR" << false;
    // Quotes and an always-true clause in the name and password do not turn the check into a
    // success.
    QTest::newRow("quote in the name") << "mario' or '1'='1" << "x' or '1'='1" << false;
}

void TestDevserverSession::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient c;
    QVERIFY(c.connectTo(f->port()));
    // The name alone is always accepted: whether it exists is told only with the password.
    QVERIFY(c.command(QStringLiteral(" user ") + user).ok);
    // The outcome of the login is decided only here, so the expected value is compared against
    // this reply.
    const WireReply r = c.command(QStringLiteral("pass ") + password);
    QCOMPARE(r.ok, accepted);
    if (!accepted)
        QVERIFY(beginsKO(r));
    // Logged in exactly when accepted.
    QCOMPARE(c.command(QStringLiteral("getrev")).ok, accepted);
}

void TestDevserverSession::commandBeforeLogin_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("getrev") << "getrev";
    QTest::newRow("qdgetntrans") << "qdgetntrans";
    QTest::newRow("qdlistusr") << "qdlistusr";
    QTest::newRow("store") << "store 10";
    QTest::newRow("retrieveid") << "retrieveid 1";
    QTest::newRow("delete") << "delete \"1\"";
    QTest::newRow("reboot") << "reboot";
    // "pass" with no "user" before it is refused like any other command.
    QTest::newRow("pass without user") << "pass mario";
}

void TestDevserverSession::commandBeforeLogin()
{
    QFETCH(QString, command);
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient c;
    QVERIFY(c.connectTo(f->port()));
    const WireReply r = c.command(command);
    // Every row gets one failed line, whatever the command and whether or not it takes arguments.
    QVERIFY(beginsKO(r));
    // "store" refused before login reads no bytes: the next block is a command again.
    QVERIFY(c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    // The refused command left the connection usable: the login and a normal command still
    // succeed.
    QVERIFY(c.command(QStringLiteral("getrev")).ok);
}

void TestDevserverSession::serverInformation()
{
    // A private fixture with its own options, so the revision and modules set here do not reach
    // the shared server used by the other tests.
    qdserver::Options o = TestServer::testOptions();
    o.revision = 2015;
    o.modules = QStringList{QStringLiteral("SMS"), QStringLiteral("STO"), QStringLiteral("TIF")};
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()));
    QVERIFY(c.login(QStringLiteral("mario"), QStringLiteral("mario")));

    WireReply r = c.command(QStringLiteral("getrev"));
    QVERIFY(r.ok);
    // The revision set in the options is what "getrev" answers.
    QCOMPARE(r.lines.value(0), QStringLiteral("2015"));
    r = c.command(QStringLiteral("getsrvname"));
    QVERIFY(r.ok);
    // No server name is set in these options, so this checks the name the server reports without
    // one.
    QCOMPARE(r.lines.value(0), QStringLiteral("QDMX-TEST"));

    // One code per block, "N" on every block but the last.
    c.sendBlock(QStringLiteral("qdgetmodules"));
    QStringList codes;
    QByteArray more;
    // The reply is read block by block instead of through command(), so that each block's
    // continuation flag can be checked on its own. Three reads, one per module in the options.
    for (int i = 0; i < 3; ++i) {
        QByteArray block;
        QVERIFY(c.readExactly(qdframing::BlockSize, block));
        const auto b = qdframing::parseReplyBlock(block);
        QVERIFY(b.ok);
        codes << QString::fromLatin1(b.line);
        more += b.more;
    }
    QCOMPARE(codes, o.modules);
    // For three blocks the flags are N, N and then something that is neither N nor T, which marks
    // the end.
    QCOMPARE(more.left(2), QByteArray("NN"));
    QVERIFY(more[2] != 'N' && more[2] != 'T');
    // No fourth block follows within 200 ms, so the list held exactly the three codes.
    QVERIFY(c.silentFor(200));

    r = c.command(QStringLiteral("qdsrvrelease"));
    QVERIFY(r.ok);
    QVERIFY(!r.lines.value(0).isEmpty());
}

void TestDevserverSession::severalClientsAndMessages()
{
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient mario1, mario2, lucia, anonymous;
    QVERIFY(mario1.connectTo(f->port()) && mario1.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(mario2.connectTo(f->port()) && mario2.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(lucia.connectTo(f->port()) && lucia.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    QVERIFY(anonymous.connectTo(f->port()));   // connected, not logged in: not listed

    const WireReply list = lucia.command(QStringLiteral("qdlistusr"));
    QVERIFY(list.ok);
    // Three lines: two for mario's connections and one for lucia's. The connection that never
    // logged in is left out.
    QCOMPARE(list.lines.size(), 3);
    QHash<QString, QStringList> pidsByUser;
    QSet<QString> pids;
    for (const QString &line : list.lines) {
        const QStringList fields = line.split(QLatin1Char(','));
        // Only the user (field 0), the connection id (field 1) and the address (field 2) are
        // checked. All three clients connect from the loopback address.
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[2], QStringLiteral("127.0.0.1"));
        pidsByUser[fields[0]] << fields[1];
        pids << fields[1];
    }
    // Each connection has its own id, including the two connections of the same user.
    QCOMPARE(pids.size(), 3);
    QCOMPARE(pidsByUser.value(QStringLiteral("mario")).size(), 2);
    QCOMPARE(pidsByUser.value(QStringLiteral("lucia")).size(), 1);
    const QString luciaPid = pidsByUser.value(QStringLiteral("lucia")).first();

    // Which mario connection is which: ask the first one who it is by messaging each id.
    const QString text = QStringLiteral("Ciao \"Mario\", riunione alle 15, sala Blu");
    QString mario1Pid;
    // One message goes to each of mario's two ids, and mario1 polls after each send. Its poll has
    // a second line only when the id just used was its own, which ties one of the two ids to
    // mario1.
    for (const QString &pid : pidsByUser.value(QStringLiteral("mario"))) {
        QVERIFY(lucia.command(layoutQQ(QStringLiteral("qdmsgusrsend"), {QStringLiteral("mario"), pid, text})).ok);
        const WireReply poll = mario1.command(QStringLiteral("qdgetntrans"));
        QVERIFY(poll.ok);
        if (poll.lines.size() == 2) {
            mario1Pid = pid;
            // The message line starts with "M", the sender's name and the sender's connection id.
            QVERIFY(poll.lines[1].startsWith(QStringLiteral("M lucia,%1,").arg(luciaPid)));
            // The text contains quotes and commas, so checking the end confirms it arrives whole
            // after the last separator.
            QVERIFY(poll.lines[1].endsWith(QLatin1Char(',') + text));
        }
    }
    // One of the two ids must have reached mario1, or the loop could not tell the connections
    // apart.
    QVERIFY(!mario1Pid.isEmpty());
    // Delivered once: the next poll has only the counter line; the other connection got one.
    WireReply poll = mario1.command(QStringLiteral("qdgetntrans"));
    QCOMPARE(poll.lines.size(), 1);
    QVERIFY(poll.lines[0].startsWith(QLatin1String("S ")));
    // mario2 got the message sent to the other id, so each message reached only the connection it
    // named.
    poll = mario2.command(QStringLiteral("qdgetntrans"));
    QCOMPARE(poll.lines.size(), 2);
    // The sender is not a recipient of its own messages.
    QVERIFY(lucia.command(QStringLiteral("qdgetntrans")).lines.size() == 1);

    // "ALL" with a user: every connection of that user.
    QVERIFY(lucia.command(layoutQQ(QStringLiteral("qdmsgusrsend"), {QStringLiteral("mario"), QStringLiteral("ALL"),
                                                                     QStringLiteral("a tutti i Mario")})).ok);
    // Both of mario's connections get the message, and lucia, who sent it, gets nothing.
    QCOMPARE(mario1.command(QStringLiteral("qdgetntrans")).lines.size(), 2);
    QCOMPARE(mario2.command(QStringLiteral("qdgetntrans")).lines.size(), 2);
    QCOMPARE(lucia.command(QStringLiteral("qdgetntrans")).lines.size(), 1);

    // "BROADCAST" with an empty user: everybody logged in.
    QVERIFY(mario1.command(layoutQQ(QStringLiteral("qdmsgusrsend"), {QString(), QStringLiteral("BROADCAST"),
                                                                      QStringLiteral("a tutti")})).ok);
    // The broadcast also reaches the sender, mario1. The id in each message line is the one found
    // above for mario1.
    for (WireClient *c : {&mario1, &mario2, &lucia}) {
        const WireReply r = c->command(QStringLiteral("qdgetntrans"));
        QCOMPARE(r.lines.size(), 2);
        QVERIFY(r.lines[1].startsWith(QStringLiteral("M mario,%1,").arg(mario1Pid)));
        QVERIFY(r.lines[1].endsWith(QLatin1String(",a tutti")));
    }

    // Nobody matches: KO, and nothing is queued.
    QVERIFY(beginsKO(lucia.command(layoutQQ(QStringLiteral("qdmsgusrsend"),
                                            {QStringLiteral("mario"), QStringLiteral("99999"), QStringLiteral("x")}))));
    // "anna" has no open connection here, so "ALL" finds nobody.
    QVERIFY(beginsKO(lucia.command(layoutQQ(QStringLiteral("qdmsgusrsend"),
                                            {QStringLiteral("anna"), QStringLiteral("ALL"), QStringLiteral("x")}))));
    // After both refused sends, mario1 has only the counter line, so nothing was queued.
    QCOMPARE(mario1.command(QStringLiteral("qdgetntrans")).lines.size(), 1);

    // A closed connection leaves the list.
    mario2.socket().disconnectFromHost();
    // The server learns of the closed socket asynchronously, so the list is polled again until it
    // shrinks to two lines or 10 s pass.
    QTRY_COMPARE_WITH_TIMEOUT(lucia.command(QStringLiteral("qdlistusr")).lines.size(), 2, 10000);
}

// Commands whose work goes to the database workers and commands answered at once, sent in one go
// without waiting: each reply comes in the order of its command.
void TestDevserverSession::pipelinedCommandsAnsweredInOrder()
{
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient c;
    QVERIFY(c.connectTo(f->port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    // The expected revision and name are read first on a separate connection, one command at a
    // time, so the pipelined replies can be compared against them.
    const WireReply rev = c.command(QStringLiteral("getrev"));
    const WireReply name = c.command(QStringLiteral("getsrvname"));
    QVERIFY(rev.ok && name.ok);
    // This connection is not logged in yet: the login itself is part of the pipelined stream.
    WireClient p;
    QVERIFY(p.connectTo(f->port()));
    // command, then the start of the first line of its reply and its outcome
    QList<std::tuple<QString, QString, bool>> steps = {{QStringLiteral(" user lucia"), QString(), true},
                                                       {QStringLiteral("pass lucia"), QString(), true}};
    // Two login steps plus three rounds of five commands make 17 commands. The rounds mix
    // successes with failures whose reply text is known.
    for (int round = 0; round < 3; ++round)
        steps += {{QStringLiteral("qdgetntrans"), QStringLiteral("S "), true},
                  {QStringLiteral("getrev"), rev.lines.value(0), true},
                  {layoutQQ(QStringLiteral("qdchghandle"), {QStringLiteral("T"), QStringLiteral("987654")}),
                   QStringLiteral("fax non trovato"), false},
                  {QStringLiteral("getsrvname"), name.lines.value(0), true},
                  {layoutQQ(QStringLiteral("qdgetuserini"), {QStringLiteral("nessuno")}),
                   QStringLiteral("configurazione"), false}};
    // Every command is sent before any reply is read.
    for (const auto &[command, reply, ok] : steps)
        p.sendBlock(command);
    // Replies are matched to commands strictly by position, so a reply that overtook an earlier
    // one would fail the prefix or outcome check.
    for (const auto &[command, reply, ok] : steps) {
        const WireReply r = p.readReply();
        QVERIFY2(r.complete, qPrintable(command));
        QCOMPARE(r.ok, ok);
        QVERIFY2(r.lines.value(0).startsWith(reply), qPrintable(command + QLatin1String(" -> ") + r.lines.value(0)));
    }
    // After 17 replies nothing more arrives.
    QVERIFY(p.silentFor(200));
}

void TestDevserverSession::storeAndRetrieve_data()
{
    QTest::addColumn<int>("size");
    // Zero bytes checks that an empty upload and download still complete.
    QTest::newRow("empty file") << 0;
    QTest::newRow("one byte") << 1;
    // The row names 128 bytes as exactly one block.
    QTest::newRow("one block") << 128;
    // 1000 is not a multiple of 128 (7 × 128 = 896, leaving 104), so the last piece is partial.
    QTest::newRow("odd size") << 1000;
    QTest::newRow("large, every byte value") << 700001;
}

void TestDevserverSession::storeAndRetrieve()
{
    QFETCH(int, size);
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    // The content is random on each run, so the comparison below checks every byte and not one
    // fixed pattern.
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    // Sizes below 3 keep only random bytes.
    if (size >= 3)
        data.replace(0, 3, QByteArray("OK\0", 3));   // command-like bytes inside the data stay data

    WireClient c;
    QVERIFY(c.connectTo(f->port()));
    // anna's configuration is overwritten by each row, since all rows share one server.
    QVERIFY(c.login(QStringLiteral("anna"), QStringLiteral("anna")));
    const WireReply stored = c.store(data);
    QVERIFY(stored.ok);
    // The file just uploaded with "store" becomes anna's configuration.
    QVERIFY(c.command(layoutQQ(QStringLiteral("qdputuserini"), {QStringLiteral("anna")})).ok);

    WireReply first;
    // The first reply is handed back separately from the data, so its size line can be checked.
    const auto back = c.download(layoutQQ(QStringLiteral("qdgetuserini"), {QStringLiteral("anna")}), &first);
    QVERIFY(back.has_value());
    // The first line announces the byte count, for example "OK 1000" for the odd-size row.
    QCOMPARE(first.lines.value(0), QStringLiteral("OK %1").arg(size));
    QCOMPARE(back->size(), data.size());
    QVERIFY(*back == data);
    // The closing "OK" of the download is no command: it gets no reply.
    QVERIFY(c.silentFor(300));
    // The connection is back in command mode after the transfer.
    QVERIFY(c.command(QStringLiteral("getrev")).ok);
}

void TestDevserverSession::userConfigurationsAreKeptPerUser()
{
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient lucia, admin;
    QVERIFY(lucia.connectTo(f->port()) && lucia.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    // A second client with administrator rights, for reading another user's configuration below.
    QVERIFY(admin.connectTo(f->port()) && admin.login(QStringLiteral("admin"), QStringLiteral("admin")));

    // None stored yet: the download fails.
    QVERIFY(beginsKO(lucia.command(layoutQQ(QStringLiteral("qdgetuserini"), {QStringLiteral("lucia")}))));
    // Without a file stored just before: refused.
    QVERIFY(beginsKO(lucia.command(layoutQQ(QStringLiteral("qdputuserini"), {QStringLiteral("lucia")}))));

    QVERIFY(lucia.store("##PRID120\r\n").ok);
    QVERIFY(lucia.command(layoutQQ(QStringLiteral("qdputuserini"), {QStringLiteral("lucia")})).ok);
    // Another user's configuration: neither readable nor writable by an ordinary user.
    QVERIFY(beginsKO(lucia.command(layoutQQ(QStringLiteral("qdgetuserini"), {QStringLiteral("mario")}))));
    // A file is stored first, so the refusal that follows comes from the other user's name and not
    // from a missing upload.
    QVERIFY(lucia.store("x").ok);
    QVERIFY(beginsKO(lucia.command(layoutQQ(QStringLiteral("qdputuserini"), {QStringLiteral("mario")}))));
    // The administrator may read it.
    const auto read = admin.download(layoutQQ(QStringLiteral("qdgetuserini"), {QStringLiteral("lucia")}));
    QVERIFY(read.has_value());
    QCOMPARE(*read, QByteArray("##PRID120\r\n"));
    // A name that is not a user, path-like or not, reaches no file.
    for (const QString &name : {QStringLiteral("../../qdmx"), QStringLiteral("/etc/passwd"), QStringLiteral("nessuno")}) {
        // A fresh upload before each attempt, for the same reason as above.
        QVERIFY(admin.store("x").ok);
        QVERIFY(beginsKO(admin.command(layoutQQ(QStringLiteral("qdputuserini"), {name}))));
        QVERIFY(beginsKO(admin.command(layoutQQ(QStringLiteral("qdgetuserini"), {name}))));
    }
    // Every configuration file lies in the spool's folder, named after a real user.
    const QStringList files = QDir(f->spool() + QStringLiteral("/ini")).entryList(QDir::Files);
    // At least lucia's configuration was written above.
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        QVERIFY(file.endsWith(QLatin1String(".ini")));
        // The file name is the user name in hex plus ".ini". chopped(4) removes ".ini" before
        // decoding, so "lucia" would be "6c75636961.ini".
        const QString user = QString::fromUtf8(QByteArray::fromHex(file.chopped(4).toLatin1()));
        // The decoded name must appear exactly once in the user table.
        QVERIFY2(f->value(QStringLiteral("select count(*) from qdusers where qduser = ?"), {user}).toInt() == 1,
                 qPrintable(file));
    }
    // The spool's own folder holds the server's configuration file and nothing else.
    QCOMPARE(QDir(f->spool()).entryList(QDir::Files), QStringList{QStringLiteral("qdmx.cfg")});
}

void TestDevserverSession::downloadAbortedByClient()
{
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient c;
    QVERIFY(c.connectTo(f->port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    // A 5000-byte file becomes mario's configuration, so the download below has a known size.
    QVERIFY(c.store(QByteArray(5000, 'x')).ok);
    QVERIFY(c.command(layoutQQ(QStringLiteral("qdputuserini"), {QStringLiteral("mario")})).ok);
    const WireReply first = c.command(layoutQQ(QStringLiteral("qdgetuserini"), {QStringLiteral("mario")}));
    QVERIFY(first.ok);
    // The first reply announces the size and waits for the client's answer before sending data.
    QCOMPARE(first.lines.value(0), QStringLiteral("OK 5000"));
    // Answering "KO" instead of accepting makes the server send none of the 5000 bytes.
    c.sendBlock(QStringLiteral("KO"));
    QVERIFY(c.silentFor(300));   // no data after "KO"
    const WireReply r = c.command(QStringLiteral("getrev"));
    QVERIFY(r.ok);
    // The shared fixture keeps its default revision, unlike the 2015 set in serverInformation.
    QCOMPARE(r.lines.value(0), QStringLiteral("2016"));
}

void TestDevserverSession::malformedInput_data()
{
    QTest::addColumn<QByteArray>("block");
    // Wraps a text into one command block, so most rows differ only in their text.
    const auto cmd = [](const char *t) { return qdframing::commandBlock(QByteArray(t)); };
    // Each byte is 1 + (i * 37) % 255, which lies in 1..255 and is never zero. For example, i = 0
    // gives 1 and i = 7 gives 1 + 259 % 255 = 5.
    QByteArray garbage(128, '\0');
    for (int i = 0; i < 128; ++i)
        garbage[i] = char(1 + (i * 37) % 255);
    QTest::newRow("unknown command") << cmd("pippo 1 2 3");
    // A full block of zero bytes carries no command at all.
    QTest::newRow("empty block") << QByteArray(128, '\0');
    QTest::newRow("binary garbage") << garbage;
    // 128 bytes with no zero byte, so the text never ends inside the block.
    QTest::newRow("128 bytes without terminator") << QByteArray(128, 'a');
    // "OK" arriving outside a download is not a command.
    QTest::newRow("stray OK block") << cmd("OK");
    QTest::newRow("Q value unterminated") << cmd("delete \"12");
    QTest::newRow("Q garbage after quote") << cmd("qdswapsto \"A\"x \"1\"");
    QTest::newRow("Q too few values") << cmd("dest \"0212345678\" \"\"");
    QTest::newRow("Q too many values") << cmd("object \"a\" \"b\"");
    QTest::newRow("QQ not quoted") << cmd("qdchghandle T1234");
    QTest::newRow("QQ too few values") << cmd("qdchghandle \"T\"");
    QTest::newRow("QQ unterminated") << cmd("qdmsgusrsend \"mario\"\"1\"\"ciao");
    QTest::newRow("fax id not a number") << cmd("retrieveid abc");
    QTest::newRow("fax id negative") << cmd("retrieveid -5");
    QTest::newRow("fax id too long") << cmd("retrieveid 123456789012345678901234567890");
    QTest::newRow("fax id zero") << cmd("delete \"0\"");
    QTest::newRow("fax not found") << cmd("retrieveidnocov 424242");
    QTest::newRow("handle state unknown") << cmd("qdchghandle \"X\"\"1\"");
    QTest::newRow("swap section unknown") << cmd("qdswapsto \"Z\" \"1\"");
    QTest::newRow("priority out of range") << cmd("priority 300");
    QTest::newRow("priority not a number") << cmd("priority alta");
    QTest::newRow("date impossible") << cmd("datetime \"R\" \"2024:13:40\" \"25:00:00\" \"0\"");
    QTest::newRow("date kind unknown") << cmd("datetime \"X\" \"2024:01:01\" \"10:00:00\" \"0\"");
    QTest::newRow("store negative") << cmd("store -1");
    QTest::newRow("store not a number") << cmd("store molti");
    QTest::newRow("store beyond the limit") << cmd("store 99999999999");
    QTest::newRow("faxfile without store") << cmd("faxfile \"TIFF\"");
    QTest::newRow("group type unknown") << cmd("qdgroupadd pdf");
    QTest::newRow("group add without store") << cmd("qdgroupadd tiff");
    // Sending " user" a second time on a logged-in connection is refused.
    QTest::newRow("user again after login") << cmd(" user lucia");
    // A message fills one block at most: a longer text arrives cut; line breaks are refused.
    QTest::newRow("message of 1000 characters")
        << qdframing::commandBlock(("qdmsgusrsend \"\"\"BROADCAST\"\"" + QByteArray(1000, 'x') + "\"").left(128));
    QTest::newRow("message with a line break") << cmd("qdmsgusrsend \"\"\"BROADCAST\"\"prima\nseconda\"");
    QTest::newRow("copy mode unknown") << cmd("copyfax \"lucia\" \"X\" \"1\"");
    QTest::newRow("print option unknown") << cmd("qdprint \"stampa\" \"1\" \"-x\"");
    // A print target containing a colon is refused.
    QTest::newRow("print on a command with colon") << cmd("qdprint \"lp:ufficio\" \"1\" \"\"");
}

void TestDevserverSession::malformedInput()
{
    QFETCH(QByteArray, block);
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient c;
    QVERIFY(c.connectTo(f->port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    // The bytes go out unchanged, without the framing that sendBlock applies, so broken blocks
    // reach the server as built.
    c.sendRaw(block);
    const WireReply r = c.readReply();
    QVERIFY(beginsKO(r));
    // The failure line carries some text, not just "KO".
    QVERIFY(!r.lines.value(0).isEmpty());
    // Nothing else was sent, and the connection and the server go on.
    QVERIFY(c.silentFor(100));
    QVERIFY(c.command(QStringLiteral("getrev")).ok);
    WireClient other;
    // The server still accepts and logs in a new client after the bad input.
    QVERIFY(other.connectTo(f->port()) && other.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
}

QTEST_MAIN(TestDevserverSession)
#include "tst_devserver_session.moc"
