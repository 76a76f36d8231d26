// The state of one run of the client: who is logged in and with which rights, how the program was
// started, where its local files lie, which server it talks to and the external address sources.
// The data module holds the one instance; every window reads it from there.
#pragma once

#include "scrambler.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qdcore {

struct CommandLine;
class LocalSettings;

// An external address source of the local settings: a table on another ODBC data source whose
// rows the send window and the contact import offer as addresses.
struct ExternalSource {
    QString OdbcName;           // data source name, also the source's title
    QString Table;              // table to read
    QString Desc;               // column of the entry's name (selected as "nome", the sort column)
    QStringList Fields;         // additional columns, selected as "f1", "f2", ...
};

struct RunState {
    // At most this many external sources, with at most this many additional columns each; a
    // local settings file that names more keeps the first ones.
    static constexpr int MaxExternalSources = 10;
    static constexpr int MaxExternalFields = 10;

    // The client's version: the project's version in the build (CMakeLists.txt).
    static constexpr int ReleaseMajor = QDMX_VERSION_MAJOR;
    static constexpr int ReleaseMinor = QDMX_VERSION_MINOR;
    static constexpr int ReleaseBuild = QDMX_VERSION_PATCH;

    // Run modes.
    static constexpr char ManagementMode[] = "gestione";
    static constexpr char SendMode[] = "faxclient";

    // The user, from the local settings or the login window, then from qdusers.
    QString User;
    QString Password;           // in clear, in memory only
    QString UserType;           // "A", "S", "R" or anything else (ordinary user)
    QString UserGroup;
    QString UserName;
    QString UserEmail;
    bool DeleteDenied = false;
    bool ModifyDenied = false;

    // How the program was started.
    QString RunMode = QString::fromLatin1(ManagementMode);
    QString SendFile;
    QString SendFileType;       // "tiff" or "ps"
    QString DataSource = QStringLiteral("qdmx");
    QStringList Arguments;      // the program's arguments as given

    // Local files.
    QString WorkDir;            // never empty once the command line is applied
    QString IniSuffix;
    QString LocalIniFile;       // WorkDir + "/qdmx" + IniSuffix + ".ini"
    QString GroupFile;          // WorkDir + "/qdmx" + IniSuffix + "grp.txt"

    // The messaging server.
    QString ServerHost;
    int ServerPort = 0;
    QString HelpUrl;            // without scheme
    int ServerRevision = 0;     // 0 when "getrev" failed
    QString ServerName;

    // From the local settings.
    QString KeepPassword;       // "S": in send mode log in with the saved credentials
    QString ExtBase;
    QString ExtCaption;
    QString ExtProgram;
    QList<ExternalSource> ExternalSources;

    // The send window's voice message: made on first use, kept for the whole run so that a
    // message recorded once is offered again at the next opening.
    QString VoiceFile;

    // The program.
    QString AppCaption = QStringLiteral("QDMX - fax, SMS, mail & voice");
    QString OsName;
    QString ExePath;            // folder of the running program
    QString ExeName;            // file name of the running program

    // Takes what the command line gave. An empty working directory means the current directory
    // and a relative one is taken from it; either becomes an absolute path now, so later changes
    // of the current directory do not move the files, and nothing lands at the root of the file
    // system. Derives LocalIniFile, GroupFile and RunMode ("faxclient" when a send file was given,
    // else "gestione").
    void ApplyCommandLine(const CommandLine &commandLine);

    // Takes the login, hand-over and external source settings of the local settings file. The
    // password is unscrambled when "passcript" is "S". A count that is not a number counts as 0;
    // counts above the maxima keep the first sources and columns.
    void ApplyLocalSettings(const LocalSettings &settings, ScrambleShifts shifts = {});

    // Reads OsName, ExePath and ExeName for the running program.
    void ReadProgramInfo();

    bool IsSendMode() const { return RunMode == QLatin1String(SendMode); }

    // A file of the working directory.
    QString WorkFile(const QString &name) const;

    // Name of the document at `position` (from 1) of the document group, for the given type:
    // "qdmx" + IniSuffix + "file" + position + "." + the type's first three letters.
    QString GroupDocumentName(int position, const QString &type) const;
};

} // namespace qdcore
