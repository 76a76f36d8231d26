// qdmx-cli run as a program against the reference server: exit status, printed replies, password
// sources, and the two transfer forms.
#include "testdatabase.h"
#include "testserver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestCli : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestServer> m_server;
    QTemporaryDir m_dir;

    struct Run {
        int status = -1;
        QString out;
        QString err;
    };

    Run Cli(const QStringList &arguments, const QString &envPassword = QString(), const QByteArray &input = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QDMX_PASSWORD"));
        if (!envPassword.isNull())
            env.insert(QStringLiteral("QDMX_PASSWORD"), envPassword);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QDMX_CLI_PROGRAM),
                QStringList{QStringLiteral("--port"), QString::number(m_server->port())} + arguments);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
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
        QCOMPARE(ok.out, QStringLiteral("OK\n  2016\nOK\n  QDMX-TEST\n"));

        // The first refused command stops the run with status 1; --keep-going sends the rest.
        const Run stop = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("qstatus"),
                              QStringLiteral("getrev")},
                             QStringLiteral("admin"));
        QCOMPARE(stop.status, 1);
        QVERIFY(stop.err.contains(QLatin1String("qstatus")));
        QVERIFY(!stop.out.contains(QLatin1String("2016")));
        const Run on = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--keep-going"),
                            QStringLiteral("qstatus"), QStringLiteral("getrev")},
                           QStringLiteral("admin"));
        QCOMPARE(on.status, 1);
        QVERIFY(on.out.contains(QLatin1String("2016")));

        // Commands from standard input, one per line.
        const Run piped = Cli({QStringLiteral("--user"), QStringLiteral("admin")}, QStringLiteral("admin"), "getrev\n\ngetrev\n");
        QCOMPARE(piped.status, 0);
        QCOMPARE(piped.out.count(QLatin1String("2016")), 2);
    }

    void passwordSources()
    {
        // A refused login: status 3, and the password never appears in what is printed.
        const Run wrong = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("getrev")},
                              QStringLiteral("s3cret-guess"));
        QCOMPARE(wrong.status, 3);
        QVERIFY(!(wrong.out + wrong.err).contains(QLatin1String("s3cret-guess")));

        const QString file = m_dir.filePath(QStringLiteral("pass.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("perch\xc3\xa9\n");
        f.close();
        const Run fromFile = Cli({QStringLiteral("--user"), QStringLiteral("verdi"), QStringLiteral("--password-file"),
                                  file, QStringLiteral("getrev")});
        QCOMPARE(fromFile.status, 0);

        // No file, no variable and no terminal: a usage error, not a login with an empty password.
        const Run none = Cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("getrev")});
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
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
