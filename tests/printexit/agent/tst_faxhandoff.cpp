// The hand-off between the CUPS backend and the agent through the user's spool folder, with the
// real programs: a job held while no agent runs, a job arriving while it runs, a rejected
// document, one agent per user, a job waiting while the client still has the previous document,
// folders that are not the user's, and the backend's refusals.
#include "faxprocess.h"
#include "faxtestdocs.h"
#include "testtiff.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace faxtest;

class TestFaxHandOff : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    AgentUser user_;
    QString spool_;     // the spool root
    QString folder_;    // the agent user's folder in it
    AgentSession session_;

    // Runs the backend for a job of `forUser` with the document (named, or on its standard input
    // when `piped`); as `asAgentUser` it runs as the agent's user, else as the test itself.
    int Backend(const QString &forUser, const QString &document, QString *messages,
                bool asAgentUser = false, const QString &spool = QString(), bool piped = false)
    {
        QProcess backend;
        if (piped)
            backend.setStandardInputFile(document);
        if (asAgentUser)
            RunAs(backend, user_);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QDMX_FAXPRINT_SPOOL"), spool.isEmpty() ? spool_ : spool);
        backend.setProcessEnvironment(env);
        backend.start(QStringLiteral(QDMX_FAXBACKEND_PROGRAM),
                      QStringList{QStringLiteral("42"), forUser, QStringLiteral("title"), QStringLiteral("1"), QString()}
                          + (piped ? QStringList() : QStringList{document}));
        backend.waitForFinished(20000);
        *messages = QString::fromLocal8Bit(backend.readAllStandardError());
        return backend.exitStatus() == QProcess::NormalExit ? backend.exitCode() : -1;
    }

    void StartAgent(QProcess &agent, const QString &spool, const QString &hold = QString())
    {
        RunAs(agent, user_);
        QProcessEnvironment env = session_.Environment();
        if (!hold.isEmpty())
            env.insert(QStringLiteral("EXIT32_TEST_HOLD"), hold);
        agent.setProcessEnvironment(env);
        agent.start(QStringLiteral(QDMX_FAXPRINT_PROGRAM), {QStringLiteral("--agent"), QStringLiteral("--spool"), spool});
        QVERIFY(agent.waitForStarted());
    }

    // A fresh spool root as the installation makes it: root's (when root), 0711.
    QString NewSpool(const QString &name)
    {
        const QString root = dir_.filePath(name);
        QDir().mkpath(root);
        chmod(QFile::encodeName(root).constData(), user_.switched ? 0711 : 0700);
        return root;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        user_ = TestAgentUser();
        QVERIFY(!user_.name.isEmpty());
        QVERIFY(chmod(QFile::encodeName(dir_.path()).constData(), 0755) == 0);
        QVERIFY(session_.Create(dir_.filePath("session"), user_, QStringLiteral(EXIT32_RECORDER)));
        QVERIFY(WriteSquaresDocument(dir_.filePath("squares.pdf"), true));
        QVERIFY(WriteGarbage(dir_.filePath("garbage.ps")));
        for (const char *doc : {"squares.pdf", "garbage.ps"})
            chmod(QFile::encodeName(dir_.filePath(doc)).constData(), 0644);
        spool_ = NewSpool("spool");
        folder_ = spool_ + "/" + user_.name;
    }

    // Held job, then the agent starts; a job while it runs; a rejected document and the next one;
    // a second agent; the agent ends on SIGTERM.
    void jobsReachTheAgent()
    {
        QString messages;
        QCOMPARE(Backend(user_.name, dir_.filePath("squares.pdf"), &messages), 0);
        QVERIFY2(messages.contains("INFO: No fax agent"), qPrintable(messages));
        QCOMPARE(HeldJobs(folder_).size(), 1);
        QVERIFY(HeldJobs(folder_).first().endsWith(".pdf"));
        struct stat st;
        QVERIFY(lstat(QFile::encodeName(folder_).constData(), &st) == 0);
        QCOMPARE(st.st_uid, user_.uid);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));

        QProcess agent;
        StartAgent(agent, spool_);
        QTRY_COMPARE_WITH_TIMEOUT(session_.Records().size(), 1, 30000);
        QTRY_COMPARE(HeldJobs(folder_).size(), 0);
        QCOMPARE(session_.Records().first().mid(1), (QStringList{QStringLiteral(EXIT32_RECORDER), "-p", session_.tiff}));
        QCOMPARE(testtiff::pageCount(session_.tiff), 2);

        QCOMPARE(Backend(user_.name, dir_.filePath("squares.pdf"), &messages, false, QString(), true), 0);
        QVERIFY2(messages.contains("INFO: Job handed to the fax agent"), qPrintable(messages));
        QTRY_COMPARE_WITH_TIMEOUT(session_.Records().size(), 2, 30000);

        QCOMPARE(Backend(user_.name, dir_.filePath("garbage.ps"), &messages), 0);
        QCOMPARE(Backend(user_.name, dir_.filePath("squares.pdf"), &messages), 0);
        QTRY_COMPARE_WITH_TIMEOUT(session_.Records().size(), 3, 30000);
        const QStringList failed = HeldJobs(folder_ + "/failed");
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().endsWith(".ps"));
        QTRY_COMPARE(HeldJobs(folder_).size(), 0);

        QProcess second;
        StartAgent(second, spool_);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(second.readAllStandardError().contains("already running"));

        agent.terminate();
        QVERIFY(agent.waitForFinished(10000));
        QCOMPARE(agent.exitCode(), 0);
        const QString log = QString::fromLocal8Bit(agent.readAllStandardError());
        QVERIFY2(log.contains("could not print " + failed.first() + " to fax: Error: /undefined"), qPrintable(log));
        QCOMPARE(log.count("printed job-"), 3);
    }

    // An agent stopped in the middle of a document tells the library the job was aborted and
    // keeps the job for its next start.
    void stoppedMidDocument()
    {
        const QString spool = NewSpool("spool-stop");
        const QString endless = dir_.filePath("endless.ps");
        QFile f(endless);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%!PS\n72 72 100 100 rectfill showpage\n{ } loop\n");
        f.close();
        chmod(QFile::encodeName(endless).constData(), 0644);
        QFile::remove(session_.tiff);
        const qsizetype records = session_.Records().size();

        QString messages;
        QCOMPARE(Backend(user_.name, endless, &messages, false, spool), 0);
        QProcess agent;
        StartAgent(agent, spool);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(session_.tiff), 20000); // the first page is written
        agent.terminate();
        QVERIFY(agent.waitForFinished(20000));
        QCOMPARE(agent.exitCode(), 0);
        QCOMPARE(HeldJobs(spool + "/" + user_.name).size(), 1);
        QVERIFY(HeldJobs(spool + "/" + user_.name + "/failed").isEmpty());
        QFile ini(session_.home + "/config/qdmx/NEDPRINT.INI");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("Written=ABORTED"));
        QCOMPARE(session_.Records().size(), records);
    }

    // Every document goes to the same TIFF: the next job waits while the client started on the
    // previous one still runs, so that file is not overwritten under it, and goes once it ended.
    void nextJobWaitsForTheClient()
    {
        const QString spool = NewSpool("spool-wait");
        const QString folder = spool + "/" + user_.name;
        const QString hold = dir_.filePath("client-open");
        QFile holdFile(hold);
        QVERIFY(holdFile.open(QIODevice::WriteOnly));
        holdFile.close();
        const qsizetype records = session_.Records().size();

        QString messages;
        QProcess agent;
        StartAgent(agent, spool, hold);
        QCOMPARE(Backend(user_.name, dir_.filePath("squares.pdf"), &messages, false, spool), 0);
        QTRY_COMPARE_WITH_TIMEOUT(session_.Records().size(), records + 1, 30000);
        QCOMPARE(Backend(user_.name, dir_.filePath("squares.pdf"), &messages, false, spool), 0);
        QTest::qWait(2500);
        QCOMPARE(HeldJobs(folder).size(), 1);
        QCOMPARE(session_.Records().size(), records + 1);

        QVERIFY(QFile::remove(hold)); // the client's window closes
        QTRY_COMPARE_WITH_TIMEOUT(session_.Records().size(), records + 2, 30000);
        QTRY_COMPARE(HeldJobs(folder).size(), 0);
        agent.terminate();
        QVERIFY(agent.waitForFinished(10000));
        QVERIFY(agent.readAllStandardError().contains("waits: a program still has the previous document"));
    }

    // A user folder that is a symbolic link, or that belongs to someone else, is refused by the
    // agent and by the backend, and nothing is written through it.
    void foreignFolderRefused_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("symbolic link") << true;
        QTest::newRow("owned by another user") << false;
    }
    void foreignFolderRefused()
    {
        QFETCH(bool, link);
        if (!link && !user_.switched)
            QSKIP("needs root to make a folder that belongs to another user");
        const QString spool = NewSpool(QStringLiteral("spool-%1").arg(link));
        const QString folder = spool + "/" + user_.name;
        const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere-%1").arg(link));
        QVERIFY(MakeFolder(elsewhere, user_));
        if (link)
            QVERIFY(QFile::link(elsewhere, folder));
        else
            QVERIFY(QDir().mkdir(folder)); // root's, while the agent runs as nobody

        QProcess agent;
        StartAgent(agent, spool);
        QVERIFY(agent.waitForFinished(10000));
        QCOMPARE(agent.exitCode(), 2);
        const QByteArray log = agent.readAllStandardError();
        QVERIFY2(log.contains(link ? "symbolic link" : "is owned by"), log.constData());

        QString messages;
        QCOMPARE(Backend(user_.name, dir_.filePath("squares.pdf"), &messages, false, spool), 1);
        QVERIFY2(messages.startsWith("ERROR:"), qPrintable(messages));
        QVERIFY(QDir(elsewhere).isEmpty());
        QVERIFY(HeldJobs(folder).isEmpty());
    }

    // Jobs the backend does not deliver: for another user when it does not run as root, for root,
    // for unknown users and names that are no folder name.
    void backendRefuses_data()
    {
        QTest::addColumn<bool>("asAgentUser");
        QTest::addColumn<QString>("forUser");
        QTest::addColumn<QString>("message");
        QTest::newRow("another user, not root") << true << "root" << "delivers only";
        if (user_.switched)
            QTest::newRow("root") << false << "root" << "jobs of root";
        QTest::newRow("unknown user") << false << "no-such-user-qdmx"
                                     << (user_.switched ? "unknown user" : "delivers only");
        QTest::newRow("path in the name") << false << "../" + user_.name << "not valid";
    }
    void backendRefuses()
    {
        QFETCH(bool, asAgentUser);
        QFETCH(QString, forUser);
        QFETCH(QString, message);
        const QString spool = NewSpool("spool-refusals");
        QString messages;
        QCOMPARE(Backend(forUser, dir_.filePath("squares.pdf"), &messages, asAgentUser, spool), 5);
        QVERIFY2(messages.startsWith("ERROR:") && messages.contains(message), qPrintable(messages));
        QVERIFY(QDir(spool).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFaxHandOff)
#include "tst_faxhandoff.moc"
