/*
 * Drives a ProgressJob through the server's database workers. runProgressJob counts on a worker
 * and announces N; nextBatch runs one batch per worker call, sends its steps from the completion
 * callback and chains itself until the job is over or failed; finish pads the step count and sends
 * the last reply. The shared_ptr keeps the job alive across the worker and callback lambdas.
 */
#include "progressjob.h"

#include "server.h"
#include "session.h"

namespace qdserver {

namespace {

void finish(Session &s, ProgressJob &job)
{
    // Exactly the N steps announced, whatever happened meanwhile.
    while (job.sent < job.total) {
        // After a breakdown the padding carries the interruption text, otherwise missingStep, so a
        // job that announced 5 and sent 3 still yields 2 more step replies.
        s.reply(true, {job.failed ? QStringLiteral("elaborazione interrotta") : job.missingStep}, true);
        ++job.sent;
    }
    if (job.failed)
        s.reply(false, {job.failure.isEmpty() ? QStringLiteral("elaborazione interrotta") : job.failure});
    else
        s.reply(true, job.summary());
}

void nextBatch(Server &srv, Session &s, std::shared_ptr<ProgressJob> job)
{
    srv.runDb(&s, [job](Database &db) {
        job->steps.clear();
        job->runBatch(db);
    }, [job, &srv](Session *session) {
        // Without a session there is nobody to answer, so the chain of batches stops here.
        if (!session)
            return;
        for (const QString &line : std::as_const(job->steps)) {
            // Steps beyond the announced total are not sent, so a batch can never push the count
            // past N.
            if (job->sent >= job->total)
                break;
            session->reply(true, {line}, true);
            ++job->sent;
        }
        if (job->over || job->failed)
            finish(*session, *job);
        else
            nextBatch(srv, *session, job);
    });
}

} // namespace

QStringList withProblems(const QString &first, const QStringList &problems)
{
    constexpr int Listed = 20;
    QStringList out{first};
    out << problems.mid(0, Listed);
    // e.g. 23 problems give the first line, 20 problems, then "... e altri 3".
    if (problems.size() > Listed)
        out << QStringLiteral("... e altri %1").arg(problems.size() - Listed);
    return out;
}

void runProgressJob(Session &s, std::shared_ptr<ProgressJob> job)
{
    Server &srv = s.server();
    srv.runDb(&s, [job](Database &db) {
        // A count that fails without a refusal of its own is reported as a database error.
        if (!job->count(db) && job->refusal.isEmpty())
            job->refusal = QStringLiteral("errore del database");
    }, [job, &srv](Session *session) {
        if (!session)
            return;
        if (!job->refusal.isEmpty()) {
            session->ko(job->refusal);
            return;
        }
        session->reply(true, {QString::number(job->total)}, true);
        if (job->total == 0)
            finish(*session, *job);
        else
            nextBatch(srv, *session, job);
    });
}

} // namespace qdserver
