// The whole way from "lp" to the client: a real cupsd on a free loopback port in a temporary
// folder with the "QDMX-Fax" queue on the qdmxfax backend; a job printed while no agent runs is
// held and arrives once the agent starts, a job printed while it runs arrives at once; each ends
// as a TIFF and a start of the application with "-p" and the TIFF's path.
#include "faxprocess.h"
#include "faxtestdocs.h"
#include "testtiff.h"

#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace faxtest;

namespace {

QString Find(const QString &name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
}

int FreePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

bool WriteText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

} // namespace

class TestFaxCups : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    AgentUser user_;
    AgentSession session_;
    QProcess cupsd_;
    QString server_; // 127.0.0.1:<port>

    QString Path(const QString &name) const { return dir_.filePath(name); }

    // Runs a CUPS client program against our cupsd; its output on failure.
    bool Client(const QString &program, QStringList args, QString *output = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        args.prepend(server_);
        args.prepend(QStringLiteral("-h"));
        p.start(Find(program), args);
        const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        const QString text = QString::fromLocal8Bit(p.readAll());
        if (output)
            *output = text;
        if (!ok)
            qWarning("%s %s: %s", qPrintable(program), qPrintable(args.join(' ')), qPrintable(text));
        return ok;
    }

    QString ErrorLog() const
    {
        // The jobs' lines without their environment.
        QFile f(dir_.filePath("log/error_log"));
        QStringList lines;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (line.contains("[Job ") && !line.contains("envp[") && !line.contains("argv["))
                    lines << QString::fromLocal8Bit(line);
        return lines.mid(lines.size() - 40).join(QLatin1Char('\n'));
    }

private slots:
    void initTestCase()
    {
        for (const char *program : {"cupsd", "lpadmin", "lp"})
            if (Find(program).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (packages cups-daemon, cups-client)").arg(program)));
        const QString cupsExec = QStringLiteral("/usr/lib/cups/daemon/cups-exec");
        if (!QFile::exists(cupsExec))
            QSKIP("cupsd's helper /usr/lib/cups/daemon/cups-exec is not installed");
        QVERIFY(dir_.isValid());
        user_ = TestAgentUser();
        QVERIFY(chmod(QFile::encodeName(dir_.path()).constData(), 0755) == 0);
        QVERIFY(session_.Create(Path("session"), user_, QStringLiteral(EXIT32_RECORDER)));
        QVERIFY(WriteSquaresDocument(Path("squares.pdf"), true));

        // cupsd's folders; its programs: cups-exec and our backend, 0700 when we are root so
        // that cupsd runs it as root and it changes to the job's user itself.
        for (const char *folder : {"bin/backend", "bin/daemon", "bin/filter", "root/ppd", "spool", "cache", "state", "log"})
            QVERIFY(QDir().mkpath(Path(folder)));
        QVERIFY(QFile::link(cupsExec, Path("bin/daemon/cups-exec")));
        QVERIFY(QFile::copy(QStringLiteral(QDMX_FAXBACKEND_PROGRAM), Path("bin/backend/qdmxfax")));
        QVERIFY(chmod(QFile::encodeName(Path("bin/backend/qdmxfax")).constData(), geteuid() == 0 ? 0700 : 0755) == 0);
        QVERIFY(QDir().mkpath(Path("fax")));
        QVERIFY(chmod(QFile::encodeName(Path("fax")).constData(), geteuid() == 0 ? 0711 : 0700) == 0);

        const int port = FreePort();
        QVERIFY(port > 0);
        server_ = QStringLiteral("127.0.0.1:%1").arg(port);
        const QString T = dir_.path();
        QVERIFY(WriteText(Path("root/cupsd.conf"), QStringLiteral(
            "Listen 127.0.0.1:%1\nListen %2/cups.sock\nLogLevel debug\nBrowsing No\nWebInterface No\n"
            "DefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n")
                                                          .arg(port)
                                                          .arg(T)));
        QString files = QStringLiteral(
            "ServerRoot %1/root\nServerBin %1/bin\nRequestRoot %1/spool\nCacheDir %1/cache\n"
            "StateDir %1/state\nTempDir %1/spool\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
            "PageLog %1/log/page_log\nPrintcap %1/printcap\nDataDir /usr/share/cups\n"
            "SetEnv QDMX_FAXPRINT_SPOOL %1/fax\n").arg(T);
        if (geteuid() != 0) { // an ordinary user's cupsd runs everything as that user
            const passwd *pw = getpwuid(getuid());
            const group *gr = getgrgid(getgid());
            files += QStringLiteral("User %1\nGroup %2\n").arg(pw->pw_name, gr ? gr->gr_name : "");
        }
        QVERIFY(WriteText(Path("root/cups-files.conf"), files));

        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(Find("cupsd"), {"-f", "-c", Path("root/cupsd.conf"), "-s", Path("root/cups-files.conf")});
        QVERIFY(cupsd_.waitForStarted());
        QString state;
        QTRY_VERIFY2_WITH_TIMEOUT((Client("lpstat", {"-r"}, &state), state.contains("scheduler is running")),
                                  qPrintable(state + cupsd_.readAll() + ErrorLog()), 15000);
        QVERIFY2(Client("lpadmin", {"-p", "QDMX-Fax", "-E", "-v", "qdmxfax:/", "-P", QStringLiteral(QDMX_FAX_PPD)}),
                 qPrintable(ErrorLog()));
    }

    void cleanupTestCase()
    {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(10000))
                cupsd_.kill();
        }
        if (QTest::currentTestFailed())
            qWarning("%s", qPrintable(ErrorLog()));
    }

    void printedToFax()
    {
        const QString folder = Path("fax/") + user_.name;
        const QStringList lp{"-U", user_.name, "-d", "QDMX-Fax", "-t", "squares", Path("squares.pdf")};

        // No agent: the job waits in the user's folder.
        QVERIFY(Client("lp", lp));
        QTRY_VERIFY2_WITH_TIMEOUT(HeldJobs(folder).size() == 1, qPrintable(ErrorLog()), 20000);
        QCOMPARE(session_.Records().size(), 0);

        // The agent starts and prints it.
        QProcess agent;
        RunAs(agent, user_);
        agent.setProcessEnvironment(session_.Environment());
        agent.start(QStringLiteral(QDMX_FAXPRINT_PROGRAM), {"--agent", "--spool", Path("fax")});
        QVERIFY(agent.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(session_.Records().size(), 1, 30000);
        QTRY_VERIFY(HeldJobs(folder).isEmpty());
        const QStringList expected{QStringLiteral(EXIT32_RECORDER), "-p", session_.tiff};
        QCOMPARE(session_.Records().first().mid(1), expected);
        QCOMPARE(testtiff::pageCount(session_.tiff), 2);

        // The agent runs: the next job arrives at once.
        QVERIFY(QFile::remove(session_.tiff));
        QVERIFY(Client("lp", lp));
        QTRY_VERIFY2_WITH_TIMEOUT(session_.Records().size() == 2, qPrintable(ErrorLog()), 30000);
        QCOMPARE(session_.Records().last().mid(1), expected);
        QCOMPARE(testtiff::pageCount(session_.tiff), 2);
        QVERIFY(ErrorLog().contains("Job handed to the fax agent of " + user_.name));

        agent.terminate();
        QVERIFY(agent.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestFaxCups)
#include "tst_faxcups.moc"
