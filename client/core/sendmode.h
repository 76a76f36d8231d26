// Send mode: the program was started with a document (normally by the fax printer). The document
// is filed into the document group of the working directory, and the group is then sent or
// handed to an external program.
//
// The group file holds one line per document, "file name=type", in the order of arrival; the
// document files lie in the working directory and are named "qdmx" + suffix + "file" + N + "."
// + the type's first three letters, N being the document's position in the group.
#pragma once

#include <QString>
#include <QStringList>

class TDmDB;

namespace qdcore {

struct RunState;

// Shown when the hand-over to the external program could not be completed (details on stderr).
inline const QString HandOverErrorMessage =
    QStringLiteral("Errore nel passaggio del documento al programma esterno");

// Files the run's SendFile into the group: appended (N = documents in the group + 1) or as the
// first document of a new group (N = 1; the old group's lines are removed, its files stay on
// disk). The document is copied to its group name (an existing file of that name is replaced),
// the group file is rewritten, and only then the given file is deleted. False, with *error and
// nothing changed, when the copy or the group file cannot be written.
bool FileSendDocument(const RunState &state, bool newGroup, QString *error = nullptr);

// Documents in the group: the lines of the group file (0 when it cannot be read).
int GroupDocumentCount(const RunState &state);

// Empties the group whose lines are given: deletes their documents from the working directory
// and rewrites the group file empty.
void EmptyGroup(const RunState &state, const QStringList &group);

// Hands the group over to the external program configured in the local settings (ExtBase,
// ExtProgram): the server joins the group into one TIFF, which is copied to ExtBase + K + ".tif"
// in the working directory and listed as "file" + K in ExtBase + ".txt" (K = lines of that list
// + 1); then the group is emptied and ExtProgram, when set, is opened with the desktop. Needs the
// server connection. False when the join or the copy failed: the group then stays as it was.
bool HandOverGroup(TDmDB &dm);

} // namespace qdcore
