// The exit library writes every printed document to the same TIFF path and starts the client on
// it. The next document would overwrite that file while the client started for the previous one
// may not have taken it yet (its first window waits for the user), so the agent holds the next job
// until no program of the user still has the path among its arguments.
#pragma once

#include <QString>

namespace faxprint {

// True when a process of the current user (other than this one) has `path` as one of its
// arguments, or as the end of one (a flag without its trailing blank runs into the path).
bool ProgramHasArgument(const QString &path);

} // namespace faxprint
