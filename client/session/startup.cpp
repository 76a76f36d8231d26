#include "startup.h"

#include "clientupdatecheck.h"
#include "commandline.h"
#include "connectionstring.h"
#include "dmdb.h"
#include "localsettings.h"
#include "qdutil.h"
#include "sendmode.h"
#include "tempfiles.h"
#include "tfmlogin.h"
#include "tfmselfax.h"
#include "workfiles.h"

#include <QDebug>

namespace qdcore {

namespace {

void report(const QString &what, const QString &detail)
{
    qWarning().noquote() << what + QStringLiteral(":") << detail;
}

StartupResult quit(int exitCode = 0)
{
    return StartupResult{StartupResult::Next::Quit, exitCode};
}

// The database message, and the end of the run.
StartupResult databaseFailure(TDmDB &dm, const QString &detail)
{
    report(QStringLiteral("start-up"), detail);
    dm.Ui().ShowMessage(nullptr, DatabaseErrorMessage(dm.DataSource));
    dm.CloseDatabases();
    return quit(1);
}

enum class Login { Connected, Cancelled, Failed };

// Identifies the user and logs in to the server, until the server accepts or the user cancels.
// In send mode with the remembered credentials ("mantieni") the login window is skipped; when
// that login fails, the window is shown (filled with them) from then on, so an unreachable
// server can be left or another server tried.
Login identifyAndConnect(TDmDB &dm)
{
    bool useSaved = dm.KeepPassword == QLatin1String("S") && dm.IsSendMode();
    for (;;) {
        if (!useSaved) {
            TfmLogin login(dm);
            if (dm.Ui().Exec(login) != QDialog::Accepted)
                return Login::Cancelled;
            QString error;
            switch (dm.VerifyUser(dm.User, dm.Password, &error)) {
            case TDmDB::UserCheck::Verified:
                break;
            case TDmDB::UserCheck::UnknownUser:
                dm.Ui().ShowMessage(nullptr, QStringLiteral("Utente non riconosciuto"));
                continue;
            case TDmDB::UserCheck::WrongPassword:
                dm.Ui().ShowMessage(nullptr, QStringLiteral("Password non valida"));
                continue;
            case TDmDB::UserCheck::DatabaseError:
                report(QStringLiteral("qdusers"), error);
                return Login::Failed;
            }
        }
        QString error;
        if (dm.ConnectServer(&error))
            return Login::Connected;
        report(dm.ConnectFailedMessage(), error);
        dm.Ui().ShowMessage(nullptr, dm.ConnectFailedMessage());
        useSaved = false;
    }
}

} // namespace

QString DatabaseErrorMessage(const QString &source)
{
    return QStringLiteral("Errore di connessione al Data Base (") + qddb::redactConnectionString(source)
        + QLatin1Char(')');
}

StartupResult RunStartup(TDmDB &dm, const CommandLine &commandLine)
{
    dm.ApplyCommandLine(commandLine);

    QString error;
    if (!dm.OpenDatabases(&error))
        return databaseFailure(dm, error);

    if (!PrepareWorkFiles(dm, &error))
        return databaseFailure(dm, error);

    LocalSettings settings;
    if (settings.Load(dm.LocalIniFile))
        dm.ApplyLocalSettings(settings, dm.Shifts);
    else
        report(QStringLiteral("local settings not read"), dm.LocalIniFile);

    TfmSelFax::Decision decision = TfmSelFax::Decision::Stop;
    if (dm.IsSendMode()) {
        TfmSelFax selection(dm);
        dm.Ui().Exec(selection);
        decision = selection.decision();
        if (decision == TfmSelFax::Decision::Stop) {
            dm.CloseDatabases();
            return quit();
        }
    }

    // The remembered user's rights (used as they are when the login window is skipped).
    if (!dm.ReadUser(dm.User, &error) && !error.isEmpty())
        return databaseFailure(dm, error);
    if (!dm.ReadParameters(&error))
        return databaseFailure(dm, error);

    switch (identifyAndConnect(dm)) {
    case Login::Connected:
        break;
    case Login::Cancelled:
        dm.CloseDatabases();
        return quit();
    case Login::Failed:
        return databaseFailure(dm, QStringLiteral("the users table cannot be read"));
    }

    dm.LoadModules();
    dm.LoadUserConfig();

    if (!dm.IsSendMode()) {
        switch (CheckClientUpdate(dm)) {
        case ClientUpdateOutcome::UpdaterStarted:
            // The updater replaces the program and starts it again: this run ends here.
            qdutil::DeleteTempFiles();
            dm.CloseDatabases();
            return quit();
        case ClientUpdateOutcome::Failed:
            report(QStringLiteral("client update"), QStringLiteral("the package could not be installed"));
            break;
        case ClientUpdateOutcome::Skipped:
        case ClientUpdateOutcome::Declined:
            break;
        }
        return StartupResult{StartupResult::Next::MainWindow, 0};
    }
    if (decision == TfmSelFax::Decision::Send)
        return StartupResult{StartupResult::Next::SendWindow, 0};

    // Hand-over to the external program; the run then ends without a window.
    const bool handedOver = HandOverGroup(dm);
    EndRun(dm);
    dm.CloseDatabases();
    return quit(handedOver ? 0 : 1);
}

void EndRun(TDmDB &dm)
{
    dm.SaveUserConfig();
    if (!dm.Conn.Disconnect())
        dm.ShowTransmissionError();
    qdutil::DeleteTempFiles();
}

} // namespace qdcore
