#include "linesim.h"

#include "dbworkers.h"
#include "history.h"
#include "loopwatch.h"
#include "routingtables.h"

#include <QMap>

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
    QVariantList all = binds;
    for (qint64 id : ids)
        all << id;
    return execBound(db, q, sql.arg(QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','))), all);
}

// A fax on the line and how it is dialled.
struct Dialled {
    qint64 sto = 0;
    QString typed;     // qdfaxnum, as the user typed it
    QString number;    // what the line dials
    QString transport; // SMS: what sends it
    QString remote;    // the remote server that sends it instead, or empty
    QString line;      // the line it goes out on
};

// The faxes among ids that are in the state, each dialled by the dial-out property of its owner's
// type. A fax already handed to a remote server stays with it.
bool dialled(Database &db, const QString &state, const QList<qint64> &ids, QList<Dialled> *out)
{
    QSqlQuery q(db.db());
    if (!execOver(db, q,
                  QStringLiteral("select qdsto, qdfaxnum, qduser, qdtysend, qdremote, qdline from qdhistory "
                                 "where qdstat = ? and qdsto in (%1)"),
                  {state}, ids))
        return false;
    struct Row {
        qint64 sto;
        QString number, user, kind, remote, line;
    };
    QList<Row> rows;
    while (q.next())
        rows << Row{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString()};
    q.finish();
    if (rows.isEmpty())
        return true;
    DialPlanner planner(db);
    if (!planner.load())
        return false;
    for (const Row &r : std::as_const(rows)) {
        const bool sms = r.kind == QLatin1String("S");
        const DialPlan plan = planner.plan(r.user, r.number, sms ? Medium::Sms : Medium::Fax);
        const QString remote = r.remote.isEmpty() ? plan.remote : r.remote;
        // A fax takes a modem line; an SMS goes by its transport, a remote fax by the remote.
        *out << Dialled{r.sto, r.number, plan.dialled, plan.transport, remote,
                        remote.isEmpty() && !sms ? sendingLine(planner.lines(), r.line) : r.line};
    }
    return true;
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
    // A few statements for the whole batch (one for each way faxes go out), whatever its size. A
    // fax deleted, archived or changed meanwhile is not in the state its step expects: the line
    // leaves it alone.
    QList<qint64> sent, failed;
    const QDateTime now = QDateTime::currentDateTime();
    Transaction t(db);
    bool ok = t.ok();
    if (ok && !toStart.isEmpty()) {
        QSqlQuery q(db.db());
        QList<Dialled> faxes;
        ok = dialled(db, QStringLiteral("Q"), toStart, &faxes);
        // Faxes that go out the same way are written together.
        QMap<std::tuple<QString, QString, QString>, QList<qint64>> groups;
        for (const Dialled &f : std::as_const(faxes)) {
            *started << f.sto;
            QString status = f.remote.isEmpty()
                                 ? QStringLiteral("In trasmissione, numero composto: ") + f.number
                                 : QStringLiteral("In trasmissione tramite il server remoto ") + f.remote;
            if (f.remote.isEmpty() && !f.transport.isEmpty())
                status += QStringLiteral(" (transport %1)").arg(f.transport);
            groups[{status, f.line, f.remote}] << f.sto;
        }
        for (auto it = groups.cbegin(); ok && it != groups.cend(); ++it)
            ok = execOver(db, q,
                          QStringLiteral("update qdhistory set qdstat = 'T', qdqstat = ?, qdline = ?, qdremote = ?, "
                                         "qdqtries = qdqtries + 1, qdqdial = 1 where qdstat = 'Q' and qdsto in (%1)"),
                          {notNull(std::get<0>(it.key())), notNull(std::get<1>(it.key())), notNull(std::get<2>(it.key()))},
                          it.value());
        ok = ok
             && (deferred.isEmpty()
                 || execOver(db, q, QStringLiteral("delete from qdsrvdefer where qdsto in (%1)"), {}, deferred));
    }
    if (ok && !toFinish.isEmpty()) {
        QSqlQuery q(db.db());
        QList<Dialled> faxes;
        ok = dialled(db, QStringLiteral("T"), toFinish, &faxes);
        QMap<QString, QList<qint64>> failures;   // by their status text
        for (const Dialled &f : std::as_const(faxes)) {
            if (!failingNumber(f.typed)) {
                sent << f.sto;
                continue;
            }
            failed << f.sto;
            failures[QStringLiteral("Nessuna risposta dal numero chiamato")
                     + (f.remote.isEmpty() ? QStringLiteral(": ") + f.number
                                           : QStringLiteral(" (server remoto %1)").arg(f.remote))]
                << f.sto;
        }
        ok = ok
             && (sent.isEmpty()
                 || execOver(db, q,
                             QStringLiteral("update qdhistory set qdstat = 'S', qdqstat = ?, qddatelast = ?, "
                                            "qdtimelast = ?, qdqtpag = qdqpag, qdqsig = 14400 "
                                            "where qdstat = 'T' and qdsto in (%1)"),
                             {QStringLiteral(""), storedDate(now), storedTime(now)}, sent));
        for (auto it = failures.cbegin(); ok && it != failures.cend(); ++it)
            ok = execOver(db, q,
                          QStringLiteral("update qdhistory set qdstat = 'F', qdqstat = ?, qddatelast = ?, "
                                         "qdtimelast = ?, qdqtpag = 0 where qdstat = 'T' and qdsto in (%1)"),
                          {it.key(), storedDate(now), storedTime(now)}, it.value());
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
