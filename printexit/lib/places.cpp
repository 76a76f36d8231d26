#include "places.h"

#include "host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace exit32 {
namespace {

std::string homeDirectory()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

// A base folder of the desktop's conventions: the variable when it holds an absolute path (a
// relative one is ignored, as those conventions say), else the fallback under the home folder.
std::string baseDirectory(const char *variable, const char *fallback)
{
    if (const char *value = std::getenv(variable); value && value[0] == '/')
        return value;
    return homeDirectory() + "/" + fallback;
}

} // namespace

std::string settingsFilePath()
{
    return baseDirectory("XDG_CONFIG_HOME", ".config") + "/qdmx/NEDPRINT.INI";
}

std::string systemDirectory()
{
    const std::string path = baseDirectory("XDG_CACHE_HOME", ".cache") + "/qdmx";
    if (!makeDirectories(path))
        logMessage(LOG_ERR, "cannot create the folder %s: %s", path.c_str(), std::strerror(errno));
    return path;
}

bool makeDirectories(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace exit32
