// qdmx-cli run as a program against the reference server: exit status, printed replies, password
// sources, and the two transfer forms. Against a scripted peer: a server that never answers, or
// answers too slowly, within --timeout; a broken connection; control characters in replies.
#include "scriptedpeer.h"
#include "testdatabase.h"
#include "testserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// One database and one reference server are shared by the whole run and created in initTestCase.
// The scripted-peer tests bypass both and point the console at a peer of their own through CliAt.
class TestCli : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestServer> m_server;
    // Shared by every test, so files written in one test stay for the later ones; its spool
    // subdirectory is handed to the server.
    QTemporaryDir m_dir;

    // status holds the exit code, or -1 when the process crashed or was killed after 30 s; out and
    // err hold the whole standard output and standard error, decoded as UTF-8.
    struct Run {
        int status = -1;
        QString out;
        QString err;
    };

    Run Cli(const QStringList &arguments, const QString &envPassword = QString(), const QByteArray &input = {})
    {
        // Targets the reference server's port; CliAt puts --port ahead of the given arguments.
        return CliAt(m_server->port(), arguments, envPassword, input);
    }

    // Runs the console against the given port. The event loop runs meanwhile, so a peer living in
    // this thread can answer; a console still running after 30 s is killed and counts as status -1.
    static Run CliAt(quint16 port, const QStringList &arguments, const QString &envPassword = QString(),
                     const QByteArray &input = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The inherited variable is removed first so that a value from the runner's environment
        // cannot reach the console. A null envPassword leaves it unset, while an empty but
        // non-null string sets it to empty.
        env.remove(QStringLiteral("QDMX_PASSWORD"));
        if (!envPassword.isNull())
            env.insert(QStringLiteral("QDMX_PASSWORD"), envPassword);
        p.setProcessEnvironment(env);
        QEventLoop loop;
        // The loop quits on whichever comes first, the process finishing or the 30 s single shot;
        // the state check after exec tells the two apart.
        connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // The program path comes from the QDMX_CLI_PROGRAM macro, and the port always comes first
        // on the command line.
        p.start(QStringLiteral(QDMX_CLI_PROGRAM), QStringList{QStringLiteral("--port"), QString::number(port)} + arguments);
        p.write(input);
        // Closing the write channel gives the console end of input right after `input`, even when
        // `input` is empty, so a console reading commands from standard input stops there.
        p.closeWriteChannel();
        // exec is skipped when the process has already ended or never started; otherwise the loop
        // would wait the full 30 s for a finished signal that was already emitted.
        if (p.state() != QProcess::NotRunning)
            loop.exec();
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return {-1, QString(), QStringLiteral("still running after 30 s")};
        }
        // A crash yields -1, the same as a timeout, so a test expecting any real status fails on
        // either.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Runs the console as mario against a peer with the given script.
    static Run CliAgainst(ScriptedPeer &peer, const QStringList &arguments)
    {
        // mario is both the user name and the QDMX_PASSWORD value; the peer answers by its script
        // and checks neither.
        return CliAt(peer.port(), QStringList{QStringLiteral("--user"), QStringLiteral("mario")} + arguments,
                     QStringLiteral("mario"));
    }

private slots:
    // Runs once for the whole class, so whatever a test stores on the server, such as user
    // settings, is still there for the tests after it.
    void initTestCase()
    {
        m_database = std::make_unique<TestDatabase>();
        QVERIFY2(m_database->isValid(), qPrintable(m_database->error()));
        QDir().mkpath(m_dir.filePath(QStringLiteral("spool")));
        m_server = std::make_unique<TestServer>(m_database->target(), m_dir.filePath(QStringLiteral("spool")));
        QVERIFY2(m_server->isListening(), qPrintable(m_server->errorString()));
    }

    void cleanupTestCase()
    {
        m_server.reset();
        m_database.reset();
    }

    void commandsAndExitStatus()
    {
        const Run ok = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("getrev"),
                            QStringLiteral("getsrvname")},
                           QStringLiteral("admin"));
        QCOMPARE(ok.status, 0);
        // Each reply prints its status line and then each data line indented by two spaces.
        QCOMPARE(ok.out, QStringLiteral("OK\n  2016\nOK\n  QDMX-TEST\n"));

        // The first refused command stops the run with status 1; --keep-going sends the rest.
        const Run stop = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("dialtest"),
                              QStringLiteral("getrev")},
                             QStringLiteral("admin"));
        // Status 1 marks a refused command; getrev comes after it and is never sent, so "2016" is
        // absent from the output.
        QCOMPARE(stop.status, 1);
        QVERIFY(stop.err.contains(QLatin1String("dialtest")));
        QVERIFY(!stop.out.contains(QLatin1String("2016")));
        const Run on = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--keep-going"),
                            QStringLiteral("dialtest"), QStringLiteral("getrev")},
                           QStringLiteral("admin"));
        // Status stays 1 under --keep-going even though the later getrev succeeds.
        QCOMPARE(on.status, 1);
        QVERIFY(on.out.contains(QLatin1String("2016")));

        // Commands from standard input, one per line.
        const Run piped = Cli({QStringLiteral("--user"), QStringLiteral("admin")}, QStringLiteral("admin"), "getrev\n\ngetrev\n");
        QCOMPARE(piped.status, 0);
        QCOMPARE(piped.out.count(QLatin1String("2016")), 2);
    }

    // Server update packages and the restart of the services: administrators only. An upload by
    // anybody else leaves nothing behind; an administrator's is listed.
    void serverPackageCommands()
    {
        // Each of the six commands must draw its own refusal, so the expected count equals the
        // size of this list.
        const QStringList commands{QStringLiteral("qdquslist"), QStringLiteral("qdqustest \"a.tgz\""),
                                   QStringLiteral("qdqusinst \"a.tgz\""), QStringLiteral("qdqusdeinst \"a.tgz\""),
                                   QStringLiteral("qdqusdel \"a.tgz\""), QStringLiteral("reboot")};
        const Run refused = Cli(QStringList{QStringLiteral("--user"), QStringLiteral("neri"), QStringLiteral("--keep-going")}
                                    + commands,
                                QStringLiteral("neri"));
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.err.count(QLatin1String("operazione riservata agli amministratori")), 6);

        const QString package = m_dir.filePath(QStringLiteral("a.tgz"));
        QFile f(package);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("package");
        f.close();
        // The quoted fields are back to back: version, file name, the MD5 hex of the bytes written
        // to a.tgz, and directory. The listing checked further on shows the version and the
        // directory again.
        const QString store = QStringLiteral("qdqusstore \"1.0\"\"a.tgz\"\"%1\"\"/opt\"")
                                  .arg(QString::fromLatin1(QCryptographicHash::hash("package", QCryptographicHash::Md5).toHex()));
        const Run put = Cli({QStringLiteral("--user"), QStringLiteral("neri"), QStringLiteral("store ") + package, store},
                            QStringLiteral("neri"));
        QCOMPARE(put.status, 1);
        QVERIFY2(put.err.contains(QLatin1String("operazione riservata agli amministratori")), qPrintable(put.err));
        // The refused upload must leave the serverpkg spool directory without any entry.
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("spool/serverpkg"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());

        const Run allowed = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("store ") + package,
                                 store, QStringLiteral("qdquslist"), QStringLiteral("qdqusdel \"a.tgz\"")},
                                QStringLiteral("admin"));
        QCOMPARE(allowed.status, 0);
        // The part of the listing line after "caricato il " varies from run to run and is not
        // compared.
        QVERIFY2(allowed.out.contains(QLatin1String("I a.tgz,versione 1.0, dir /opt, caricato il ")), qPrintable(allowed.out));
    }

    // The routing tests, the event log notice and the server's configuration file are for
    // administrators only; anybody else is refused each of them (an uploaded configuration
    // leaves the server's file as it was), and an administrator gets the answers.
    void administratorCommands()
    {
        // Five commands, so five refusals are counted, and a refused command prints nothing on
        // standard output.
        const QStringList commands{QStringLiteral("numtestnew \"0612345\" \"linea1\" \"\""),
                                   QStringLiteral("dialtest \"0612345\" \"FAX\""),
                                   QStringLiteral("dialtestnew \"D\" \"ESTERNO\" \"0612345\" \"FAX\""),
                                   QStringLiteral("qderrorcli \"2\"\"tydocu\"\"type:ORDINI ggSTO:30\""),
                                   QStringLiteral("qdsrvgetini")};
        const Run refused = Cli(QStringList{QStringLiteral("--user"), QStringLiteral("neri"), QStringLiteral("--keep-going")}
                                    + commands,
                                QStringLiteral("neri"));
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.err.count(QLatin1String("operazione riservata agli amministratori")), 5);
        QVERIFY2(refused.out.isEmpty(), qPrintable(refused.out));

        const QString config = m_dir.filePath(QStringLiteral("spool/qdmx.cfg"));
        const QString upload = m_dir.filePath(QStringLiteral("mine.cfg"));
        QFile u(upload);
        QVERIFY(u.open(QIODevice::WriteOnly));
        u.write("[server]\r\nnome=MIO\r\n");
        u.close();
        QFile c(config);
        QVERIFY(c.open(QIODevice::ReadOnly));
        // The server's configuration bytes are read before the refused upload and compared after
        // it.
        const QByteArray before = c.readAll();
        c.close();
        const Run put = Cli({QStringLiteral("--user"), QStringLiteral("neri"), QStringLiteral("store ") + upload,
                             QStringLiteral("qdsrvputini")},
                            QStringLiteral("neri"));
        QCOMPARE(put.status, 1);
        QVERIFY2(put.err.contains(QLatin1String("operazione riservata agli amministratori")), qPrintable(put.err));
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), before);
        c.close();

        const Run allowed = Cli(QStringList{QStringLiteral("--user"), QStringLiteral("admin")} + commands,
                                QStringLiteral("admin"));
        QCOMPARE(allowed.status, 0);
        // One fragment is checked for each kind of answer: the routing rule, the dialled number,
        // the dial-out type and the configuration file's section header.
        QVERIFY2(allowed.out.contains(QLatin1String("Regola: qdmx")), qPrintable(allowed.out));
        QVERIFY(allowed.out.contains(QLatin1String("Numero composto: 0612345")));
        QVERIFY(allowed.out.contains(QLatin1String("Tipo dial-out: ESTERNO")));
        QVERIFY(allowed.out.contains(QLatin1String("[server]")));
    }

    void passwordSources()
    {
        // A refused login: status 3, and the password never appears in what is printed.
        const Run wrong = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("getrev")},
                              QStringLiteral("s3cret-guess"));
        // Status 3 is a refused login, and neither output stream may echo the guessed password.
        QCOMPARE(wrong.status, 3);
        QVERIFY(!(wrong.out + wrong.err).contains(QLatin1String("s3cret-guess")));

        const QString file = m_dir.filePath(QStringLiteral("pass.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The password file holds a non-ASCII UTF-8 character and ends with a newline; the login
        // as verdi with it must succeed.
        f.write("perch\xc3\xa9\n");
        f.close();
        // No envPassword is given, so QDMX_PASSWORD is absent and only the file supplies the
        // password.
        const Run fromFile = Cli({QStringLiteral("--user"), QStringLiteral("verdi"), QStringLiteral("--password-file"),
                                  file, QStringLiteral("getrev")});
        QCOMPARE(fromFile.status, 0);

        // No file, no variable and no terminal: a usage error, not a login with an empty password.
        const Run none = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("getrev")});
        // Status 2 is the usage error; the console's standard input is a closed pipe, not a
        // terminal.
        QCOMPARE(none.status, 2);
    }

    void transfers()
    {
        const QString in = m_dir.filePath(QStringLiteral("conf.ini"));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("##REFR000180000\n##PRID120\n");
        f.close();
        const QString out = m_dir.filePath(QStringLiteral("back.ini"));
        const Run run = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("store ") + in,
                             QStringLiteral("qdputuserini \"admin\""),
                             QStringLiteral("retrieve qdgetuserini \"admin\" ") + out},
                            QStringLiteral("admin"));
        QCOMPARE(run.status, 0);
        QFile back(out);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("##REFR000180000\n##PRID120\n"));
    }

    void zeroByteDownload()
    {
        const QString empty = m_dir.filePath(QStringLiteral("empty.ini"));
        QFile e(empty);
        QVERIFY(e.open(QIODevice::WriteOnly));
        e.close();
        // Whatever the output file held before, it ends up as the server's file: zero bytes.
        const QString out = m_dir.filePath(QStringLiteral("zero.ini"));
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stale");
        old.close();
        const Run run = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("store ") + empty,
                             QStringLiteral("qdputuserini \"admin\""),
                             QStringLiteral("retrieve qdgetuserini \"admin\" ") + out, QStringLiteral("getrev")},
                            QStringLiteral("admin"));
        // The getrev after the download shows that the run goes on normally after a zero-byte
        // transfer, with nothing on standard error.
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QVERIFY(QFileInfo::exists(out));
        // The stale content is gone, so the output file is replaced, not appended to.
        QCOMPARE(QFileInfo(out).size(), 0);
        QVERIFY(run.out.contains(QStringLiteral("retrieved 0 bytes into ") + out));
        QVERIFY(run.out.contains(QLatin1String("2016")));
    }

    // --timeout bounds the login as a whole and every reply; after a reply that never came, or a
    // broken connection, nothing more is sent even with --keep-going.
    void serverThatDoesNotAnswer_data()
    {
        using A = ScriptedPeer;
        // A script step is used up by each command block the console sends. The first rows show
        // that the login takes two blocks: answering only the first still ends in a login timeout.
        QTest::addColumn<QList<ScriptedPeer::Answer>>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // %1 is filled in with the peer's port in the test, because that port is chosen by the
        // system when the peer listens.
        const QString loginTimeout = QStringLiteral("cannot log in to 127.0.0.1:%1: no reply from the server within 300 ms\n");
        const QString commandTimeout = QStringLiteral("qdmx-cli: getrev: no reply from the server within 300 ms");
        QTest::newRow("silent from the start") << QList<A::Answer>{} << 4 << loginTimeout;
        QTest::newRow("login never completes") << QList<A::Answer>{A::Reply(true, {"OK"})} << 4 << loginTimeout;
        QTest::newRow("login a byte at a time") << QList<A::Answer>{A::Trickle(true, {"OK"})} << 4 << loginTimeout;
        // Both login blocks are answered here, so it is getrev that goes unanswered and the
        // message names it.
        QTest::newRow("silent after the login")
            << QList<A::Answer>{A::Reply(true, {"OK"}), A::Reply(true, {"OK"})} << 4 << commandTimeout;
        QTest::newRow("reply a byte at a time")
            << QList<A::Answer>{A::Reply(true, {"OK"}), A::Reply(true, {"OK"}), A::Trickle(true, {"2016"})} << 4
            << commandTimeout;
        // The third step is a two-block reply cut short after 128 bytes, so the console holds part
        // of a reply and must still time out.
        QTest::newRow("silent in the middle of a reply")
            << QList<A::Answer>{A::Reply(true, {"OK"}), A::Reply(true, {"OK"}),
                                A::Answer{A::Reply(true, {"1", "2"}).bytes.left(128)}}
            << 4 << commandTimeout;
        // A closed connection gives status 3, which differs from the timeout status 4 and has its
        // own message.
        QTest::newRow("connection closed")
            << QList<A::Answer>{A::Reply(true, {"OK"}), A::Reply(true, {"OK"}), A::Close()} << 3
            << QStringLiteral("qdmx-cli: getrev: the connection to the server broke off\n");
    }

    void serverThatDoesNotAnswer()
    {
        QFETCH(QList<ScriptedPeer::Answer>, script);
        QFETCH(int, status);
        QFETCH(QString, message);
        ScriptedPeer peer(script);
        QVERIFY(peer.isListening());
        const Run run = CliAgainst(peer, {QStringLiteral("--timeout"), QStringLiteral("300"), QStringLiteral("--keep-going"),
                                          QStringLiteral("getrev"), QStringLiteral("getsrvname")});
        QCOMPARE(run.status, status);
        // Only the login message carries %1 and gets the port filled in; the others are searched
        // as they are.
        QVERIFY2(run.err.contains(message.contains(QLatin1String("%1")) ? message.arg(peer.port()) : message),
                 qPrintable(run.err));
        // The peer records every command block it received, so this shows that getsrvname was
        // never written to the socket.
        QVERIFY(!peer.commands().contains(QLatin1String("getsrvname")));
    }

    // Nothing the server sends reaches the terminal as a control character.
    void controlCharactersEscaped_data()
    {
        using A = ScriptedPeer;
        QTest::addColumn<QList<ScriptedPeer::Answer>>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("printed");
        // The escape byte, BEL, CR, TAB, 0x7f and 0x9d each come out as \xNN in lowercase hex,
        // while the printable text around them is kept.
        QTest::newRow("in a reply")
            << QList<A::Answer>{A::Reply(true, {"OK"}), A::Reply(true, {"OK"}),
                                A::Reply(true, {"\x1b]0;titolo\x07", "a\rb\tc", "\x9d\x7f\x1b[2J"})}
            << 0 << QStringLiteral("OK\n  \\x1b]0;titolo\\x07\n  a\\x0db\\x09c\n  \\x9d\\x7f\\x1b[2J\n");
        // A refusal prints the command name and the status line, then the reply line escaped the
        // same way.
        QTest::newRow("in a refusal")
            << QList<A::Answer>{A::Reply(true, {"OK"}), A::Reply(true, {"OK"}), A::Reply(false, {"KO \x1b[31mno"})}
            << 1 << QStringLiteral("getrev: KO\n  KO \\x1b[31mno\n");
        // The refused-login text is escaped too and still gives status 3.
        QTest::newRow("in a refused login")
            << QList<A::Answer>{A::Reply(false, {"KO \x1b[8mx"})} << 3
            << QStringLiteral("accesso rifiutato dal server: KO \\x1b[8mx\n");
    }

    void controlCharactersEscaped()
    {
        QFETCH(QList<ScriptedPeer::Answer>, script);
        QFETCH(int, status);
        QFETCH(QString, printed);
        ScriptedPeer peer(script);
        QVERIFY(peer.isListening());
        // Every step here answers at once, so 2000 ms only bounds a console that hangs.
        const Run run = CliAgainst(peer, {QStringLiteral("--timeout"), QStringLiteral("2000"), QStringLiteral("getrev")});
        QCOMPARE(run.status, status);
        QVERIFY2((run.out + run.err).contains(printed), qPrintable(run.out + run.err));
        // Every printed character except the newline is checked in both streams, so an escape
        // missed anywhere fails and reports that character's code in hex.
        for (const QChar c : run.out + run.err)
            QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control, qPrintable(QString::number(c.unicode(), 16)));
    }
};

// Runs without a GUI application object; the processes, the peer's server and the event loops need
// only the core application.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
