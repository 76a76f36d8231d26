// One run of a list action over the chosen faxes: the waiting text in the status line, the
// hourglass, a progress bar beside the status line when there is more than one fax, and the
// window repainted as the run goes (user input waits until the run ends, so nothing starts a
// second action on top of it). Each fax is handed to a step, which sends its command and says
// how the run goes on.
//
// A connection that breaks part way through ends the run at once: the outcome says how many
// faxes were done and the lines of the failure, so the window can tell the user exactly which.
#pragma once

#include "faxfacts.h"

#include <QList>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class TQDMXConn;

namespace qdfaxlist {

class FaxListModel;

enum class StepResult {
    Skipped,   // nothing sent for this fax
    Done,      // its command was sent (whatever the reply)
    Stop,      // its command failed and the run ends here (not counted as done)
};

struct RunOutcome {
    int total = 0;
    int done = 0;            // faxes whose command was sent
    bool stopped = false;    // a step ended the run
    bool connectionLost = false;
    QStringList failureLines;   // the connection's lines when it broke
};

class ActionRun
{
public:
    ActionRun(QLabel *status, QProgressBar *progress, TQDMXConn &conn);
    ~ActionRun();

    // Runs step for the faxes of `rows` of the model, in order, with `waitingText` shown.
    RunOutcome run(const FaxListModel &model, const QList<int> &rows, const QString &waitingText,
                   const std::function<StepResult(const FaxFacts &)> &step);
    // The same over fax ids alone (the facts hold only the id).
    RunOutcome runIds(const QList<qlonglong> &ids, const QString &waitingText,
                      const std::function<StepResult(const FaxFacts &)> &step);

    // One command that is not about a fax of the list, with the waiting text and the hourglass.
    void wait(const QString &waitingText, const std::function<void()> &work);

    // A run driven by its caller: the waiting text and a progress bar up to `total` (more than
    // one), then progress(done) as it goes (the window repaints every so often), end() at the
    // end (the destructor ends it too).
    void begin(const QString &waitingText, int total);
    void progress(int index);
    void end();

private:
    RunOutcome runEach(int total, const QString &waitingText, const std::function<FaxFacts(int)> &facts,
                       const std::function<StepResult(const FaxFacts &)> &step);

    QLabel *m_status;
    QProgressBar *m_progress;
    TQDMXConn &m_conn;
    bool m_active = false;
    qint64 m_lastPaint = 0;
};

} // namespace qdfaxlist
