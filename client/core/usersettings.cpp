/*
 * Gathers the user's own settings from the qdusers row, the in-memory user configuration and the
 * local settings file, and writes each back to where it came from. ChangePassword checks against
 * the login password kept in dm.
 */
#include "usersettings.h"

#include "dmdb.h"
#include "localsettings.h"
#include "userrecord.h"

#include <QDebug>

namespace qdcore {

std::optional<UserSettings> ReadUserSettings(TDmDB &dm)
{
    QString error;
    const std::optional<UserRecord> record = ReadUserRecord(dm.ODBCqdmx, dm.User, &error);
    // An empty error means the row is simply missing, so only a database error is logged.
    if (!record) {
        if (!error.isEmpty())
            qWarning().noquote() << "qdusers:" << error;
        return std::nullopt;
    }
    UserSettings settings;
    settings.name = record->name;
    settings.email = record->email;
    settings.vacation = record->vacation;
    // The transfer user is shown only while the transfer is on.
    settings.vacationUser = record->vacation ? record->vacationUser : QString();
    settings.refreshMinutes = dm.UserConfig.RefreshMinutes;
    settings.defaultPriority = dm.UserConfig.DefaultPriority;
    settings.defaultTries = dm.UserConfig.DefaultTries;
    LocalSettings local;
    // When the local file cannot be loaded, speech stays off and the voice empty.
    if (local.Load(dm.LocalIniFile)) {
        settings.speech = local.Value(LocalSettings::KeyTts) == QLatin1String("S");
        settings.voice = local.Value(LocalSettings::KeyTtsVoice);
    }
    return settings;
}

bool SaveUserSettings(TDmDB &dm, const UserSettings &settings)
{
    UserConfig &config = dm.UserConfig;
    config.SetRefreshMinutes(settings.refreshMinutes);
    config.SetDefaultPriority(settings.defaultPriority);
    config.SetDefaultTries(settings.defaultTries);
    // The configuration is stored first, whatever its outcome. The local file below is updated
    // even when the row fails, and only the row's result is returned.
    dm.SaveUserConfig();

    UserRecord record;
    record.name = settings.name;
    record.email = settings.email;
    record.vacation = settings.vacation;
    record.vacationUser = settings.vacationUser;
    QString error;
    const bool stored = WriteUserSettings(dm.ODBCqdmx, dm.User, record, &error);
    if (stored) {
        dm.UserName = settings.name;
        dm.UserEmail = settings.email;
    } else {
        qWarning().noquote() << "qdusers: settings not stored:" << error;
    }

    using K = LocalSettings;
    if (!K::Update(dm.LocalIniFile, {{K::KeyTts, settings.speech ? QStringLiteral("S") : QStringLiteral("N")},
                                     {K::KeyTtsVoice, settings.voice}}))
        qWarning().noquote() << "cannot save the voice settings in" << dm.LocalIniFile;
    return stored;
}

PasswordChange ChangePassword(TDmDB &dm, const QString &old, const QString &chosen, const QString &repeated)
{
    // Checked against the password of the login held in dm, before the database is touched.
    if (old != dm.Password || chosen != repeated || chosen == old)
        return PasswordChange::WrongData;
    QString error;
    if (!WritePassword(dm.ODBCqdmx, dm.User, chosen, &error)) {
        qWarning().noquote() << "qdusers: password not changed:" << error;
        return PasswordChange::Failed;
    }
    // dm.Password changes only after the row was written, so a failed write leaves the old one
    // valid for the next check.
    dm.Password = chosen;
    return PasswordChange::Changed;
}

} // namespace qdcore
