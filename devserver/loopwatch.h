// Watches how long one piece of work holds the server's event loop: longer than a few
// milliseconds keeps every other client waiting, so it is logged (at most once a second).
#pragma once

#include <QElapsedTimer>

namespace qdserver {

class LoopWatch {
public:
    explicit LoopWatch(const char *what) : m_what(what) { m_timer.start(); }
    ~LoopWatch();
    LoopWatch(const LoopWatch &) = delete;
    LoopWatch &operator=(const LoopWatch &) = delete;

    static constexpr int SlowMs = 5;

private:
    const char *m_what;
    QElapsedTimer m_timer;
};

} // namespace qdserver
