// Fixtures for the tests that run the fax printer's programs: the user the agent runs as (nobody
// when the tests run as root, so that the backend's change of user is really exercised, else the
// current user), that user's session folders with the printer settings file naming a stand-in
// application, and the records the stand-in leaves.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>


namespace faxtest {

struct AgentUser
{
    uid_t uid = 0;
    gid_t gid = 0;
    QString name;
    bool switched = false; // the tests run as root and the programs as this user
};

inline AgentUser TestAgentUser()
{
    AgentUser user;
    const bool root = geteuid() == 0;
    const passwd *pw = root ? getpwnam("nobody") : getpwuid(getuid());
    if (pw) {
        user.uid = pw->pw_uid;
        user.gid = pw->pw_gid;
        user.name = QString::fromLocal8Bit(pw->pw_name);
        user.switched = root;
    }
    return user;
}

// The process runs as the user (when switched).
inline void RunAs(QProcess &process, const AgentUser &user)
{
    if (!user.switched)
        return;
    const uid_t uid = user.uid;
    const gid_t gid = user.gid;
    process.setChildProcessModifier([uid, gid] {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(126);
    });
}

// Hands a path (not followed when a link) to the user.
inline bool GiveTo(const QString &path, const AgentUser &user)
{
    return !user.switched || lchown(QFile::encodeName(path).constData(), user.uid, user.gid) == 0;
}

inline bool MakeFolder(const QString &path, const AgentUser &user, int mode = 0700)
{
    return QDir().mkpath(path) && chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0
           && GiveTo(path, user);
}

// The agent's session: home, settings, cache and the stand-in's record folder, all the user's.
struct AgentSession
{
    QString home, tiff, records;

    bool Create(const QString &base, const AgentUser &user, const QString &recorder)
    {
        home = base + QStringLiteral("/home");
        tiff = home + QStringLiteral("/fax.tif");
        records = home + QStringLiteral("/records");
        if (!MakeFolder(home, user) || !MakeFolder(home + "/config", user)
            || !MakeFolder(home + "/config/qdmx", user) || !MakeFolder(home + "/cache", user)
            || !MakeFolder(records, user))
            return false;
        const QString ini = home + QStringLiteral("/config/qdmx/NEDPRINT.INI");
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QStringLiteral("[File]\nPath=%1\n[Options]\nApplication=%2\nAppliflag=\"-p \"\n")
                    .arg(tiff, recorder)
                    .toUtf8());
        f.close();
        return GiveTo(ini, user);
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/config");
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + "/cache");
        env.insert(QStringLiteral("EXIT32_TEST_RECORDS"), records);
        return env;
    }

    // The stand-in's records (each: working folder, then argv), oldest first.
    QList<QStringList> Records() const
    {
        QList<QStringList> result;
        QFileInfoList files = QDir(records).entryInfoList({QStringLiteral("record-*")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo &info : files) {
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly))
                result << QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return result;
    }
};

// The job files held in a spool folder.
inline QStringList HeldJobs(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("job-*")}, QDir::Files, QDir::Name);
}

} // namespace faxtest
