// The services behind the settings windows, without widgets: the user's own settings and the
// parameters row, on a real database through ODBC and the reference server.
#include "dmdb.h"
#include "localsettings.h"
#include "scriptedui.h"
#include "serverparameters.h"
#include "serveddatabase.h"
#include "tempfiles.h"
#include "usersettings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qdcore;

class TestUserSettings : public QObject
{
    Q_OBJECT

private slots:
    // One served database for the whole class; if it cannot start, the reason is shown in the test
    // output.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_served.start(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        m_served.stop();
        // Removes the temporary files registered during the run.
        qdutil::DeleteTempFiles();
    }

    // Read, changed and stored again: the row, the configuration on the server and the local file;
    // a row that vanished in the meantime is reported and leaves the run's copy as it was.
    void roundTrip()
    {
        ScriptedUi ui;
        auto dm = module(ui, QStringLiteral("verdi"));
        QVERIFY(dm->ConnectServer());
        // Loading the user's configuration is expected to show the saved message; verifyAllUsed at
        // the end fails if any expected message was not shown.
        ui.expectMessage(UserConfig::SavedMessage);
        dm->LoadUserConfig();

        std::optional<UserSettings> settings = ReadUserSettings(*dm);
        QVERIFY(settings);
        QCOMPARE(settings->name, QStringLiteral("Giuseppe Verdi"));
        QVERIFY(!settings->vacation);
        // An apostrophe, a dash and accents check that the name survives quoting and non-ASCII
        // text on the way to the database.
        settings->name = QString::fromUtf8("Giuseppe Verdi d'Annunzio – più");
        settings->vacation = true;
        settings->vacationUser = QStringLiteral("rossi");
        settings->refreshMinutes = 7;
        settings->speech = true;
        settings->voice = QStringLiteral("Lucia");
        QVERIFY(SaveUserSettings(*dm, *settings));
        // A successful save also updates the module's copy of the user name.
        QCOMPARE(dm->UserName, settings->name);

        const std::optional<UserSettings> again = ReadUserSettings(*dm);
        QVERIFY(again);
        QCOMPARE(again->name, settings->name);
        QVERIFY(again->vacation);
        QCOMPARE(again->vacationUser, QStringLiteral("rossi"));
        QCOMPARE(again->refreshMinutes, 7);
        QVERIFY(again->speech);
        QCOMPARE(again->voice, QStringLiteral("Lucia"));

        // The row is removed behind the module's back: saving then fails and the module keeps the
        // last saved name, reading finds nothing and a password change is reported as failed.
        QVERIFY(m_served.database().exec({QStringLiteral("delete from qdusers where qduser = 'verdi'")}));
        settings->name = QStringLiteral("Nessuno");
        QVERIFY(!SaveUserSettings(*dm, *settings));
        QCOMPARE(dm->UserName, again->name);
        QVERIFY(!ReadUserSettings(*dm));
        QCOMPARE(ChangePassword(*dm, dm->Password, QStringLiteral("nuova"), QStringLiteral("nuova")),
                 PasswordChange::Failed);
        QVERIFY(ui.verifyAllUsed());
    }

    void parameters()
    {
        ScriptedUi ui;
        auto dm = module(ui, QStringLiteral("admin"));
        const ServerParameters changed{QStringLiteral("fax.example.com"), QStringLiteral("7300"),
                                       QStringLiteral("www.example.com/guida")};
        // Writes through the module's ODBC connection and reads back each of the three fields.
        QVERIFY(WriteServerParameters(dm->ODBCqdmx, changed));
        const std::optional<ServerParameters> read = ReadServerParameters(dm->ODBCqdmx);
        QVERIFY(read);
        QCOMPARE(read->server, changed.server);
        QCOMPARE(read->port, changed.port);
        QCOMPARE(read->helpUrl, changed.helpUrl);

        // With the table empty, reading fails and fills the error with the reason.
        QVERIFY(m_served.database().exec({QStringLiteral("delete from qdparam")}));
        QString error;
        QVERIFY(!ReadServerParameters(dm->ODBCqdmx, &error));
        QCOMPARE(error, QStringLiteral("qdparam: no row"));
    }

private:
    // Builds a module for one user on the served database, with its own local settings file in the
    // temporary directory; "verdi" has a non-ASCII password, every other user's password is the
    // user name.
    std::unique_ptr<TDmDB> module(ScriptedUi &ui, const QString &user)
    {
        auto dm = std::make_unique<TDmDB>(ui);
        dm->DataSource = m_served.database().odbcConnectionString();
        dm->LocalIniFile = m_dir.filePath(user + QStringLiteral(".ini"));
        dm->User = user;
        dm->Password = user == QLatin1String("verdi") ? QString::fromUtf8("perché") : user;
        dm->ServerHost = QStringLiteral("127.0.0.1");
        dm->ServerPort = m_served.port();
        QString error;
        if (!dm->OpenDatabases(&error))
            QTest::qFail(qPrintable(QStringLiteral("cannot open the databases: ") + error), __FILE__, __LINE__);
        return dm;
    }

    ServedDatabase m_served;
    // Holds the local settings files and is removed with the test object.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
