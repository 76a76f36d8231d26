/*
 * Scans /proc for processes of the calling user, other than this one, and reads each one's command
 * line to see whether any argument ends with the bytes of the given path. Matching is by suffix,
 * so an argument such as "-o/tmp/fax.tif" counts for "/tmp/fax.tif". The scan stops at the first
 * match.
 */
#include "clientinuse.h"

#include <QFile>

#include <cctype>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace faxprint {

namespace {

bool IsNumber(const char *text)
{
    if (!*text)
        return false;
    for (; *text; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

bool HasArgument(const std::string &process, const QByteArray &path)
{
    QFile cmdline(QString::fromStdString("/proc/" + process + "/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false; // gone meanwhile, or not readable
    // Reads at most 1 MiB (1 << 20 bytes) of the command line; arguments beyond that are not
    // compared.
    const QByteArray arguments = cmdline.read(1 << 20);
    for (const QByteArray &argument : arguments.split('\0'))
        if (!argument.isEmpty() && argument.endsWith(path))
            return true;
    return false;
}

} // namespace

bool ProgramHasArgument(const QString &path)
{
    if (path.isEmpty())
        return false;
    // encodeName gives the path as local 8-bit bytes, the form the cmdline bytes are compared
    // against.
    const QByteArray wanted = QFile::encodeName(path);
    const uid_t me = getuid();
    const std::string self = std::to_string(getpid());
    DIR *proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(proc)) {
        if (!IsNumber(entry->d_name) || self == entry->d_name)
            continue;
        struct stat st;
        const std::string folder = std::string("/proc/") + entry->d_name;
        // The owner of /proc/<pid> is compared with the real uid, so processes of other users are
        // never read.
        if (stat(folder.c_str(), &st) != 0 || st.st_uid != me)
            continue;
        if (HasArgument(entry->d_name, wanted)) {
            found = true;
            break;
        }
    }
    closedir(proc);
    return found;
}

} // namespace faxprint
