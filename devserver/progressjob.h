// A long job of a session answered as a progress stream: first one reply with the number of steps
// N, flagged as followed by more; then one reply per step, flagged the same way; then a last reply
// without the flag (OK with a summary, or KO when the job broke off). The stream always has
// exactly N step replies. The work runs a batch at a time on a database worker; each batch's
// replies go out as soon as it is done, so the client sees the job move.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace qdserver {

class Database;
class Session;

class ProgressJob {
public:
    virtual ~ProgressJob() = default;

    // On a worker: sets total; false (with refusal set) when the job cannot start.
    virtual bool count(Database &db) = 0;
    // On a worker: the next batch, its step replies appended to steps; sets over when done.
    virtual void runBatch(Database &db) = 0;
    // The lines of the last reply of a job that ran to its end.
    virtual QStringList summary() const = 0;

    qint64 total = 0;         // the N announced
    qint64 sent = 0;          // step replies sent
    bool over = false;        // nothing left to do
    bool failed = false;      // the job broke off (failure says why)
    QString refusal;          // the KO of a job that could not start
    QString failure;
    // A step announced but not reached (a fax gone meanwhile) is still answered, with this.
    QString missingStep = QStringLiteral("fax non più presente");
    QStringList steps;        // the replies of the batch just done
};

// The summary's first line followed by the problems met (at most a few of them listed).
QStringList withProblems(const QString &first, const QStringList &problems);

// Counts on a worker, answers N (or KO with the refusal) and runs the batches to the end.
void runProgressJob(Session &s, std::shared_ptr<ProgressJob> job);

} // namespace qdserver
