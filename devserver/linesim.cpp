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
// Steps written in one transaction at most; the rest follow in the next batch, so one transaction
// never holds the database's write lock for long.
constexpr int MaxStepsPerBatch = 64;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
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
    History history(db);
    Transaction t(db);
    bool changed = false;
    for (const Step &step : steps) {
        if (!t.ok())
            break;
        const bool moved = step.finish ? finishTransmission(history, step.sto) : startTransmission(history, step);
        if (moved && !step.finish)
            *started << step.sto;
        changed = changed || moved;
    }
    if (!t.ok() || (changed && !db.bumpCounter()) || !t.commit()) {
        qWarning("simulated line: %s", qPrintable(db.lastError()));
        started->clear();
        return false;
    }
    return true;
}

bool LineSimulator::startTransmission(History &history, const Step &step)
{
    const auto row = history.find(step.sto);
    // Deleted, archived or changed meanwhile: the line leaves it alone.
    if (!row || row->table != QLatin1String("qdhistory") || row->text("qdstat") != QLatin1String("Q"))
        return false;
    if (step.deferred)
        history.database().clearDeferred(step.sto);
    return history.updateColumns(*row, {{QStringLiteral("qdstat"), QStringLiteral("T")},
                                        {QStringLiteral("qdqstat"), QStringLiteral("In trasmissione")},
                                        {QStringLiteral("qdqtries"), row->number("qdqtries") + 1},
                                        {QStringLiteral("qdqdial"), 1}});
}

bool LineSimulator::finishTransmission(History &history, qint64 sto)
{
    const auto row = history.find(sto);
    if (!row || row->table != QLatin1String("qdhistory") || row->text("qdstat") != QLatin1String("T"))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    QVariantHash values = {{QStringLiteral("qddatelast"), storedDate(now)},
                           {QStringLiteral("qdtimelast"), storedTime(now)}};
    if (failingNumber(row->text("qdfaxnum"))) {
        values.insert(QStringLiteral("qdstat"), QStringLiteral("F"));
        values.insert(QStringLiteral("qdqstat"), QStringLiteral("Nessuna risposta dal numero chiamato"));
        values.insert(QStringLiteral("qdqtpag"), 0);
    } else {
        values.insert(QStringLiteral("qdstat"), QStringLiteral("S"));
        values.insert(QStringLiteral("qdqstat"), QString());
        values.insert(QStringLiteral("qdqtpag"), row->number("qdqpag"));
        values.insert(QStringLiteral("qdqsig"), 14400);
    }
    return history.updateColumns(*row, values);
}

} // namespace qdserver
