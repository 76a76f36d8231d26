// A client update from end to end, on SQLite and on PostgreSQL, through the reference server:
//
// - the administrator uploads a package in "Aggiornamenti Client" (real windows offscreen; only
//   the file dialog and the messages are scripted): a descriptor whose package is a newer build of
//   a stand-in client program, signed with a test key, then sets it to "Upgrade";
// - a user's client starts (the real start-up sequence in-process, its login window filled as a
//   user would, its program folder a temporary "installed client" holding the real updater and
//   the installed stand-in) and the real program start runs the real updater, unattended, with
//   the update key configured;
// - the updater checks the signature, keeps the old program under its backup name, puts the new
//   one in place and starts it with the client's arguments in the client's working folder; the
//   new program reports its version to the server, which keeps it per workstation and user.
#include "tst_tfmlistfax_support.h"

#include "commandline.h"
#include "connection.h"
#include "guitest.h"
#include "packagelistmodel.h"
#include "qdutil.h"
#include "rowgridview.h"
#include "startup.h"
#include "tempfiles.h"
#include "tfmlistversion.h"
#include "tfmlogin.h"
#include "tfmversionfiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qdupdates;
using Next = qdcore::StartupResult::Next;
using qdtest::readBytes;
using qdtest::writeBytes;

namespace {

const QString Os = QStringLiteral("Linux");    // of family "Unix" in the seed
const QString NewVersion = QStringLiteral("9.8.7");

// A copy that keeps the program's permissions.
bool copyProgram(const QString &from, const QString &to)
{
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(from));
}

bool openssl(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("openssl"), arguments);
    const bool ok = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!ok)
        qWarning() << "openssl" << arguments << tool.readAllStandardError();
    return ok;
}

// The client's UI services: prompts scripted, but programs really started.
class LaunchingUi : public ScriptedUi
{
public:
    bool StartProgram(const QString &program, const QStringList &arguments) override
    {
        started << (QStringList{program} + arguments);
        return qdutil::StartProgram(program, arguments);
    }
    QList<QStringList> started;
};

} // namespace

class TestClientUpdateEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void updateFromUploadToRestart();

private:
    // The package of `descriptor` (version NewVersion) uploaded by the administrator for the
    // system's family, with its signature, and set to "Upgrade".
    void uploadAndDistribute(const QString &descriptor);
    QString stored(const QString &sql);

    ListWinFixture m_fixture;
    QTemporaryDir m_root;
    qddb::QDDatabase m_odbc;    // what the server wrote, read back on a connection of the test's own
};

void TestClientUpdateEndToEnd::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    QVERIFY(m_root.isValid());
    QVERIFY2(m_odbc.open(m_fixture.database().odbcConnectionString(), QStringLiteral("e2e"), &error),
             qPrintable(error));
}

void TestClientUpdateEndToEnd::cleanupTestCase()
{
    m_odbc.close();
    m_fixture.stop();
    qdutil::DeleteTempFiles();
}

QString TestClientUpdateEndToEnd::stored(const QString &sql)
{
    QSqlQuery q(m_odbc.db);
    if (!q.exec(sql))
        return QStringLiteral("<error>");
    QStringList values;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString().trimmed();
        values << row.join(QLatin1Char('|'));
    }
    return values.join(QLatin1Char('\n'));
}

void TestClientUpdateEndToEnd::uploadAndDistribute(const QString &descriptor)
{
    // One data module at a time: the administrator's ends before the user's client starts.
    ScriptedUi ui;
    const auto admin = m_fixture.login(ui, QStringLiteral("admin"));
    admin->OsName = Os;
    TfmListVersion window(*admin);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ui.expectExec(
        [](QDialog &dialog) {
            auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("bbOK"));
            dialog.findChild<QPushButton *>(QStringLiteral("bbApri"))->click();
            if (!ok->isEnabled())
                return int(QDialog::Rejected);
            ok->click();
            return dialog.result();
        },
        QStringLiteral("TfmVersionFiles"));
    ui.expectOpenFile(descriptor);
    ui.expectMessage(QStringLiteral("Upload eseguito"));
    window.findChild<QToolButton *>(QStringLiteral("sbNuovoFiles"))->click();

    // The package and its signature, stored for the family, offered to nobody yet.
    const PackageListModel *packages = window.Packages();
    int row = -1;
    QStringList shown;
    for (int r = 0; r < packages->rowCount(); ++r) {
        const PackageRow &p = packages->Row(r);
        if (QStringLiteral("%1.%2.%3").arg(p.major).arg(p.minor).arg(p.fix) != NewVersion)
            continue;
        shown << p.file + QLatin1Char('|') + p.os + QLatin1Char('|') + p.state;
        if (p.file == QLatin1String("qdmx"))
            row = r;
    }
    shown.sort();
    QCOMPARE(shown, (QStringList{"qdmx.sig|Unix|N", "qdmx|Unix|N"}));

    window.Grid()->setCurrentIndex(packages->index(row, 0));
    window.Popup()->findChild<QAction *>(QStringLiteral("miUpgrade"))->trigger();
    QCOMPARE(stored(QStringLiteral("select qdautoupl from qdwksfiles where qdfile = 'qdmx' and qdrelmaj = 9")),
             QStringLiteral("U"));
    QVERIFY(ui.verifyAllUsed());
}

void TestClientUpdateEndToEnd::updateFromUploadToRestart()
{
    const QString root = m_root.path();
    const QString installed = root + QStringLiteral("/programmi qdmx");
    const QString work = root + QStringLiteral("/cartella di lavoro");
    const QString release = root + QStringLiteral("/rilascio");
    const QString record = root + QStringLiteral("/record.txt");
    for (const QString &folder : {installed, work, release})
        QVERIFY(QDir().mkpath(folder));

    // The release: the new program, its signature under the test key, its descriptor.
    const QString signingKey = root + QStringLiteral("/signing.key"), publicKey = root + QStringLiteral("/update-key.pem");
    QVERIFY(openssl({"genpkey", "-algorithm", "ed25519", "-out", signingKey}));
    QVERIFY(openssl({"pkey", "-in", signingKey, "-pubout", "-out", publicKey}));
    const QString package = release + QStringLiteral("/qdmx-9.8.7");
    QVERIFY(copyProgram(QStringLiteral(NEW_CLIENT), package));
    QVERIFY(openssl({"pkeyutl", "-sign", "-rawin", "-inkey", signingKey, "-in", package, "-out", package + ".sig"}));
    QVERIFY(writeBytes(release + QStringLiteral("/qdmx-9.8.7.qud"),
                      "RELMAJ=9\nRELMIN=8\nRELFIX=7\nFILENAME=qdmx-9.8.7\nKEY=qdmx\nDESC=Client 9.8.7\n"));
    uploadAndDistribute(release + QStringLiteral("/qdmx-9.8.7.qud"));
    if (QTest::currentTestFailed())
        return;

    // The installed client: the updater next to the program.
    QVERIFY(copyProgram(QStringLiteral(QDUPDATE_PROGRAM), installed + QStringLiteral("/qdupdate")));
    QVERIFY(copyProgram(QStringLiteral(OLD_CLIENT), installed + QStringLiteral("/qdmx")));

    // What the updater and the new program find in their environment.
    qputenv("QDUPDATE_UNATTENDED", "1");
    qputenv("QDUPDATE_WAIT_MS", "100");
    qputenv("QDUPDATE_KEY_FILE", QFile::encodeName(publicKey));
    qputenv("QDMX_STANDIN_SERVER", QStringLiteral("127.0.0.1:%1").arg(m_fixture.port()).toUtf8());
    qputenv("QDMX_STANDIN_USER", "rossi");
    qputenv("QDMX_STANDIN_PASSWORD", ListWinFixture::passwordOf(QStringLiteral("rossi")).toUtf8());
    qputenv("QDMX_STANDIN_OS", Os.toUtf8());
    qputenv("QDMX_STANDIN_RECORD", QFile::encodeName(record));

    // The user's client, started in its working folder with two arguments (one with blanks);
    // the database and the server as its settings would give them.
    const QStringList arguments{QStringLiteral("-d"), work};
    qdcore::CommandLine line;
    QVERIFY(qdcore::ParseCommandLine(arguments, QProcessEnvironment::systemEnvironment(), line));
    QCOMPARE(line.Arguments, arguments);
    line.DataSource = m_fixture.database().odbcConnectionString();
    line.ServerHost = QStringLiteral("127.0.0.1");
    line.ServerPort = m_fixture.port();

    LaunchingUi ui;
    {
        // rossi has run the client before: the configuration is on the server.
        ScriptedUi earlier;
        const auto before = m_fixture.login(earlier, QStringLiteral("rossi"));
        QVERIFY(earlier.verifyAllUsed());
    }
    ui.expectExec(
        [](QDialog &dialog) {
            auto *login = qobject_cast<TfmLogin *>(&dialog);
            if (!login)
                return int(QDialog::Rejected);
            login->show();
            login->teLogin->clear();
            qdtest::typeText(login->teLogin, QStringLiteral("rossi"));
            login->tePassword->clear();
            qdtest::typeText(login->tePassword, ListWinFixture::passwordOf(QStringLiteral("rossi")));
            QTest::mouseClick(login->bbAvvia, Qt::LeftButton);
            return login->result();
        },
        QStringLiteral("TfmLogin"));

    TDmDB dm(ui);
    dm.ExeName = QStringLiteral("qdmx");
    dm.ExePath = installed;
    dm.OsName = Os;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    const qdcore::StartupResult result = qdcore::RunStartup(dm, line);
    QDir::setCurrent(before);
    QVERIFY(ui.verifyAllUsed());

    // The client handed over to the updater and ended its run.
    QCOMPARE(result.next, Next::Quit);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!dm.Conn.IsConnected());
    QCOMPARE(ui.started.size(), 1);
    const QStringList updater = ui.started.value(0);
    QCOMPARE(updater.mid(0, 1), QStringList{installed + QStringLiteral("/qdupdate")});
    QCOMPARE(updater.mid(2),
             (QStringList{installed + QStringLiteral("/qdmx"), "Aggiornamento alla versione 9.8.7 effettuato"}
              + arguments));

    // The updater ends by starting the new program, which records itself once it has reported.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 15000);
    QCOMPARE(QString::fromUtf8(readBytes(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{work, installed + QStringLiteral("/qdmx")} + arguments + QStringList{"reported"}));

    // The new program in place, executable; the old one kept under its backup name; the download
    // and its signature gone.
    const QString program = installed + QStringLiteral("/qdmx");
    QCOMPARE(readBytes(program), readBytes(QStringLiteral(NEW_CLIENT)));
    QVERIFY(QFileInfo(program).isExecutable());
    const QStringList backups = QDir(installed).entryList({QStringLiteral("qdmx.*")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^qdmx\\.\\d{14}$")).match(backups.value(0)).hasMatch(),
             qPrintable(backups.value(0)));
    QCOMPARE(readBytes(installed + QLatin1Char('/') + backups.value(0)), readBytes(QStringLiteral(OLD_CLIENT)));
    QVERIFY(!QFile::exists(updater.value(1)));
    QVERIFY(!QFile::exists(updater.value(1) + QStringLiteral(".sig")));

    // The server keeps the version each workstation's user last reported: now the new one.
    QCOMPARE(stored(QStringLiteral("select qdos, qdrelmaj, qdrelmin, qdrelfix from qdwksstat "
                                   "where qduser = 'rossi' and qdfile = 'qdmx'")),
             Os + QStringLiteral("|9|8|7"));
}

QTEST_MAIN(TestClientUpdateEndToEnd)
#include "tst_clientupdate_e2e.moc"
