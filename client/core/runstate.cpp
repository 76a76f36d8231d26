/*
 * Fills the run state from the command line, the local settings file and the running program.
 * ApplyCommandLine must come first, since WorkFile and the derived file names rest on WorkDir and
 * IniSuffix.
 */
#include "runstate.h"

#include "commandline.h"
#include "localsettings.h"
#include "osname.h"
#include "textnumber.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qdcore {

namespace {

// A count of the local settings: not a number counts as 0; kept within 0..maximum.
int readCount(const LocalSettings &settings, const QString &key, int maximum)
{
    // A value of "abc" reads as 0, "15" with maximum 10 reads as 10, and a negative count reads as
    // 0.
    const int count = ReadInteger(settings.Value(key)).value_or(0);
    return qBound(0, count, maximum);
}

} // namespace

void RunState::ApplyCommandLine(const CommandLine &commandLine)
{
    // For the root folder the path is "/", which is why WorkFile checks for a trailing slash.
    WorkDir = commandLine.WorkDir.isEmpty() ? QDir::currentPath() : QDir(commandLine.WorkDir).absolutePath();
    IniSuffix = commandLine.IniSuffix;
    ServerHost = commandLine.ServerHost;
    ServerPort = commandLine.ServerPort;
    SendFile = commandLine.SendFile;
    SendFileType = commandLine.SendFileType;
    DataSource = commandLine.DataSource;
    Arguments = commandLine.Arguments;
    // With IniSuffix "2" these are "qdmx2.ini" and "qdmx2grp.txt" in WorkDir.
    LocalIniFile = WorkFile(QStringLiteral("qdmx") + IniSuffix + QStringLiteral(".ini"));
    GroupFile = WorkFile(QStringLiteral("qdmx") + IniSuffix + QStringLiteral("grp.txt"));
    RunMode = QString::fromLatin1(SendFile.isEmpty() ? ManagementMode : SendMode);
}

void RunState::ApplyLocalSettings(const LocalSettings &settings, ScrambleShifts shifts)
{
    using K = LocalSettings;
    Password = settings.Value(K::KeyPassword);
    // The raw value is read first and only then unscrambled, with the shifts it was scrambled
    // with.
    if (settings.Value(K::KeyPasscript) == QLatin1String("S"))
        Password = UnscramblePassword(Password, shifts);
    User = settings.Value(K::KeyUser);
    KeepPassword = settings.Value(K::KeyKeepPassword);
    ExtBase = settings.Value(K::KeyExtBase);
    ExtCaption = settings.Value(K::KeyExtCaption);
    ExtProgram = settings.Value(K::KeyExtProgram);

    // Cleared before the early return, so a settings file without a source count leaves no sources
    // from an earlier call.
    ExternalSources.clear();
    if (!settings.Contains(K::KeyOdbcCount))
        return;
    const int sources = readCount(settings, K::KeyOdbcCount, MaxExternalSources);
    for (int n = 1; n <= sources; ++n) {
        ExternalSource source;
        source.OdbcName = settings.Value(K::OdbcNameKey(n));
        source.Table = settings.Value(K::TableKey(n));
        source.Desc = settings.Value(K::DescKey(n));
        const int fields = readCount(settings, K::FieldCountKey(n), MaxExternalFields);
        for (int m = 1; m <= fields; ++m)
            source.Fields.append(settings.Value(K::FieldKey(n, m)));
        ExternalSources.append(source);
    }
}

void RunState::ReadProgramInfo()
{
    OsName = qdutil::GetOsName();
    const QFileInfo program(QCoreApplication::applicationFilePath());
    ExePath = program.absolutePath();
    ExeName = program.fileName();
}

QString RunState::WorkFile(const QString &name) const
{
    if (WorkDir.endsWith(QLatin1Char('/')))
        return WorkDir + name;      // the root folder
    return WorkDir + QLatin1Char('/') + name;
}

QString RunState::GroupDocumentName(int position, const QString &type) const
{
    // Position 3 with type "tiff" and no suffix gives "qdmxfile3.tif"; type "ps" stays "ps",
    // because left(3) keeps shorter types whole.
    return QStringLiteral("qdmx") + IniSuffix + QStringLiteral("file") + QString::number(position)
        + QLatin1Char('.') + type.left(3);
}

} // namespace qdcore
