#include "clientupdatecheck.h"

#include "dmdb.h"
#include "qdutil.h"

#include <QFileInfo>

namespace qdcore {

namespace {

QString version(const TQDClientUpdate &p)
{
    return QStringLiteral("%1.%2.%3").arg(p.major).arg(p.minor).arg(p.fix);
}

// The updater's arguments: the downloaded file, the executable to replace, the message to show,
// then the client's own arguments.
QStringList updaterArguments(const QString &downloaded, const QString &target, const TQDClientUpdate &package,
                             const QStringList &clientArguments)
{
    return QStringList{downloaded, target,
                       QStringLiteral("Aggiornamento alla versione ") + version(package)
                           + QStringLiteral(" effettuato")}
        + clientArguments;
}

// The updater program: qdupdate in the client's own folder when it is there, else as found in
// PATH.
QString updaterProgram(const QString &clientFolder)
{
    const QFileInfo installed(clientFolder + QStringLiteral("/qdupdate"));
    if (installed.isFile() && installed.isExecutable())
        return installed.absoluteFilePath();
    return QStringLiteral("qdupdate");
}

} // namespace

bool DownloadClientPackage(TDmDB &dm, const TQDClientUpdate &package)
{
    // The package names the executable it replaces: anything with a folder in it would let the
    // server choose which file of this machine gets overwritten.
    const QString file = package.file.toLower();
    if (!qdutil::IsBareFileName(file))
        return false;
    const QString downloaded =
        dm.Conn.DownloadClientPackage(file, package.os, package.major, package.minor, package.fix);
    if (downloaded.isEmpty() || !QFileInfo::exists(downloaded))
        return false;
    // The package's signature, when the server keeps one, goes where the updater looks for it.
    // Without one nothing is wrong here: the updater decides whether it needs it.
    const QString signature = downloaded + QStringLiteral(".sig");
    const bool signed_ = dm.Conn.DownloadClientPackageTo(file + QStringLiteral(".sig"), package.os, package.major,
                                                         package.minor, package.fix, signature);
    // The executable to replace lies in the client's own folder (a bare name would be looked
    // up in PATH, or against whatever the current directory happens to be).
    const QString target = dm.ExePath + QLatin1Char('/') + file;
    if (!dm.Ui().StartProgram(updaterProgram(dm.ExePath),
                              updaterArguments(downloaded, target, package, dm.Arguments))) {
        qdutil::DiscardTempFile(downloaded);
        if (signed_)
            qdutil::DiscardTempFile(signature);
        return false;
    }
    qdutil::ReleaseTempFile(downloaded);
    if (signed_)
        qdutil::ReleaseTempFile(signature);
    dm.Conn.Disconnect();
    return true;
}

ClientUpdateOutcome CheckClientUpdate(TDmDB &dm)
{
    const int major = RunState::ReleaseMajor, minor = RunState::ReleaseMinor, build = RunState::ReleaseBuild;
    if (!dm.Conn.CheckClientUpdate(dm.ExeName, dm.OsName, major, minor, build))
        return ClientUpdateOutcome::Skipped;
    if (!dm.Conn.PollClientPackages(dm.ExeName, dm.OsName, major, minor, build))
        return ClientUpdateOutcome::Skipped;
    const TQDClientUpdate package = TQDMXConn::FindClientUpdate(dm.Conn.ReplyLines());
    if (!package.found)
        return ClientUpdateOutcome::Skipped;
    if (package.askFirst
        && !dm.Ui().AskYesNo(nullptr, QString(),
                             QStringLiteral("Aggiorno alla versione ") + version(package) + QStringLiteral(" ?")))
        return ClientUpdateOutcome::Declined;
    return DownloadClientPackage(dm, package) ? ClientUpdateOutcome::UpdaterStarted : ClientUpdateOutcome::Failed;
}

} // namespace qdcore
