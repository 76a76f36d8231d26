// Small process-wide helpers shared by the client and the updater: text files as lists of lines,
// the command line, splitting a text, starting another program, and (re-exported here) the
// temporary file registry and the operating system name.
#pragma once

#include "osname.h"
#include "tempfiles.h"

#include <QFileDevice>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qdutil {

// Loads a text file as a list of lines. The file is read as UTF-8 (a leading byte order mark is
// dropped); a file that is not valid UTF-8 is read as Latin-1, so a file written by an older
// Windows client keeps its accented letters. Both "\n" and "\r\n" end a line; a final line end
// adds no empty line. Returns false, with the list unchanged, when the file cannot be read.
bool LoadListFromFile(const QString &path, QStringList &list);

// Saves a list of lines as a UTF-8 text file, each line ended by "\n". The file is replaced as a
// whole (written aside, then renamed over the old one, whose permissions it keeps), so a failed
// save never leaves half a file. With `permissions` the new file gets exactly those from its first
// byte. Returns false on any error.
bool SaveListToFile(const QString &path, const QStringList &list,
                    QFileDevice::Permissions permissions = {});

// Fills the array with the full path of the running program (index 0) followed by every argument
// of the command line. Returns true when there is at least one argument.
bool GetCommandLine(QStringList &array);

// Clears the list and fills it with the pieces of the text between separators. A separator at the
// end adds no empty piece; one at the start adds an empty first piece; an empty text gives no
// pieces; an empty separator gives the whole text as one piece. Returns false only when no list is
// given.
bool SplitText(const QString &text, const QString &separator, QStringList *list);

// Starts the program with the given arguments as a new process in a session and process group of
// its own, with normal priority, and does not wait for it. Each argument reaches the program
// exactly as given: no shell is involved, so blanks, quotes and other characters have no special
// meaning. A program name without a "/" is looked up in PATH. Returns true when the program was
// started; false when it does not exist or cannot be run.
bool StartProgram(const QString &program, const QStringList &arguments);

// True for a plain file name: not empty, not "." or "..", without "/" or "\". Names that come from
// files or peers must be this before they are joined to a folder.
bool IsBareFileName(const QString &name);

// The values of a package descriptor's text (lines of name "=" value): by name, trimmed and in
// upper case; the first line of a name counts. A value is the rest of its line as it stands (a
// carriage return at its end taken off); lines without a name are skipped.
QHash<QString, QString> DescriptorValues(const QString &text);

} // namespace qdutil
