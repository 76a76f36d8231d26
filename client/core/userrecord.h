// A user's row of qdusers, as the client reads and changes it: the access type, department, name,
// e-mail, rights and the temporary transfer of the user's faxes; the password only to check a
// login and to change it.
#pragma once

#include "connection.h"

#include <QString>

#include <optional>

namespace qdcore {

struct UserRecord {
    QString type;           // qdtype: "A", "S", "R" or "U"
    QString group;          // qdgroup
    QString name;           // qdname
    QString email;          // qdemail
    QString password;       // qdpass
    bool deleteDenied = false;  // qddeldeny "T"
    bool modifyDenied = false;  // qdmoddeny "T"
    bool vacation = false;      // qdvacatok "T": the user's faxes go to vacationUser
    QString vacationUser;       // qdvacation
};

// The user's row; nothing when there is no such row, or on a database error (then *error is set,
// and it is empty otherwise).
std::optional<UserRecord> ReadUserRecord(const qddb::QDDatabase &db, const QString &user,
                                         QString *error = nullptr);

// The settings the user changes alone: name, e-mail and the temporary transfer. False when no
// row was changed (no such row, or a database error in *error).
bool WriteUserSettings(const qddb::QDDatabase &db, const QString &user, const UserRecord &record,
                       QString *error = nullptr);
// The user's password. False when no row was changed.
bool WritePassword(const qddb::QDDatabase &db, const QString &user, const QString &password,
                   QString *error = nullptr);

} // namespace qdcore
