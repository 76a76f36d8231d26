// The simulated transmission line. A submitted fax or SMS waits in state "Q"; one delay later it
// is being transmitted ("T"), and one more delay later it is sent ("S") or, when the number's
// digits end in "99", failed ("F", with the reason in qdqstat). A requested sending time in the
// future is waited for before the first step. Every step moves the change counter.
#pragma once

#include <QDateTime>
#include <QObject>

namespace qdserver {

class History;

class LineSimulator : public QObject {
    Q_OBJECT
public:
    LineSimulator(History &history, int stepDelayMs);

    void schedule(qint64 sto, const QDateTime &requested);

    // The rule of the simulated line: numbers whose digits end in "99" never answer.
    static bool failingNumber(const QString &number);

private:
    void startTransmission(qint64 sto);
    void finishTransmission(qint64 sto);

    History &m_history;
    int m_delay;
};

} // namespace qdserver
