// The simulated transmission line. A submitted fax or SMS waits in state "Q"; one delay later it
// is being transmitted ("T"), and one more delay later it is sent ("S") or, when the number's
// digits end in "99", failed ("F", with the reason in qdqstat). A requested sending time in the
// future is waited for before the first step, however far ahead it is, and is kept in the
// database so that a restarted server still keeps it. Every step moves the change counter.
// When a fax starts, its number is dialled as the dial-out property of its owner's dial-out type
// says (dialplan.h): the row keeps the number as typed in qdfaxnum and shows the number dialled in
// its status text (qdqstat) while in transmission and when it failed; it goes out on the line it
// asked for when that line sends, else on the first line that sends (qdline); an SMS goes by the
// transport of its property (named in the status text) and keeps its line. A property that
// sends through a remote server records that server in qdremote instead (nothing is forwarded:
// the simulated line finishes the fax as it would any other).
// The rows are written on a database worker, every step that is due in one transaction, one batch
// at a time; the timers and the queue of steps stay on the event loop.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>

#include <map>

class QTimer;

namespace qdserver {

class Database;
class DatabaseWorkers;
class History;

// A fax a previous run left on the line.
struct PendingFax {
    qint64 sto = 0;
    bool inTransmission = false;   // "T": taken up where it stopped
    QDateTime requested;           // of a deferred fax still queued
};

class LineSimulator : public QObject {
    Q_OBJECT
public:
    // history serves the start-up questions (pendingFaxes) on the caller's thread.
    LineSimulator(History &history, DatabaseWorkers &workers, int stepDelayMs);

    void schedule(qint64 sto, const QDateTime &requested);
    // Drops the steps still waiting for the fax (aborted, or to be scheduled anew). A step already
    // being written finds the row no longer in the state it expects and leaves it alone.
    void forget(qint64 sto);
    // The faxes that have a step waiting or being written.
    QSet<qint64> pendingIds() const;

    // The faxes of the current section in state "Q" or "T"; the error in *error.
    QList<PendingFax> pendingFaxes(QString *error);
    void resume(const PendingFax &fax);

    // The rule of the simulated line: numbers whose digits end in "99" never answer.
    static bool failingNumber(const QString &number);

private:
    struct Step {
        qint64 sto;
        bool finish;             // false: Q -> T, true: T -> S/F
        bool deferred = false;   // its requested time is kept in the database, to be cleared
    };
    void addStep(qint64 dueMs, Step step);
    void arm();
    void runDueSteps();
    // The outcome of a batch, back on the event loop: the started faxes finish one delay later;
    // a batch that could not be written is tried again shortly.
    void onBatchWritten(const QList<Step> &steps, const QList<qint64> &started, bool written);
    // Writes the steps in one transaction (on a database worker); the faxes started in *started.
    static bool writeSteps(Database &db, const QList<Step> &steps, QList<qint64> *started);

    History &m_history;
    DatabaseWorkers &m_workers;
    int m_delay;
    std::multimap<qint64, Step> m_due;    // by due time, milliseconds since the epoch
    QSet<qint64> m_deferred;              // faxes with a requested time kept in the database
    QTimer *m_timer = nullptr;
    bool m_writing = false;               // a batch is on a worker
    QSet<qint64> m_inFlight;              // the faxes of that batch
};

} // namespace qdserver
