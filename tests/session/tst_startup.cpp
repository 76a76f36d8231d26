// The client's start-up on a real database through ODBC and the reference server over TCP, with
// the real login and selection windows answered through the scripted UI services: identification,
// the login failures, the remembered credentials, filing a document into the document group in
// send mode, and the hand-over of the joined group to an external program.
#include "clientupdatecheck.h"
#include "commandline.h"
#include "dmdb.h"
#include "localsettings.h"
#include "qdutil.h"
#include "tempfiles.h"
#include "guitest.h"
#include "scriptedui.h"
#include "sendmode.h"
#include "serverfixture.h"
#include "startup.h"
#include "serveddatabase.h"
#include "tfmlogin.h"
#include "tfmselfax.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using qdcore::StartupResult;
using Next = qdcore::StartupResult::Next;
Q_DECLARE_METATYPE(Next)

using qdtest::readBytes;
using qdtest::readLines;
using qdtest::typeText;
using qdtest::writeBytes;

namespace {

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

const QByteArray PostScript = "%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Documento) show showpage\n";

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void managementModeReachesTheMainWindow();
    void loginFailuresShowTheWindowAgain_data();
    void loginFailuresShowTheWindowAgain();
    void databaseFailureEndsTheRun();
    void sendModeFiling_data();
    void sendModeFiling();
    void savedCredentialsLeaveByTheLoginWindow();
    void handOverToTheExternalProgram();
    void clientUpdateAtStartUp_data();
    void clientUpdateAtStartUp();

private:
    // The command line of a run in the test's working directory against the test server.
    qdcore::CommandLine commandLine(quint16 port = 0) const;
    // Saved credentials in the local settings file, as the login window leaves them.
    void saveCredentials(const QString &user, const QString &password, const QString &keep);
    // The login window filled and confirmed (or closed) by the user.
    void expectLogin(const QString &user, const QString &password, bool connect = true, bool savePassword = false,
                     bool keep = false);
    // The first loading of a user's configuration stores the default one and says so.
    void expectConfigurationLoad(const QString &user);
    // The selection window answered by a click on one of its buttons (nullptr: closed).
    void expectSelection(const char *button, const std::function<void(TfmSelFax &)> &check = {});
    QString work(const QString &name) const { return m_work->filePath(name); }
    std::unique_ptr<TDmDB> module() { return std::make_unique<TDmDB>(*m_ui); }

    ServedDatabase m_served;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<ScriptedUi> m_ui;
    QSet<QString> m_configured;
};

void TestStartup::initTestCase()
{
    QString error;
    QVERIFY2(m_served.start(&error), qPrintable(error));
}

void TestStartup::cleanupTestCase()
{
    m_served.stop();
}

void TestStartup::init()
{
    m_ui = std::make_unique<ScriptedUi>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

void TestStartup::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_work.reset();
    qdutil::DeleteTempFiles();
}

qdcore::CommandLine TestStartup::commandLine(quint16 port) const
{
    qdcore::CommandLine line;
    line.DataSource = m_served.database().odbcConnectionString();
    line.WorkDir = m_work->path();
    line.ServerHost = QStringLiteral("127.0.0.1");
    line.ServerPort = port ? port : m_served.port();
    return line;
}

void TestStartup::saveCredentials(const QString &user, const QString &password, const QString &keep)
{
    using K = qdcore::LocalSettings;
    QVERIFY(K::Update(work(QStringLiteral("qdmx.ini")),
                      {{K::KeyUser, user},
                       {K::KeyPassword, qdcore::ScramblePassword(password)},
                       {K::KeyPasscript, QStringLiteral("S")},
                       {K::KeyKeepPassword, keep}}));
}

void TestStartup::expectLogin(const QString &user, const QString &password, bool connect, bool savePassword, bool keep)
{
    m_ui->expectExec(
        [=](QDialog &dialog) {
            auto *login = qobject_cast<TfmLogin *>(&dialog);
            if (!login)
                return int(QDialog::Rejected);
            if (!connect) {
                login->reject();
                return login->result();
            }
            login->show();
            login->teLogin->clear();
            typeText(login->teLogin, user);
            login->tePassword->clear();
            typeText(login->tePassword, password);
            login->cbxSalvaPass->setChecked(savePassword);
            login->cbxMantieni->setChecked(keep);
            QTest::mouseClick(login->bbAvvia, Qt::LeftButton);
            return login->result();
        },
        QStringLiteral("TfmLogin"));
}

void TestStartup::expectConfigurationLoad(const QString &user)
{
    if (!m_configured.contains(user))
        m_ui->expectMessage(qdcore::UserConfig::SavedMessage);
    m_configured.insert(user);
}

void TestStartup::expectSelection(const char *button, const std::function<void(TfmSelFax &)> &check)
{
    const QString name = button ? QString::fromLatin1(button) : QString();
    m_ui->expectExec(
        [=](QDialog &dialog) {
            auto *selection = qobject_cast<TfmSelFax *>(&dialog);
            if (!selection)
                return int(QDialog::Rejected);
            if (check)
                check(*selection);
            if (name.isEmpty()) {
                selection->reject();
            } else {
                auto *b = selection->findChild<QPushButton *>(name);
                if (!b || !b->isEnabled())
                    return int(QDialog::Rejected);
                b->click();
            }
            return selection->result();
        },
        QStringLiteral("TfmSelFax"));
}

void TestStartup::managementModeReachesTheMainWindow()
{
    expectLogin(QStringLiteral("rossi"), QStringLiteral("rossi"), true, /*save*/ true, /*keep*/ true);
    expectConfigurationLoad(QStringLiteral("rossi"));

    auto dm = module();
    const StartupResult result = qdcore::RunStartup(*dm, commandLine());
    QCOMPARE(result.next, Next::MainWindow);
    QVERIFY(!dm->IsSendMode());

    // The verified user's rights, the server's identity, its modules and the configuration.
    QCOMPARE(dm->User, QStringLiteral("rossi"));
    QCOMPARE(dm->UserType, QStringLiteral("R"));
    QCOMPARE(dm->UserGroup, QStringLiteral("COMMERCIALE"));
    QCOMPARE(dm->UserName, QStringLiteral("Mario Rossi"));
    QVERIFY(dm->Conn.IsConnected());
    QCOMPARE(dm->ServerRevision, 2016);
    QVERIFY(!dm->ServerName.isEmpty());
    QVERIFY(dm->HasModule(QStringLiteral("STO")));
    QCOMPARE(dm->UserConfig.RefreshMs, 180000);
    QVERIFY(dm->UserConfig.Has(QStringLiteral("##CL")));
    // -j and -c win over the parameters table, whose help address is still read.
    QCOMPARE(dm->ServerPort, int(m_served.port()));
    QCOMPARE(dm->HelpUrl, QStringLiteral("www.example.com/manuale"));

    // The two local files exist; the login was remembered, the password scrambled, owner-only.
    QVERIFY(QFileInfo::exists(work(QStringLiteral("qdmxgrp.txt"))));
    const QString ini = work(QStringLiteral("qdmx.ini"));
    qdcore::LocalSettings settings;
    QVERIFY(settings.Load(ini));
    QCOMPARE(settings.Value(QStringLiteral("user")), QStringLiteral("rossi"));
    QCOMPARE(settings.Value(QStringLiteral("passcript")), QStringLiteral("S"));
    QCOMPARE(settings.Value(QStringLiteral("mantieni")), QStringLiteral("S"));
    QVERIFY(settings.Value(QStringLiteral("password")) != QStringLiteral("rossi"));
    QCOMPARE(dm->UnscramblePassword(settings.Value(QStringLiteral("password"))), QStringLiteral("rossi"));
    QCOMPARE(QFileInfo(ini).permissions() & 0x0077, QFileDevice::Permissions());

    // The end of the run: disconnected, temporary files gone.
    qdcore::EndRun(*dm);
    QVERIFY(!dm->Conn.IsConnected());
}

void TestStartup::loginFailuresShowTheWindowAgain_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("serverDown");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown user") << "nessuno" << "x" << false << "Utente non riconosciuto";
    QTest::newRow("wrong password") << "verdi" << "verdi" << false << "Password non valida";
    QTest::newRow("password differs in case") << "verdi" << QString::fromUtf8("PERCHÉ") << false << "Password non valida";
    QTest::newRow("server unreachable") << "verdi" << QString::fromUtf8("perché") << true
                                        << "Impossibile connettersi a 127.0.0.1 (Porta: %1)";
}

void TestStartup::loginFailuresShowTheWindowAgain()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, serverDown);
    QFETCH(QString, message);

    const quint16 port = serverDown ? closedPort() : m_served.port();
    if (message.contains(QLatin1String("%1")))
        message = message.arg(port);

    expectLogin(user, password);
    m_ui->expectMessage(message);
    // Shown again, filled with what was typed; closing it ends the run.
    QString shownUser;
    QString shownPassword;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto *login = qobject_cast<TfmLogin *>(&dialog);
            shownUser = login ? login->teLogin->text() : QString();
            shownPassword = login ? login->tePassword->text() : QString();
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmLogin"));

    auto dm = module();
    const StartupResult result = qdcore::RunStartup(*dm, commandLine(port));
    QCOMPARE(result.next, Next::Quit);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(shownUser, user);
    QCOMPARE(shownPassword, password);
    QVERIFY(!dm->Conn.IsConnected());
    QVERIFY(!dm->ODBCqdmx.isOpen());
    // Without "Salva Password" nothing but the choice "mantieni" is written.
    qdcore::LocalSettings settings;
    QVERIFY(settings.Load(work(QStringLiteral("qdmx.ini"))));
    QCOMPARE(settings.Lines(), QStringList{QStringLiteral("mantieni=N")});
}

void TestStartup::databaseFailureEndsTheRun()
{
    qdcore::CommandLine line = commandLine();
    line.DataSource = QStringLiteral("DRIVER=SQLite3;Database=%1/manca/qdmx.db;PWD=segreta").arg(m_work->path());
    m_ui->expectMessage(QStringLiteral("Errore di connessione al Data Base (DRIVER=SQLite3;Database=%1/manca/qdmx.db;PWD=***)")
                            .arg(m_work->path()));
    auto dm = module();
    const StartupResult result = qdcore::RunStartup(*dm, line);
    QCOMPARE(result.next, Next::Quit);
    QCOMPARE(result.exitCode, 1);
}

void TestStartup::sendModeFiling_data()
{
    QTest::addColumn<QString>("type");              // "tiff" (-p) or "ps" (-s)
    QTest::addColumn<QStringList>("group");         // the group before
    QTest::addColumn<QString>("button");            // empty: the window is closed
    QTest::addColumn<QStringList>("expectedGroup");
    QTest::addColumn<QString>("filedAs");           // empty: nothing filed
    QTest::addColumn<Next>("next");

    const QStringList two{"qdmxfile1.tif=tiff", "qdmxfile2.tif=tiff"};
    QTest::newRow("TIFF, empty group, Accoda e invia")
        << "tiff" << QStringList() << "bbSend" << QStringList{"qdmxfile1.tif=tiff"} << "qdmxfile1.tif" << Next::SendWindow;
    QTest::newRow("PostScript, group of two, Accoda al gruppo")
        << "ps" << two << "bbAdd" << (two + QStringList{"qdmxfile3.ps=ps"}) << "qdmxfile3.ps" << Next::Quit;
    QTest::newRow("Crea nuovo gruppo")
        << "tiff" << two << "bbOpen" << QStringList{"qdmxfile1.tif=tiff"} << "qdmxfile1.tif" << Next::Quit;
    QTest::newRow("Crea nuovo e invia")
        << "ps" << two << "bbNew" << QStringList{"qdmxfile1.ps=ps"} << "qdmxfile1.ps" << Next::SendWindow;
    QTest::newRow("window closed") << "tiff" << two << "" << two << "" << Next::Quit;
}

void TestStartup::sendModeFiling()
{
    QFETCH(QString, type);
    QFETCH(QStringList, group);
    QFETCH(QString, button);
    QFETCH(QStringList, expectedGroup);
    QFETCH(QString, filedAs);
    QFETCH(Next, next);

    // A group of documents already waiting, with their files.
    QVERIFY(qdutil::SaveListToFile(work(QStringLiteral("qdmxgrp.txt")), group));
    for (const QString &line : group)
        QVERIFY(writeBytes(work(line.section(QLatin1Char('='), 0, 0)), "vecchio " + line.toLatin1()));
    // The remembered credentials of a user with restricted rights: no login window.
    saveCredentials(QStringLiteral("verdi"), QString::fromUtf8("perché"), QStringLiteral("S"));

    QTemporaryDir printed;
    const QString document = printed.filePath(type == QLatin1String("ps") ? "stampa.ps" : "stampa.tif");
    const QByteArray content = type == QLatin1String("ps") ? PostScript : QByteArray("II*\0documento", 13);
    QVERIFY(writeBytes(document, content));

    expectSelection(button.isEmpty() ? nullptr : qPrintable(button), [&](TfmSelFax &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Selezione invio"));
        QCOMPARE(window.edNumFile->text(), QString::number(group.size()));
        QVERIFY(window.edNumFile->isReadOnly());
        QCOMPARE(window.bbAdd->isEnabled(), !group.isEmpty());
        QVERIFY(window.bbChiama->isHidden());
    });
    if (next == Next::SendWindow)
        expectConfigurationLoad(QStringLiteral("verdi"));

    qdcore::CommandLine line = commandLine();
    line.SendFile = document;
    line.SendFileType = type;
    auto dm = module();
    const StartupResult result = qdcore::RunStartup(*dm, line);
    QCOMPARE(result.next, next);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readLines(work(QStringLiteral("qdmxgrp.txt"))), expectedGroup);
    if (filedAs.isEmpty()) {
        QCOMPARE(readBytes(document), content);
    } else {
        QCOMPARE(readBytes(work(filedAs)), content);
        QVERIFY(!QFileInfo::exists(document));
    }
    // The old group's document files stay on disk.
    for (const QString &old : group) {
        const QString name = old.section(QLatin1Char('='), 0, 0);
        if (name != filedAs)
            QVERIFY(QFileInfo::exists(work(name)));
    }
    if (next == Next::SendWindow) {
        // Logged in with the remembered credentials; the rights are the user's own.
        QVERIFY(dm->Conn.IsConnected());
        QCOMPARE(dm->User, QStringLiteral("verdi"));
        QCOMPARE(dm->UserType, QStringLiteral("U"));
        QVERIFY(dm->ModifyDenied);
        // The send-fax window takes the run from here (tested with the window); the run ends
        // cleanly.
        qdcore::EndRun(*dm);
        QVERIFY(!dm->Conn.IsConnected());
    } else {
        // Stopped before any login.
        QVERIFY(!dm->Conn.IsConnected());
        QVERIFY(dm->UserType.isEmpty());
    }
}

void TestStartup::savedCredentialsLeaveByTheLoginWindow()
{
    // Send mode with the remembered credentials and the server unreachable: one connection
    // message, then the login window, filled with the saved login, offers the way out.
    saveCredentials(QStringLiteral("rossi"), QStringLiteral("rossi"), QStringLiteral("S"));
    QTemporaryDir printed;
    const QString document = printed.filePath(QStringLiteral("stampa.tif"));
    QVERIFY(writeBytes(document, "II*\0x"));
    const quint16 port = closedPort();

    expectSelection("bbSend");
    m_ui->expectMessage(QStringLiteral("Impossibile connettersi a 127.0.0.1 (Porta: %1)").arg(port));
    QString shown;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto *login = qobject_cast<TfmLogin *>(&dialog);
            if (login)
                shown = login->teLogin->text() + QLatin1Char('/') + login->tePassword->text() + QLatin1Char('/')
                    + (login->cbxMantieni->isChecked() ? QLatin1Char('S') : QLatin1Char('N'));
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmLogin"));

    qdcore::CommandLine line = commandLine(port);
    line.SendFile = document;
    line.SendFileType = QStringLiteral("tiff");
    auto dm = module();
    const StartupResult result = qdcore::RunStartup(*dm, line);
    QCOMPARE(result.next, Next::Quit);
    QCOMPARE(shown, QStringLiteral("rossi/rossi/S"));
    // The document was filed before and stays in the group.
    QCOMPARE(readLines(work(QStringLiteral("qdmxgrp.txt"))), QStringList{QStringLiteral("qdmxfile1.tif=tiff")});

    // Without a send file the remembered credentials never skip the window.
    m_ui->expectExec([](QDialog &dialog) { return qobject_cast<TfmLogin *>(&dialog) ? int(QDialog::Rejected) : -1; },
                     QStringLiteral("TfmLogin"));
    auto management = module();
    QCOMPARE(qdcore::RunStartup(*management, commandLine()).next, Next::Quit);
}

void TestStartup::handOverToTheExternalProgram()
{
    // A group of two TIFF documents (2 and 3 pages) and a list that already names one hand-over.
    QVERIFY(writeTestTiff(work(QStringLiteral("qdmxfile1.tif")), 2));
    QVERIFY(writeTestTiff(work(QStringLiteral("qdmxfile2.tif")), 3));
    QVERIFY(qdutil::SaveListToFile(work(QStringLiteral("qdmxgrp.txt")),
                                   {QStringLiteral("qdmxfile1.tif=tiff"), QStringLiteral("qdmxfile2.tif=tiff")}));
    QVERIFY(qdutil::SaveListToFile(work(QStringLiteral("esterno.txt")), {QStringLiteral("file1=esterno1.tif")}));
    saveCredentials(QStringLiteral("bianchi"), QStringLiteral("bianchi"), QStringLiteral("S"));
    using K = qdcore::LocalSettings;
    QVERIFY(K::Update(work(QStringLiteral("qdmx.ini")), {{K::KeyExtBase, QStringLiteral("esterno")},
                                                       {K::KeyExtCaption, QStringLiteral("Archivia")},
                                                       {K::KeyExtProgram, QStringLiteral("/opt/archivio/apri")}}));
    QTemporaryDir printed;
    const QString document = printed.filePath(QStringLiteral("stampa.tif"));
    QVERIFY(writeTestTiff(document, 1));

    expectSelection("bbChiama", [](TfmSelFax &window) {
        QVERIFY(!window.bbChiama->isHidden());
        QCOMPARE(window.bbChiama->text(), QStringLiteral("Archivia"));
    });
    expectConfigurationLoad(QStringLiteral("bianchi"));
    m_ui->expectOpenWithDesktop(QStringLiteral("/opt/archivio/apri"));

    qdcore::CommandLine line = commandLine();
    line.SendFile = document;
    line.SendFileType = QStringLiteral("tiff");
    auto dm = module();
    const StartupResult result = qdcore::RunStartup(*dm, line);
    QCOMPARE(result.next, Next::Quit);
    QCOMPARE(result.exitCode, 0);

    // The joined group (2 + 3 + 1 pages) as the second hand-over, listed; the group emptied.
    QCOMPARE(testtiff::pageCount(work(QStringLiteral("esterno2.tif"))), 6);
    QCOMPARE(readLines(work(QStringLiteral("esterno.txt"))),
             (QStringList{QStringLiteral("file1=esterno1.tif"), QStringLiteral("file2=esterno2.tif")}));
    QCOMPARE(readLines(work(QStringLiteral("qdmxgrp.txt"))), QStringList());
    for (const char *name : {"qdmxfile1.tif", "qdmxfile2.tif", "qdmxfile3.tif"})
        QVERIFY2(!QFileInfo::exists(work(QLatin1String(name))), name);
    // The run ended: disconnected, databases closed.
    QVERIFY(!dm->Conn.IsConnected());
    QVERIFY(!dm->ODBCqdmx.isOpen());
}

void TestStartup::clientUpdateAtStartUp_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("state");        // qdautoupl of the stored package
    QTest::addColumn<int>("answer");           // -1: no question, 0: No, 1: Yes
    QTest::addColumn<bool>("updaterStarts");
    QTest::addColumn<Next>("next");
    QTest::addColumn<bool>("fileOnServer");    // the package's file is in the server's spool

    QTest::newRow("ordinary user: updated without a question") << "rossi" << "U" << -1 << true << Next::Quit << true;
    QTest::newRow("administrator answers Yes") << "admin" << "U" << 1 << true << Next::Quit << true;
    QTest::newRow("administrator answers No") << "admin" << "U" << 0 << false << Next::MainWindow << true;
    QTest::newRow("the updater does not start") << "rossi" << "U" << -1 << false << Next::MainWindow << true;
    QTest::newRow("package not distributed") << "rossi" << "N" << -1 << false << Next::MainWindow << true;
    // The download fails: nothing is started, no temporary file is left, the client goes on.
    QTest::newRow("package file missing on the server") << "rossi" << "U" << -1 << false << Next::MainWindow << false;
}

void TestStartup::clientUpdateAtStartUp()
{
    QFETCH(QString, user);
    QFETCH(QString, state);
    QFETCH(int, answer);
    QFETCH(bool, updaterStarts);
    QFETCH(Next, next);
    QFETCH(bool, fileOnServer);

    // Version 4.4.0 of "qdmx" for this workstation's system, its file in the server's spool.
    const QByteArray package = QByteArray("ELF new client ").repeated(3000);
    QVERIFY(QDir().mkpath(m_served.spool() + QStringLiteral("/packages")));
    QFile::remove(m_served.spool() + QStringLiteral("/packages/pkg-test.bin"));
    if (fileOnServer)
        QVERIFY(writeBytes(m_served.spool() + QStringLiteral("/packages/pkg-test.bin"), package));
    QVERIFY(m_served.database().exec(
        {QStringLiteral("delete from qdwksfiles"),
         QStringLiteral("insert into qdwksfiles (qdfile, qdos, qdrelmaj, qdrelmin, qdrelfix, qdpath, qdautoupl, "
                        "qddesc, qddate, qdtime) values ('qdmx', 'Test OS 1', 4, 4, 0, 'pkg-test.bin', '%1', "
                        "'Nuova versione', '', '')").arg(state)}));

    // The client as installed: its folder holds the updater; it was started with these arguments.
    const QString installed = work(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(installed));
    QVERIFY(writeBytes(installed + QStringLiteral("/qdupdate"), "#!/bin/sh\n"));
    QFile(installed + QStringLiteral("/qdupdate")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qdcore::CommandLine line = commandLine();
    line.Arguments = {QStringLiteral("-d"), QStringLiteral("cartella con spazi"), QStringLiteral("-c"),
                      QString::number(m_served.port())};

    expectLogin(user, user);
    expectConfigurationLoad(user);
    if (answer >= 0)
        m_ui->expectQuestion(QStringLiteral("Aggiorno alla versione 4.4.0 ?"), answer == 1);
    // The downloaded package, the executable it replaces, the message, the client's arguments.
    if (answer != 0 && state == QLatin1String("U") && fileOnServer)
        m_ui->expectStartProgram(installed + QStringLiteral("/qdupdate"),
                                 QStringList{ScriptedUi::AnyArgument, installed + QStringLiteral("/qdmx"),
                                             QStringLiteral("Aggiornamento alla versione 4.4.0 effettuato")}
                                     + line.Arguments,
                                 updaterStarts);

    auto dm = module();
    dm->ExeName = QStringLiteral("QDMX");
    dm->ExePath = installed;
    dm->OsName = QStringLiteral("Test OS 1");
    const StartupResult result = qdcore::RunStartup(*dm, line);
    QCOMPARE(result.next, next);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(dm->Conn.IsConnected(), next == Next::MainWindow);

    const QList<ScriptedUi::Prompt> started = [&] {
        QList<ScriptedUi::Prompt> list;
        for (const auto &p : m_ui->prompts())
            if (p.kind == ScriptedUi::Kind::StartProgram)
                list << p;
        return list;
    }();
    if (started.isEmpty()) {
        QVERIFY(qdutil::RegisteredTempFiles().isEmpty());
    } else {
        const QStringList args = started.first().arguments;
        QCOMPARE(readBytes(args.value(0)).size(), updaterStarts ? package.size() : 0);
        QVERIFY(!updaterStarts || readBytes(args[0]) == package);
        // Started: the file is the updater's and outlives the run. Not started: deleted.
        QCOMPARE(QFileInfo::exists(args[0]), updaterStarts);
        QVERIFY(!qdutil::RegisteredTempFiles().contains(args[0]));
        QFile::remove(args[0]);
    }
    if (result.next == Next::MainWindow)
        qdcore::EndRun(*dm);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
