/*
 * Drives the waiting state of a list action. begin raises the hourglass and the status text, and
 * shows the progress bar when there is more than one item. progress moves the bar and repaints at
 * most every PaintEveryMs, and end undoes all of it once. runEach walks the items: it turns each
 * index into fax facts, calls the step and, after each command sent, checks whether the connection
 * still answered. run and runIds differ only in how they read the facts, and wait is a one-item
 * run with no bar.
 */
#include "actionrun.h"

#include "faxlistmodel.h"
#include "qdmxconn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

namespace qdfaxlist {

namespace {

// The window repaints at most this often while a run goes on.
constexpr qint64 PaintEveryMs = 100;

qint64 clockMs()
{
    // One timer for the whole process, started on the first call, so m_lastPaint values from
    // different runs are compared on the same clock.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void letWindowPaint()
{
    // Paint and timer events are handled here, but clicks and keys stay queued until later, so no
    // second action can start while this one runs.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

ActionRun::ActionRun(QLabel *status, QProgressBar *progress, TQDMXConn &conn)
    : m_status(status), m_progress(progress), m_conn(conn)
{
}

ActionRun::~ActionRun()
{
    // Ending in the destructor keeps an early return from leaving the hourglass up; end does
    // nothing when the run has already ended.
    end();
}

void ActionRun::begin(const QString &waitingText, int total)
{
    m_active = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_status && !waitingText.isEmpty())
        m_status->setText(waitingText);
    // A total of 1, as wait passes, or of 0 shows no bar at all.
    if (m_progress && total > 1) {
        m_progress->setRange(0, total);
        m_progress->setValue(0);
        m_progress->show();
    }
    letWindowPaint();
    m_lastPaint = clockMs();
}

void ActionRun::progress(int index)
{
    // The bar moves only if begin showed it, so a one-fax run stays without a bar.
    if (m_progress && m_progress->isVisible())
        m_progress->setValue(index);
    // Example: with the last repaint at 1000 ms, a call at 1050 only moves the bar, while a call
    // at 1100 also repaints.
    if (clockMs() - m_lastPaint < PaintEveryMs)
        return;
    letWindowPaint();
    m_lastPaint = clockMs();
}

void ActionRun::end()
{
    // Keeps one begin from being followed by two restoreOverrideCursor calls, for example when
    // end() is called and then the destructor runs.
    if (!m_active)
        return;
    m_active = false;
    if (m_status)
        m_status->clear();
    if (m_progress)
        m_progress->hide();
    QApplication::restoreOverrideCursor();
}

void ActionRun::wait(const QString &waitingText, const std::function<void()> &work)
{
    begin(waitingText, 1);
    work();
    end();
}

RunOutcome ActionRun::run(const FaxListModel &model, const QList<int> &rows, const QString &waitingText,
                          const std::function<StepResult(const FaxFacts &)> &step)
{
    return runEach(int(rows.size()), waitingText, [&](int i) { return ReadFaxFacts(model, rows[i]); }, step);
}

RunOutcome ActionRun::runIds(const QList<qlonglong> &ids, const QString &waitingText,
                             const std::function<StepResult(const FaxFacts &)> &step)
{
    return runEach(int(ids.size()), waitingText,
                   [&](int i) {
                       FaxFacts f;
                       f.sto = ids[i];
                       return f;
                   },
                   step);
}

RunOutcome ActionRun::runEach(int total, const QString &waitingText, const std::function<FaxFacts(int)> &facts,
                              const std::function<StepResult(const FaxFacts &)> &step)
{
    RunOutcome out;
    out.total = total;
    begin(waitingText, total);
    for (int i = 0; i < total; ++i) {
        const FaxFacts fax = facts(i);
        // An unreadable row moves no progress and is counted neither as done nor as stopped.
        if (fax.sto <= 0)
            continue;   // a row that could not be read: nothing to send for it
        const StepResult result = step(fax);
        // A skipped step sent nothing, so the connection is not checked for it.
        if (result == StepResult::Skipped) {
            progress(i + 1);
            continue;
        }
        // Checked before Stop, so a lost connection wins: a Stop whose command never got an answer
        // is reported as connectionLost, not as stopped.
        if (!m_conn.ReplyFromServer()) {
            // The command never reached the server or its answer never came back: whatever
            // follows would fail the same way.
            out.connectionLost = true;
            out.failureLines = m_conn.ReplyLines();
            break;
        }
        if (result == StepResult::Stop) {
            out.stopped = true;
            break;
        }
        ++out.done;
        progress(i + 1);
    }
    end();
    return out;
}

} // namespace qdfaxlist
