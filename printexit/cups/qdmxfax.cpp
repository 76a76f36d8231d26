// qdmxfax: the CUPS backend of the "QDMX-Fax" printer. It hands each job, unchanged (PDF or
// PostScript), to the fax agent of the user who printed it: the job is written into that user's
// spool folder and the agent is woken through the folder's FIFO. When no agent runs, the job stays
// held there until one starts.
//
//   qdmxfax                                      device discovery line
//   qdmxfax job-id user title copies options [file]
//
// Run by cupsd as root (the installed backend is 0700 root), it looks the user up, prepares the
// user's folder and drops to that user before it writes anything inside. Run as anyone else it
// delivers only the jobs of the user it runs as.
#include "faxspool.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exit codes of a CUPS backend.
enum {
    kBackendOk = 0,
    kBackendFailed = 1, // cupsd applies the printer's error policy
    kBackendCancel = 5, // this job cannot be delivered: it is cancelled, the queue goes on
};

void Message(const char *level, const std::string &text)
{
    std::fprintf(stderr, "%s: %s\n", level, text.c_str());
}

int Refuse(int code, const std::string &text)
{
    Message("ERROR", text);
    return code;
}

// The spool root exists as a folder; when we are root it is root's and nobody else may write in
// it, so that nobody can swap a user's folder while we prepare it.
bool PrepareRoot(const std::string &root, bool asRoot, std::string *error)
{
    if (asRoot && mkdir(root.c_str(), 0711) == 0)
        chmod(root.c_str(), 0711);
    struct stat st;
    if (lstat(root.c_str(), &st) != 0) {
        *error = root + ": " + faxspool::ErrnoText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = root + " is not a folder";
        return false;
    }
    if (asRoot && (st.st_uid != 0 || (st.st_mode & 022) != 0)) {
        *error = root + " must belong to root and be writable by root only";
        return false;
    }
    return true;
}

bool DropPrivileges(const passwd &pw, std::string *error)
{
    const gid_t group = pw.pw_gid;
    if (setgroups(1, &group) != 0 || setgid(pw.pw_gid) != 0 || setuid(pw.pw_uid) != 0) {
        *error = std::string("cannot change to user ") + pw.pw_name + ": "
                 + faxspool::ErrnoText(errno);
        return false;
    }
    if (setuid(0) == 0 || geteuid() != pw.pw_uid || getegid() != pw.pw_gid) {
        *error = "the privileges were not dropped";
        return false;
    }
    return true;
}

bool WriteAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Copies the document into a new file of the folder, created exclusively; tells whether it is a
// PDF from its first bytes.
bool CopyDocument(int from, const std::string &to, bool *isPdf, std::string *error)
{
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = to + ": " + faxspool::ErrnoText(errno);
        return false;
    }
    static char buffer[1 << 16];
    std::string head;
    bool ok = true;
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = std::string("reading the document: ") + faxspool::ErrnoText(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (head.size() < 1024)
            head.append(buffer, std::min<size_t>(size_t(n), 1024 - head.size()));
        if (!WriteAll(fd, buffer, size_t(n))) {
            *error = to + ": " + faxspool::ErrnoText(errno);
            ok = false;
            break;
        }
    }
    if (ok && fsync(fd) != 0) {
        *error = to + ": " + faxspool::ErrnoText(errno);
        ok = false;
    }
    close(fd);
    if (!ok)
        unlink(to.c_str());
    *isPdf = head.find("%PDF-") != std::string::npos;
    return ok;
}

// "job-<microseconds since 1970, 17 digits>-<CUPS job id, 9 digits>": sorts in print order.
std::string JobName(const std::string &jobId, bool isPdf)
{
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    char name[96];
    std::snprintf(name, sizeof name, "job-%017lld-%09ld.%s", us, std::strtol(jobId.c_str(), nullptr, 10),
                  isPdf ? "pdf" : "ps");
    return name;
}

// Wakes the agent; false when none listens (the job then stays held).
bool WakeAgent(const std::string &folder)
{
    const std::string fifo = folder + "/" + faxspool::kNotifyName;
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && write(fd, "job\n", 4) == 4;
    close(fd);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 1) {
        std::printf("file qdmxfax:/ \"QDMX Fax\" \"QDMX Fax (print to fax)\"\n");
        return kBackendOk;
    }
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return kBackendFailed;
    }
    const std::string jobId = argv[1];
    const std::string user = argv[2];
    if (!faxspool::IsSafeUserName(user))
        return Refuse(kBackendCancel, "the job's user name \"" + user + "\" is not valid");

    const bool asRoot = geteuid() == 0;
    passwd *found = asRoot ? getpwnam(user.c_str()) : getpwuid(getuid());
    if (!found)
        return Refuse(kBackendCancel, "unknown user \"" + user + "\"");
    passwd pw = *found;
    const std::string name = pw.pw_name;
    if (!asRoot && name != user)
        return Refuse(kBackendCancel, "this backend runs as \"" + name
                                          + "\" and delivers only that user's jobs, not the jobs of \""
                                          + user + "\"");
    if (asRoot && pw.pw_uid == 0)
        return Refuse(kBackendCancel, "jobs of root are not faxed; print as your own user");

    // The document is opened before the privileges go: the spooled file is not the user's.
    int document = 0;
    if (argc == 7) {
        document = open(argv[6], O_RDONLY | O_CLOEXEC);
        if (document < 0)
            return Refuse(kBackendFailed, std::string(argv[6]) + ": " + faxspool::ErrnoText(errno));
    }

    std::string error;
    const std::string root = faxspool::SpoolRoot();
    const std::string folder = root + "/" + user;
    if (!PrepareRoot(root, asRoot, &error)
        || !faxspool::EnsureUserFolder(folder, pw.pw_uid, pw.pw_gid, asRoot, &error))
        return Refuse(kBackendFailed, error);
    if (asRoot && !DropPrivileges(pw, &error))
        return Refuse(kBackendFailed, error);
    if (!faxspool::CheckUserFolder(folder, pw.pw_uid, &error))
        return Refuse(kBackendFailed, error);

    const std::string incoming = folder + "/.incoming-" + jobId + "-" + std::to_string(getpid());
    bool isPdf = false;
    if (!CopyDocument(document, incoming, &isPdf, &error))
        return Refuse(kBackendFailed, error);
    const std::string job = folder + "/" + JobName(jobId, isPdf);
    if (renameat2(AT_FDCWD, incoming.c_str(), AT_FDCWD, job.c_str(), RENAME_NOREPLACE) != 0) {
        error = job + ": " + faxspool::ErrnoText(errno);
        unlink(incoming.c_str());
        return Refuse(kBackendFailed, error);
    }
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }

    if (WakeAgent(folder))
        Message("INFO", "Job handed to the fax agent of " + user);
    else
        Message("INFO", "No fax agent of " + user + " is running: the job is held until it starts");
    return kBackendOk;
}
