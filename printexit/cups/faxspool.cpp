/*
 * Holds the spool helpers used by both the backend and the agent: finding the root, checking user
 * and job names, and creating or checking a user's folder with plain POSIX calls.
 */
#include "faxspool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faxspool {

std::string SpoolRoot()
{
    const char *value = std::getenv(kRootVariable);
    // An empty variable counts as unset.
    return value && *value ? std::string(value) : std::string(kDefaultRoot);
}

bool IsSafeUserName(const std::string &name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    // Rejects '/', spaces, control characters, DEL and every non-ASCII byte.
    for (unsigned char c : name)
        if (c == '/' || c <= ' ' || c >= 0x7f)
            return false;
    return true;
}

static bool EndsWith(const std::string &text, const char *tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool IsJobName(const std::string &name)
{
    // "job-" plus ".pdf" is 8 characters and "job-.ps" is 7, so the size tests require at least
    // one character between prefix and suffix.
    return name.rfind("job-", 0) == 0 && name.find('/') == std::string::npos
           && ((EndsWith(name, ".pdf") && name.size() > 8) || (EndsWith(name, ".ps") && name.size() > 7));
}

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

bool CheckUserFolder(const std::string &path, uid_t owner, std::string *error)
{
    struct stat st;
    // lstat reports a symbolic link as such instead of following it.
    if (lstat(path.c_str(), &st) != 0) {
        *error = path + ": " + ErrnoText(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        *error = path + " is a symbolic link";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = path + " is not a folder";
        return false;
    }
    if (st.st_uid != owner) {
        *error = path + " is owned by uid " + std::to_string(st.st_uid) + ", not by uid "
                 + std::to_string(owner);
        return false;
    }
    return true;
}

bool EnsureUserFolder(const std::string &path, uid_t owner, gid_t group, bool giveTo,
                      std::string *error)
{
    // An existing folder (EEXIST) is not an error; it only goes through the checks at the end.
    if (mkdir(path.c_str(), 0700) == 0) {
        if (giveTo) {
            // Working through a descriptor opened with O_NOFOLLOW makes fchown and fchmod act on
            // the folder just made, not on a link put in its place; fchmod sets 0700 whatever the
            // umask left.
            const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 || fchown(fd, owner, group) != 0 || fchmod(fd, 0700) != 0) {
                *error = path + ": " + ErrnoText(errno);
                if (fd >= 0)
                    close(fd);
                return false;
            }
            close(fd);
        }
    } else if (errno != EEXIST) {
        *error = path + ": " + ErrnoText(errno);
        return false;
    }
    return CheckUserFolder(path, owner, error);
}

} // namespace faxspool
