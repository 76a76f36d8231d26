// The logged-in user's own settings ("Impostazioni Utente"): name, e-mail and the temporary
// transfer from the user's row of qdusers; refresh interval, default priority and tries from the
// user configuration kept on the server; the voice choice from the local settings file. Read for
// the window, and stored when the user confirms it.
#pragma once

#include <QString>

#include <optional>

class TDmDB;

namespace qdcore {

struct UserSettings {
    QString name;
    QString email;
    bool vacation = false;      // the user's faxes go to vacationUser for now
    QString vacationUser;
    int refreshMinutes = 0;
    int defaultPriority = 0;
    int defaultTries = 0;
    bool speech = false;        // local file: the voice messages are on ("S")
    QString voice;              // local file: the voice, as stored
};

// The settings of dm.User. Nothing when the user's row is missing or cannot be read (stderr
// tells why): the window is not opened then.
std::optional<UserSettings> ReadUserSettings(TDmDB &dm);

// Stores the settings: the numbers into dm.UserConfig and to the server (a failed store shows
// its own messages), the row of qdusers, the voice keys of the local file. False when the row
// was not stored; dm.UserName and dm.UserEmail follow the row when it was.
bool SaveUserSettings(TDmDB &dm, const UserSettings &settings);

// A password change: the old password must be the one of the login and the new one, typed twice
// alike, must differ from it. Changed: the row and dm.Password hold the new one.
enum class PasswordChange { Changed, WrongData, Failed };
PasswordChange ChangePassword(TDmDB &dm, const QString &old, const QString &chosen, const QString &repeated);

} // namespace qdcore
