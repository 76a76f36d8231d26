// The run's registry of temporary files.
//
// Every temporary file of the client is made here and deleted with all the others at the end of the
// run. A file is created exclusively (never "name now, create later"), so no other process can slip
// in a file or a link of its own under the same name.
#pragma once

#include <QString>
#include <QStringList>

namespace qdutil {

// Creates a new, empty, uniquely named file in the system temporary folder, named prefix + random
// letters + "." + extension, registers it and returns its path. Returns an empty string when the
// file cannot be created. The registry has no fixed size: a long session that views many faxes
// keeps working, and everything is still deleted at the end.
QString MakeTempFile(const QString &prefix, const QString &extension);

// Creates exactly `path` as a new, empty file (never an existing file or link) and registers it.
// False when it cannot be created. For a file that must lie next to another temporary file
// (a package's signature).
bool MakeTempFileAt(const QString &path);

// Deletes every registered file and empties the registry.
void DeleteTempFiles();

// The registered paths, oldest first.
QStringList RegisteredTempFiles();

// Removes one file from the disk and from the registry (used when a download fails).
void DiscardTempFile(const QString &path);

// Takes one file out of the registry and leaves it on the disk: another program (the updater)
// owns it from now on and the end of the run does not delete it.
void ReleaseTempFile(const QString &path);

} // namespace qdutil
