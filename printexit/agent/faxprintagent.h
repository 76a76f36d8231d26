// The session agent: prints to fax every job the CUPS backend holds in the user's spool folder,
// in name order, then waits on the folder's FIFO for the next one. One agent per user (flock on
// agent.lock). A job file is removed only once its document was handled; a document that could not
// be printed goes to failed/ with the reason in the log. While the program started on the previous
// document still runs with the TIFF among its arguments, the next job waits (the library writes
// every document to the same file).
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <set>
#include <string>

class QSocketNotifier;
class QTimer;

namespace faxprint {

class FaxPrintAgent : public QObject
{
    Q_OBJECT
public:
    enum StartResult {
        Started,        // listening; the held jobs are printed next
        Waiting,        // the folder cannot be made yet (the backend makes it): retried every few seconds
        AlreadyRunning, // another agent of this user holds the lock
        Refused,        // the folder is not ours, a symbolic link, or unusable
    };

    FaxPrintAgent(const QString &spoolRoot, const std::atomic<bool> *cancel, QObject *parent = nullptr);
    ~FaxPrintAgent() override;

    StartResult Start(QString *error);

    // Prints every held job; a wake during the run gives another pass.
    void ProcessHeldJobs();

signals:
    // The agent cannot go on (a later start failed); the program ends.
    void stopped(int exitCode);

private:
    StartResult SetUp(QString *error);
    void OnWake();
    void PrintJob(const std::string &name);

    std::string folder_;
    std::string root_;
    const std::atomic<bool> *cancel_;
    int lockFd_ = -1;
    int fifoRead_ = -1;
    int fifoWrite_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QTimer *retry_ = nullptr;
    QTimer *waitTimer_ = nullptr;
    bool busy_ = false;
    bool again_ = false;
    std::set<std::string> stuck_; // job files that could not be removed: not printed twice
    QString lastTiff_;            // the TIFF of the last document printed to fax
    bool waitLogged_ = false;
};

// Logs one line of the agent (standard error, which the session keeps).
void Log(const QString &text);

} // namespace faxprint
