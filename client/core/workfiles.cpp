/*
 * Creates the run's working directory, then its group file and local settings file where they are
 * missing, and stops at the first step that fails, naming in *error the path that could not be
 * created.
 */
#include "workfiles.h"

#include "localsettings.h"
#include "runstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qdcore {

bool PrepareWorkFiles(const RunState &state, QString *error)
{
    const auto fail = [error](const QString &what, const QString &path) {
        if (error)
            *error = what + QStringLiteral(": ") + path;
        return false;
    };
    if (!QDir().mkpath(state.WorkDir))
        return fail(QStringLiteral("Impossibile creare la cartella di lavoro"), state.WorkDir);
    QFile group(state.GroupFile);
    // NewOnly makes open fail when the file already exists, so failure is accepted when a regular
    // file is at the path; a directory or other non-file at that path still fails.
    if (!group.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo(state.GroupFile).isFile())
        return fail(QStringLiteral("Impossibile creare il file"), state.GroupFile);
    group.close();
    if (!LocalSettings::CreateIfMissing(state.LocalIniFile))
        return fail(QStringLiteral("Impossibile creare il file"), state.LocalIniFile);
    return true;
}

} // namespace qdcore
