// The spool of the fax printer, shared by the CUPS backend (which writes the jobs) and the agent in
// the user's session (which prints them to fax): where it lies, what its names are, and the checks
// on a user's folder. Plain POSIX, no Qt.
//
//   <root>/                root-owned, 0711 (made by scripts/faxprinter or the backend)
//   <root>/<user>/         0700, owned by the user: the user's held jobs
//       job-<seq>.pdf|.ps  a job ready to print; names sort in print order
//       .incoming-*        a job being written by the backend (ignored by the agent)
//       notify             FIFO that wakes the agent (a line per delivered job)
//       agent.lock         flock'ed by the running agent
//       failed/            documents that could not be printed
#pragma once

#include <string>
#include <sys/types.h>

namespace faxspool {

inline constexpr const char *kDefaultRoot = "/var/spool/qdmx-faxprint";
inline constexpr const char *kRootVariable = "QDMX_FAXPRINT_SPOOL";
inline constexpr const char *kNotifyName = "notify";
inline constexpr const char *kLockName = "agent.lock";
inline constexpr const char *kFailedName = "failed";

// QDMX_FAXPRINT_SPOOL when set and not empty, else the default root.
std::string SpoolRoot();

// A user name that can name a folder: not empty, not "." or "..", no '/', printable ASCII.
bool IsSafeUserName(const std::string &name);

// "job-<something>.pdf" or ".ps" without '/'.
bool IsJobName(const std::string &name);

// The user's folder exists as a real directory (not a symlink) owned by owner; otherwise false
// with the reason in error.
bool CheckUserFolder(const std::string &path, uid_t owner, std::string *error);

// Creates the folder with mode 0700 when it is missing. With giveTo set (the caller is root) a new
// folder is handed to that user and group through a descriptor opened without following links.
// Ends with CheckUserFolder for owner.
bool EnsureUserFolder(const std::string &path, uid_t owner, gid_t group, bool giveTo,
                      std::string *error);

// errno as text.
std::string ErrnoText(int error);

} // namespace faxspool
