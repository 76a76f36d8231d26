// The simulated transmission line. A submitted fax or SMS waits in state "Q"; one delay later it
// is being transmitted ("T"), and one more delay later it is sent ("S") or, when the number's
// digits end in "99", failed ("F", with the reason in qdqstat). A requested sending time in the
// future is waited for before the first step, however far ahead it is, and is kept in the
// database so that a restarted server still keeps it. Every step moves the change counter.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>

#include <map>

class QTimer;

namespace qdserver {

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
    LineSimulator(History &history, int stepDelayMs);

    void schedule(qint64 sto, const QDateTime &requested);

    // The faxes of the current section in state "Q" or "T"; the error in *error.
    QList<PendingFax> pendingFaxes(QString *error);
    void resume(const PendingFax &fax);

    // The rule of the simulated line: numbers whose digits end in "99" never answer.
    static bool failingNumber(const QString &number);

private:
    struct Step {
        qint64 sto;
        bool finish;     // false: Q -> T, true: T -> S/F
    };
    void addStep(qint64 dueMs, Step step);
    void arm();
    void runDueSteps();
    // One step inside the caller's transaction; false when the row was not in the state for it.
    bool startTransmission(qint64 sto);
    bool finishTransmission(qint64 sto);

    History &m_history;
    int m_delay;
    std::multimap<qint64, Step> m_due;    // by due time, milliseconds since the epoch
    QSet<qint64> m_deferred;              // faxes with a requested time kept in the database
    QTimer *m_timer = nullptr;
};

} // namespace qdserver
