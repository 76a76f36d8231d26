#include "loopwatch.h"

#include <QtGlobal>

namespace qdserver {

LoopWatch::~LoopWatch()
{
    const qint64 ms = m_timer.elapsed();
    if (ms <= SlowMs)
        return;
    // Per thread: every server has the event loop of its own thread.
    static thread_local QElapsedTimer lastLog;
    static thread_local int skipped = 0;
    if (lastLog.isValid() && lastLog.elapsed() < 1000) {
        ++skipped;
        return;
    }
    lastLog.start();
    qWarning("event loop held %lld ms by %s (%d more slow turns not shown)", ms, m_what, skipped);
    skipped = 0;
}

} // namespace qdserver
