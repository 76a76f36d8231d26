// The working directory of the run and its two local files.
#pragma once

#include <QString>

namespace qdcore {

struct RunState;

// Creates the working directory when it does not exist, then the document group file (empty)
// and the local settings file (empty, owner-only) when they do not exist. Existing files are left
// as they are. False with *error (naming the path) when something cannot be created.
bool PrepareWorkFiles(const RunState &state, QString *error = nullptr);

} // namespace qdcore
