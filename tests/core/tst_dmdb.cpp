// The data module on a real database through ODBC and the reference server over TCP, with the
// scripted UI services answering its messages and windows.
#include "dmdb.h"
#include "connectedusers.h"
#include "scriptedui.h"
#include "tempfiles.h"
#include "serveddatabase.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// One served database lasts for the whole run, while a fresh ScriptedUi is made before each test
// function and checked after it.
class TestDmDB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void identification_data();
    void identification();
    void serverSession();
    void connectedUserItem_data();
    void connectedUserItem();
    void connectedUsers();
    void transmissionWindows();
    void userConfigThroughTheModule();

private:
    // A data module for the user, its databases open, answering through m_ui.
    std::unique_ptr<TDmDB> module(const QString &user, const QString &type, const QString &group);

    // Started once in initTestCase; supplies the ODBC connection string and the TCP port every
    // module uses.
    ServedDatabase m_served;
    // Recreated for each test so expectations queued in one test never answer windows in another.
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestDmDB::initTestCase()
{
    QString error;
    // A failure here stops every test, since none can run without the server.
    QVERIFY2(m_served.start(&error), qPrintable(error));
}

void TestDmDB::cleanupTestCase()
{
    m_served.stop();
    qdutil::DeleteTempFiles();
}

void TestDmDB::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestDmDB::cleanup()
{
    // Unused expectations are checked only after a passing test, so a failed test does not report
    // a second, derived failure.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

// The password equals the user name except for verdi, whose password has an accented letter. A
// failed open is only a warning, so the calling test fails at its own checks instead.
std::unique_ptr<TDmDB> TestDmDB::module(const QString &user, const QString &type, const QString &group)
{
    auto dm = std::make_unique<TDmDB>(*m_ui);
    dm->DataSource = m_served.database().odbcConnectionString();
    dm->User = user;
    dm->Password = user == QLatin1String("verdi") ? QStringLiteral("perché") : user;
    dm->UserType = type;
    dm->UserGroup = group;
    dm->ServerHost = QStringLiteral("127.0.0.1");
    dm->ServerPort = m_served.port();
    QString error;
    if (!dm->OpenDatabases(&error))
        qWarning() << "cannot open the databases:" << error;
    return dm;
}

void TestDmDB::identification_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("rights");      // type|group|name|email|delete denied|modify denied

    QTest::newRow("administrator") << "admin" << "admin" << int(TDmDB::UserCheck::Verified)
                                   << "A|AMMINISTRAZIONE|Amministratore|admin@example.com|0|0";
    QTest::newRow("accented password, modify denied")
        << "verdi" << QString::fromUtf8("perché") << int(TDmDB::UserCheck::Verified)
        << "U|COMMERCIALE|Giuseppe Verdi||0|1";
    QTest::newRow("delete denied") << "neri" << "neri" << int(TDmDB::UserCheck::Verified)
                                   << "U|AMMINISTRAZIONE|Luca Neri||1|0";
    QTest::newRow("password in another case") << "rossi" << "Rossi" << int(TDmDB::UserCheck::WrongPassword)
                                              << "|||||";
    QTest::newRow("unknown user") << "nessuno" << "nessuno" << int(TDmDB::UserCheck::UnknownUser) << "|||||";
}

void TestDmDB::identification()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, check);
    QFETCH(QString, rights);

    // Built with empty identity fields so that only VerifyUser can fill them.
    auto dm = module(QString(), QString(), QString());
    QCOMPARE(int(dm->VerifyUser(user, password)), check);
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString read = dm->UserType.isEmpty()
        ? QStringLiteral("|||||")
        : QStringList{dm->UserType, dm->UserGroup, dm->UserName, dm->UserEmail, flag(dm->DeleteDenied),
                      flag(dm->ModifyDenied)}
              .join(QLatin1Char('|'));
    QCOMPARE(read, rights);
    // ReadUser succeeds for any known user, including rossi with a wrong password; it fails only
    // for the unknown one.
    QCOMPARE(dm->ReadUser(user), check != int(TDmDB::UserCheck::UnknownUser));
}

void TestDmDB::serverSession()
{
    auto dm = module(QStringLiteral("rossi"), QString(), QString());

    // The parameters table gives what the command line did not.
    dm->ServerHost.clear();
    dm->ServerPort = 0;
    QVERIFY(dm->ReadParameters());
    QCOMPARE(dm->ServerHost, QStringLiteral("127.0.0.1"));
    QCOMPARE(dm->ServerPort, 6500);
    QCOMPARE(dm->HelpUrl, QStringLiteral("www.example.com/manuale"));
    // The message is built from the host and port just read.
    QCOMPARE(dm->ConnectFailedMessage(), QStringLiteral("Impossibile connettersi a 127.0.0.1 (Porta: 6500)"));

    // When host and port are already set, ReadParameters keeps them and still fills the help
    // address.
    dm->ServerHost = QStringLiteral("localhost");
    dm->ServerPort = m_served.port();
    dm->HelpUrl.clear();
    QVERIFY(dm->ReadParameters());
    QCOMPARE(dm->ServerHost, QStringLiteral("localhost"));
    QCOMPARE(dm->ServerPort, int(m_served.port()));
    QCOMPARE(dm->HelpUrl, QStringLiteral("www.example.com/manuale"));

    QString error;
    QVERIFY2(dm->ConnectServer(&error), qPrintable(error));
    QCOMPARE(dm->ServerRevision, 2016);
    QCOMPARE(dm->ServerName, QStringLiteral("QDMX-TEST"));
    dm->LoadModules();
    QVERIFY(dm->HasModule(QStringLiteral("SMS")));
    // Module names are matched case-sensitively.
    QVERIFY(!dm->HasModule(QStringLiteral("sms")));

    // A wrong password makes ConnectServer fail with an error text and leaves the connection
    // closed.
    dm->Password = QStringLiteral("sbagliata");
    QVERIFY(!dm->ConnectServer(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!dm->Conn.IsConnected());
}

void TestDmDB::connectedUserItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::newRow("five fields") << "rossi,12,10.0.0.7,01/03/2024 10:00:00,qdgetntrans"
                                 << "Utente:rossi  PID:12  IP:10.0.0.7  01/03/2024 10:00:00  qdgetntrans";
    QTest::newRow("comma in the last field") << "rossi,12,10.0.0.7,x,qdmsgusrsend \"a\",\"b\""
                                             << "Utente:rossi  PID:12  IP:10.0.0.7  x  qdmsgusrsend \"a\",\"b\"";
    QTest::newRow("fewer fields") << "neri,3" << "Utente:neri  PID:3  IP:    ";
}

void TestDmDB::connectedUserItem()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QCOMPARE(qdcore::ConnectedUserItem(line), item);
}

void TestDmDB::connectedUsers()
{
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("R"), QStringLiteral("COMMERCIALE"));
    QVERIFY(!dm->ConnectedUsers());     // not connected yet: nothing listed

    QVERIFY(dm->ConnectServer());
    // A second connection as neri, so the server lists a user besides rossi.
    TQDMXConn other;
    other.SetServer(QStringLiteral("127.0.0.1"));
    other.SetPort(m_served.port());
    other.SetUser(QStringLiteral("neri"));
    other.SetPassword(QStringLiteral("neri"));
    QVERIFY(other.Connect());
    const std::optional<QStringList> list = dm->ConnectedUsers();
    QVERIFY(list);

    // One item per connection in the item format; neri's connection exactly as the server lists it.
    const QRegularExpression format(QStringLiteral("^Utente:\\S+  PID:\\d+  IP:127\\.0\\.0\\.1  .+  .*$"));
    QStringList users;
    for (const QString &item : *list) {
        QVERIFY2(format.match(item).hasMatch(), qPrintable(item));
        // The text before the first space, such as "Utente:rossi", identifies whose connection the
        // item is.
        users << item.section(QLatin1Char(' '), 0, 0);
    }
    QVERIFY(users.contains(QStringLiteral("Utente:rossi")));
    QCOMPARE(users.count(QStringLiteral("Utente:neri")), 1);
    // The raw reply from ListUsers: neri's single line must have exactly five fields, and the
    // module's formatted item must match it field for field.
    QVERIFY(dm->Conn.ListUsers());
    const QStringList neri = dm->Conn.ReplyLines().filter(QRegularExpression(QStringLiteral("^neri,")));
    QCOMPARE(neri.size(), 1);
    const QStringList f = neri.first().split(QLatin1Char(','));
    QCOMPARE(f.size(), 5);
    const QString expected = QStringLiteral("Utente:%1  PID:%2  IP:%3  %4  %5").arg(f[0], f[1], f[2], f[3], f[4]);
    QVERIFY2(list->contains(expected), qPrintable(expected));
}

void TestDmDB::transmissionWindows()
{
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("R"), QStringLiteral("COMMERCIALE"));
    QVERIFY(dm->ConnectServer());
    // An unknown command fails but still leaves the server's reply lines to show.
    QVERIFY(!dm->Conn.SendCommand(QStringLiteral("comandoinesistente")));
    const QStringList reply = dm->Conn.ReplyLines();
    QVERIFY(!reply.isEmpty());

    // Builds a handler that checks the window's caption, the Memo1 text (the lines joined by
    // newlines) and the OK button, then clicks OK. The checks sit in an inner void lambda because
    // QCOMPARE and QVERIFY return without a value on failure; the outer one returns the dialog's
    // result.
    const auto answer = [](const QString &caption, const QStringList &lines) {
        return [caption, lines](QDialog &dialog) {
            [&] {
                QCOMPARE(dialog.windowTitle(), caption);
                auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
                QVERIFY(memo);
                QCOMPARE(memo->toPlainText(), lines.join(QLatin1Char('\n')));
                QCOMPARE(memo->accessibleName(), caption);
                auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("bbOK"));
                QVERIFY(ok);
                QCOMPARE(ok->text(), QStringLiteral("OK"));
                ok->click();
            }();
            return dialog.result();
        };
    };
    m_ui->expectExec(answer(QStringLiteral("Errore di trasmissione"), reply), QStringLiteral("TfmError"));
    dm->ShowTransmissionError();
    // Showing the error consumes the reply, so none is left afterwards.
    QCOMPARE(dm->Conn.ReplyCount(), 0);

    QVERIFY(dm->Conn.GetServerName());
    m_ui->expectExec(answer(QStringLiteral("Messaggio di trasmissione"), {QStringLiteral("QDMX-TEST")}),
                     QStringLiteral("TfmError"));
    dm->ShowTransmissionMessage();
    QCOMPARE(dm->Conn.ReplyCount(), 0);

    // With the connection gone there is no reply to show: the window says what happened.
    dm->Conn.Disconnect();
    // A second Disconnect reports false because the connection is already closed. With no reply
    // left, the window shows LostConnectionLines.
    QVERIFY(!dm->Conn.Disconnect());
    m_ui->expectExec(answer(QStringLiteral("Errore di trasmissione"), TDmDB::LostConnectionLines),
                     QStringLiteral("TfmError"));
    dm->ShowTransmissionError();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(m_ui->prompts().at(0).caption, QStringLiteral("Errore di trasmissione"));
}

void TestDmDB::userConfigThroughTheModule()
{
    auto dm = module(QStringLiteral("bianchi"), QStringLiteral("S"), QStringLiteral("COMMERCIALE"));
    QVERIFY(dm->ConnectServer());
    m_ui->expectMessage(QStringLiteral("Configurazione salvata"));
    // Loading the configuration raises exactly one message with this text and sets the refresh to
    // 180000 ms.
    dm->LoadUserConfig();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(dm->UserConfig.RefreshMs, 180000);

    // The stored filter becomes the list's condition.
    dm->UserConfig.FilterText = QStringLiteral("l'ufficio");
    // The returned reference is the module's own FilterCondition member, so the next call changes
    // it. The filter text is wrapped in '%' and bound as a value, so the apostrophe never enters
    // the SQL, and upper() on both sides makes the match case-insensitive.
    const qdcore::FilterCondition &condition = dm->BuildFaxFilter(3, QStringLiteral("qdhistory"));
    QCOMPARE(&condition, &dm->FilterCondition);
    QCOMPARE(condition.sql, QStringLiteral("upper(qdhistory.qdext) like upper(?)"));
    QCOMPARE(condition.values, QVariantList{QStringLiteral("%l'ufficio%")});

    // A store that fails shows the server's reply in the transmission error window.
    dm->UserConfig.ListScope = QStringLiteral("P");
    // With the connection closed the save fails. The handler returns 1 only if the window carries
    // the transmission error caption.
    dm->Conn.Disconnect();
    m_ui->expectExec([](QDialog &dialog) { return int(dialog.windowTitle() == QDUiServices::TransmissionErrorCaption); },
                     QStringLiteral("TfmError"));
    QVERIFY(!dm->SaveUserConfig());
    QVERIFY(m_ui->verifyAllUsed());
    // After reconnecting, the same configuration is stored successfully.
    QVERIFY(dm->ConnectServer());
    QVERIFY(dm->SaveUserConfig());
}

// A full application object is needed because the tests create dialogs and buttons.
QTEST_MAIN(TestDmDB)
#include "tst_dmdb.moc"
