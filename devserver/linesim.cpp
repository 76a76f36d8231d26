#include "linesim.h"

#include "dbworkers.h"
#include "history.h"
#include "loopwatch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>

namespace qdserver {

namespace {

// Longest wait of the timer; a step further ahead is looked at again after it.
constexpr qint64 MaxWaitMs = 24LL * 3600 * 1000;
// Steps written in one transaction at most (each one a bound value in the batch's statements);
// the rest follow in the next batch.
constexpr int MaxStepsPerBatch = 500;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Prepares and runs a statement whose text has "%1" for the marks of the ids, bound after binds.
bool execOver(Database &db, QSqlQuery &q, const QString &sql, const QVariantList &binds, const QList<qint64> &ids)
{
    q.prepare(sql.arg(QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    for (const QVariant &b : binds)
        q.addBindValue(b);
    for (qint64 id : ids)
        q.addBindValue(id);
    if (q.exec())
        return true;
    db.setLastError(q.lastError().text());
    return false;
}

} // namespace

LineSimulator::LineSimulator(History &history, DatabaseWorkers &workers, int stepDelayMs)
    : m_history(history), m_workers(workers), m_delay(stepDelayMs)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &LineSimulator::runDueSteps);
}

bool LineSimulator::failingNumber(const QString &number)
{
    QString digits;
    for (QChar c : number)
        if (c.isDigit())
            digits += c;
    return digits.endsWith(QLatin1String("99"));
}

void LineSimulator::schedule(qint64 sto, const QDateTime &requested)
{
    qint64 wait = m_delay;
    if (requested.isValid()) {
        wait = std::max<qint64>(wait, QDateTime::currentDateTime().msecsTo(requested));
        m_deferred.insert(sto);
    }
    addStep(nowMs() + wait, {sto, false});
}

void LineSimulator::forget(qint64 sto)
{
    for (auto it = m_due.begin(); it != m_due.end();)
        it = it->second.sto == sto ? m_due.erase(it) : std::next(it);
    m_deferred.remove(sto);
    arm();
}

QSet<qint64> LineSimulator::pendingIds() const
{
    QSet<qint64> out = m_inFlight;
    for (const auto &[due, step] : m_due)
        out.insert(step.sto);
    return out;
}

QList<PendingFax> LineSimulator::pendingFaxes(QString *error)
{
    QList<PendingFax> out;
    Database &db = m_history.database();
    const QHash<qint64, QDateTime> deferred = db.deferredTimes();
    QSqlQuery q(db.db());
    if (!q.exec(QStringLiteral("select qdsto, qdstat from qdhistory where qdstat in ('Q', 'T') order by qdsto"))) {
        *error = q.lastError().text();
        return out;
    }
    while (q.next()) {
        PendingFax p;
        p.sto = q.value(0).toLongLong();
        p.inTransmission = q.value(1).toString() == QLatin1String("T");
        p.requested = deferred.value(p.sto);
        out << p;
    }
    return out;
}

void LineSimulator::resume(const PendingFax &fax)
{
    if (fax.inTransmission)
        addStep(nowMs() + m_delay, {fax.sto, true});
    else
        schedule(fax.sto, fax.requested);
}

void LineSimulator::addStep(qint64 due, Step step)
{
    m_due.emplace(due, step);
    arm();
}

void LineSimulator::arm()
{
    // The batch on its way re-arms once it is written.
    if (m_writing)
        return;
    if (m_due.empty()) {
        m_timer->stop();
        return;
    }
    const qint64 wait = std::clamp<qint64>(m_due.begin()->first - nowMs(), 0, MaxWaitMs);
    m_timer->start(int(wait));
}

// Every step that is due, in one transaction with one move of the change counter: a busy line
// costs the database one commit per batch, not two per fax.
void LineSimulator::runDueSteps()
{
    LoopWatch watch("the simulated line");
    if (m_writing)
        return;
    const qint64 now = nowMs();
    QList<Step> steps;
    while (!m_due.empty() && m_due.begin()->first <= now && steps.size() < MaxStepsPerBatch) {
        Step step = m_due.begin()->second;
        m_due.erase(m_due.begin());
        step.deferred = !step.finish && m_deferred.remove(step.sto);
        steps << step;
    }
    if (steps.isEmpty()) {
        arm();
        return;
    }
    m_writing = true;
    for (const Step &step : std::as_const(steps))
        m_inFlight.insert(step.sto);
    // The simulator outlives the workers' work (the server stops them first).
    m_workers.post([this, steps](Database &db) {
        QList<qint64> started;
        const bool written = writeSteps(db, steps, &started);
        QMetaObject::invokeMethod(
            this, [this, steps, started, written] { onBatchWritten(steps, started, written); }, Qt::QueuedConnection);
    });
}

void LineSimulator::onBatchWritten(const QList<Step> &steps, const QList<qint64> &started, bool written)
{
    m_writing = false;
    m_inFlight.clear();
    const qint64 now = nowMs();
    if (written) {
        for (qint64 sto : started)
            m_due.emplace(now + m_delay, Step{sto, true});
    } else {
        // Tried again shortly.
        for (const Step &step : steps) {
            if (step.deferred)
                m_deferred.insert(step.sto);
            m_due.emplace(now + 1000, Step{step.sto, step.finish});
        }
    }
    arm();
}

bool LineSimulator::writeSteps(Database &db, const QList<Step> &steps, QList<qint64> *started)
{
    QList<qint64> toStart, toFinish, deferred;
    for (const Step &step : steps) {
        (step.finish ? toFinish : toStart) << step.sto;
        if (step.deferred)
            deferred << step.sto;
    }
    // A handful of statements for the whole batch, whatever its size. A fax deleted, archived or
    // changed meanwhile is not in the state its step expects: the line leaves it alone.
    QList<qint64> sent, failed;
    const QDateTime now = QDateTime::currentDateTime();
    Transaction t(db);
    bool ok = t.ok();
    if (ok && !toStart.isEmpty()) {
        QSqlQuery q(db.db());
        ok = execOver(db, q, QStringLiteral("select qdsto from qdhistory where qdstat = 'Q' and qdsto in (%1)"), {},
                      toStart);
        while (ok && q.next())
            *started << q.value(0).toLongLong();
        ok = ok
             && (started->isEmpty()
                 || execOver(db, q,
                             QStringLiteral("update qdhistory set qdstat = 'T', qdqstat = ?, qdqtries = qdqtries + 1, "
                                            "qdqdial = 1 where qdstat = 'Q' and qdsto in (%1)"),
                             {QStringLiteral("In trasmissione")}, *started))
             && (deferred.isEmpty()
                 || execOver(db, q, QStringLiteral("delete from qdsrvdefer where qdsto in (%1)"), {}, deferred));
    }
    if (ok && !toFinish.isEmpty()) {
        QSqlQuery q(db.db());
        ok = execOver(db, q,
                      QStringLiteral("select qdsto, qdfaxnum from qdhistory where qdstat = 'T' and qdsto in (%1)"), {},
                      toFinish);
        while (ok && q.next())
            (failingNumber(q.value(1).toString()) ? failed : sent) << q.value(0).toLongLong();
        ok = ok
             && (sent.isEmpty()
                 || execOver(db, q,
                             QStringLiteral("update qdhistory set qdstat = 'S', qdqstat = ?, qddatelast = ?, "
                                            "qdtimelast = ?, qdqtpag = qdqpag, qdqsig = 14400 "
                                            "where qdstat = 'T' and qdsto in (%1)"),
                             {QStringLiteral(""), storedDate(now), storedTime(now)}, sent))
             && (failed.isEmpty()
                 || execOver(db, q,
                             QStringLiteral("update qdhistory set qdstat = 'F', qdqstat = ?, qddatelast = ?, "
                                            "qdtimelast = ?, qdqtpag = 0 where qdstat = 'T' and qdsto in (%1)"),
                             {QStringLiteral("Nessuna risposta dal numero chiamato"), storedDate(now), storedTime(now)},
                             failed));
    }
    const bool changed = !started->isEmpty() || !sent.isEmpty() || !failed.isEmpty();
    if (!ok || (changed && !db.bumpCounter()) || !t.commit()) {
        qWarning("simulated line: %s", qPrintable(db.lastError()));
        started->clear();
        return false;
    }
    return true;
}

} // namespace qdserver
