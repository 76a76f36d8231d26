/*
 * Start sets up the user's spool folder, lock, FIFO and failed/ folder, and retries every 3
 * seconds while the folder cannot be made yet. Once set up, a socket notifier on the FIFO calls
 * OnWake, which drains the FIFO and calls ProcessHeldJobs. That method lists job files in name
 * order and hands each to PrintJob, pausing while a process still has the last written TIFF among
 * its arguments. PrintJob prints the document, then removes the job, moves it to failed/, or
 * records it in stuck_ so it is skipped until the agent restarts. busy_ and again_ keep passes
 * from nesting when a dialog's event loop delivers another wake.
 */
#include "faxprintagent.h"

#include "faxdocument.h"
#include "faxprinthost.h"
#include "faxprintsettings.h"
#include "clientinuse.h"
#include "faxspool.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace faxprint {

void Log(const QString &text)
{
    std::fprintf(stderr, "qdmx-faxprint: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

namespace {

QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string CurrentUserName()
{
    const passwd *pw = getpwuid(getuid());
    // Falls back to the numeric uid, so without a passwd entry the folder is named like "1000".
    return pw ? std::string(pw->pw_name) : std::to_string(getuid());
}

// The TIFF the library recorded for the last document; empty after a failure.
QString WrittenTiff()
{
    const QString written = ReadIniValue(PrinterSettingsFile(), QStringLiteral("File"), QStringLiteral("Written"));
    // FAILED and ABORTED map to an empty path, and ProgramHasArgument is false for an empty path,
    // so no job waits after a failed document.
    return written == QLatin1String("FAILED") || written == QLatin1String("ABORTED") ? QString() : written;
}

void RememberReason(const FaxPrintOutcome &outcome)
{
    // Serves as the OutcomeHook: it stores a reason only for a document that did not print, and
    // clears it otherwise.
    SetFailureReason(outcome.result == FaxPrintOutcome::Printed ? QString() : outcome.reason);
}

} // namespace

FaxPrintAgent::FaxPrintAgent(const QString &spoolRoot, const std::atomic<bool> *cancel, QObject *parent)
    : QObject(parent), root_(spoolRoot.toStdString()), cancel_(cancel)
{
    folder_ = root_ + "/" + CurrentUserName();
}

FaxPrintAgent::~FaxPrintAgent()
{
    // Each descriptor is -1 until SetUp opens it, so only opened ones are closed.
    for (int fd : {fifoRead_, fifoWrite_, lockFd_})
        if (fd >= 0)
            close(fd);
}

FaxPrintAgent::StartResult FaxPrintAgent::Start(QString *error)
{
    const StartResult result = SetUp(error);
    // Only Waiting gets the retry timer; every other result goes straight back to the caller.
    if (result != Waiting)
        return result;
    Log(QStringLiteral("waiting for the spool folder %1 (%2); it is made by the first job printed "
                       "to QDMX-Fax or by \"faxprinter install\"")
            .arg(Q(folder_), *error));
    retry_ = new QTimer(this);
    retry_->setInterval(3000);
    // Each tick repeats the whole set-up. Any result other than Waiting stops the timer, but only
    // a failure is reported: exit code 3 for a second agent, 2 for a refusal.
    connect(retry_, &QTimer::timeout, this, [this] {
        QString why;
        const StartResult now = SetUp(&why);
        if (now == Waiting)
            return;
        retry_->stop();
        if (now != Started) {
            Log(why);
            emit stopped(now == AlreadyRunning ? 3 : 2);
        }
    });
    retry_->start();
    return Waiting;
}

FaxPrintAgent::StartResult FaxPrintAgent::SetUp(QString *error)
{
    const uid_t me = getuid();
    struct stat st;
    if (lstat(folder_.c_str(), &st) != 0) {
        // A missing folder is created with mode 0700; any other lstat failure, or a failed mkdir,
        // lands here.
        if (errno != ENOENT || mkdir(folder_.c_str(), 0700) != 0) {
            const int e = errno;
            *error = Q(folder_ + ": " + faxspool::ErrnoText(e));
            // ENOENT (parent missing), EACCES and EPERM count as not possible yet, so Start keeps
            // retrying; any other error refuses.
            return e == ENOENT || e == EACCES || e == EPERM ? Waiting : Refused;
        }
    }
    std::string why;
    if (!faxspool::CheckUserFolder(folder_, me, &why)) {
        *error = QStringLiteral("refusing the spool folder: %1").arg(Q(why));
        return Refused;
    }

    const std::string lock = folder_ + "/" + faxspool::kLockName;
    lockFd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        *error = Q(lock + ": " + faxspool::ErrnoText(errno));
        return Refused;
    }
    // LOCK_NB makes a second agent fail at once instead of blocking; the lock holds while lockFd_
    // stays open.
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        *error = QStringLiteral("another fax agent of this user is already running (%1)").arg(Q(lock));
        close(lockFd_);
        lockFd_ = -1;
        return AlreadyRunning;
    }

    const std::string fifo = folder_ + "/" + faxspool::kNotifyName;
    // An existing node (EEXIST) is reused; the lstat below then demands a FIFO owned by this user.
    if (mkfifo(fifo.c_str(), 0600) != 0 && errno != EEXIST) {
        *error = Q(fifo + ": " + faxspool::ErrnoText(errno));
        return Refused;
    }
    if (lstat(fifo.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != me) {
        *error = QStringLiteral("refusing %1: not a FIFO of this user").arg(Q(fifo));
        return Refused;
    }
    // A non-blocking read end opens without any writer present; once it exists, the non-blocking
    // write end can open too, which would otherwise fail for lack of a reader.
    fifoRead_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    // A write end of our own: the read end never sees the end of the file between jobs.
    fifoWrite_ = fifoRead_ < 0 ? -1 : open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fifoRead_ < 0 || fifoWrite_ < 0) {
        *error = Q(fifo + ": " + faxspool::ErrnoText(errno));
        return Refused;
    }

    const std::string failed = folder_ + "/" + faxspool::kFailedName;
    // The message uses why when CheckUserFolder filled it, otherwise the errno text of the mkdir.
    if ((mkdir(failed.c_str(), 0700) != 0 && errno != EEXIST) || !faxspool::CheckUserFolder(failed, me, &why)) {
        *error = QStringLiteral("refusing the folder of failed documents: %1")
                     .arg(why.empty() ? Q(failed + ": " + faxspool::ErrnoText(errno)) : Q(why));
        return Refused;
    }

    notifier_ = new QSocketNotifier(fifoRead_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FaxPrintAgent::OnWake);
    Log(QStringLiteral("printing to fax the jobs of %1").arg(Q(folder_)));
    lastTiff_ = WrittenTiff(); // a client started before this agent may still hold it
    // The first pass runs from the event loop after Start returns, printing jobs held while no
    // agent ran.
    QTimer::singleShot(0, this, &FaxPrintAgent::ProcessHeldJobs);
    return Started;
}

void FaxPrintAgent::OnWake()
{
    char buffer[512];
    // Reads until the non-blocking FIFO is empty, so any number of notifications yields one pass,
    // and the notifier does not fire again for bytes already queued.
    while (read(fifoRead_, buffer, sizeof buffer) > 0) {
    }
    ProcessHeldJobs();
}

void FaxPrintAgent::ProcessHeldJobs()
{
    if (busy_) { // woken from inside a window of the current job: one more pass afterwards
        again_ = true;
        return;
    }
    busy_ = true;
    // Another pass follows only when a wake arrived during this one and no cancel was requested.
    do {
        again_ = false;
        std::vector<std::string> jobs;
        if (DIR *dir = opendir(folder_.c_str())) {
            while (const dirent *entry = readdir(dir))
                if (faxspool::IsJobName(entry->d_name) && !stuck_.count(entry->d_name))
                    jobs.emplace_back(entry->d_name);
            closedir(dir);
        }
        // Job names set the print order; readdir's order is unspecified.
        std::sort(jobs.begin(), jobs.end());
        for (const std::string &job : jobs) {
            if (cancel_ && cancel_->load())
                break;
            // Checked before every job, since each printed job changes lastTiff_.
            if (ProgramHasArgument(lastTiff_)) {
                if (!waitLogged_)
                    Log(QStringLiteral("%1 waits: a program still has the previous document %2 open")
                            .arg(Q(job), lastTiff_));
                waitLogged_ = true;
                if (!waitTimer_) {
                    waitTimer_ = new QTimer(this);
                    waitTimer_->setSingleShot(true);
                    waitTimer_->setInterval(1000);
                    connect(waitTimer_, &QTimer::timeout, this, &FaxPrintAgent::ProcessHeldJobs);
                }
                waitTimer_->start(); // one look a second, however often the agent is woken
                // The remaining jobs wait for the timer's pass.
                break;
            }
            waitLogged_ = false;
            PrintJob(job);
        }
    } while (again_ && !(cancel_ && cancel_->load()));
    busy_ = false;
}

void FaxPrintAgent::PrintJob(const std::string &name)
{
    const std::string path = folder_ + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return; // gone meanwhile
    // lstat does not follow links, so a symbolic link fails S_ISREG; stuck_ keeps it out of later
    // listings.
    if (!S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        Log(QStringLiteral("skipping %1: not a plain file of this user").arg(Q(path)));
        stuck_.insert(name);
        return;
    }

    const FaxPrintOutcome outcome =
        PrintDocumentToFax(Q(path), ReadFaxPrintOptions(), cancel_, RememberReason);
    // Clears the reason once the document is done, so a later dialog cannot show a stale one.
    SetFailureReason(QString());
    switch (outcome.result) {
    case FaxPrintOutcome::Printed:
        Log(QStringLiteral("printed %1 to fax: %2 page(s)").arg(Q(name)).arg(outcome.pages));
        // Only a printed document changes lastTiff_, so the next job waits for a client holding
        // this TIFF.
        lastTiff_ = WrittenTiff();
        if (unlink(path.c_str()) != 0) {
            Log(QStringLiteral("cannot remove %1: %2").arg(Q(path), Q(faxspool::ErrnoText(errno))));
            stuck_.insert(name);
        }
        return;
    case FaxPrintOutcome::Cancelled:
    case FaxPrintOutcome::NotRun:
        Log(QStringLiteral("%1 stays held: %2").arg(Q(name), outcome.reason));
        stuck_.insert(name); // retried at the next start of the agent
        return;
    case FaxPrintOutcome::Rejected:
    case FaxPrintOutcome::NotWritten:
        break;
    }
    // Only Rejected and NotWritten reach this point.
    const std::string target = folder_ + "/" + faxspool::kFailedName + "/" + name;
    // When the move fails, the job stays in the folder, and stuck_ keeps it from being printed
    // again in this run.
    if (rename(path.c_str(), target.c_str()) != 0) {
        Log(QStringLiteral("cannot move %1 to %2: %3").arg(Q(path), Q(target), Q(faxspool::ErrnoText(errno))));
        stuck_.insert(name);
    }
    Log(QStringLiteral("could not print %1 to fax: %2; the document was moved to %3")
            .arg(Q(name), outcome.reason, Q(target)));
}

} // namespace faxprint
