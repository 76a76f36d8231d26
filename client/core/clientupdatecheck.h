// The client's own updates: the check at start-up and the installation of a package.
//
// At start-up the client reports itself to the server ("qdwksopupg"), asks which packages apply
// to it ("qdwksoppoll") and installs the first applicable one, after asking an administrator.
// Installing downloads the package into a temporary file and starts the updater program
// (qdupdate), which waits for the client to end, puts the package in place of the client's
// executable and starts the client again with the same arguments.
#pragma once

#include <QString>

class TDmDB;
struct TQDClientUpdate;

namespace qdcore {

enum class ClientUpdateOutcome {
    Skipped,            // a command failed, or no package applies: the client goes on
    Declined,           // the administrator answered No
    Failed,             // the download or the start of the updater failed: the client goes on
    UpdaterStarted,     // the updater runs, the server connection is closed: the client must end
};

// The start-up check for the running program (ExeName, OsName, the client's release). Every
// failure is silent: the client starts normally.
ClientUpdateOutcome CheckClientUpdate(TDmDB &dm);

// Downloads the package (and its signature "<file>.sig" of the same version, when the server
// has one, into "<downloaded file>.sig") and starts the updater. On success the downloaded file belongs to the
// updater (it is no longer deleted at the end of the run), the server connection is closed and
// the caller must end the client. On failure the downloaded file is deleted.
bool DownloadClientPackage(TDmDB &dm, const TQDClientUpdate &package);

} // namespace qdcore
