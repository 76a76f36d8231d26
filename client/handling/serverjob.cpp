#include "serverjob.h"

#include "qdmxconn.h"

namespace qdhandling {

std::optional<int> JobStepCount(const TQDMXConn &conn)
{
    if (!conn.ReplyOk() || conn.ReplyCount() != 1)
        return std::nullopt;
    const QString line = conn.ReplyLines().constFirst().trimmed();
    bool ok = false;
    const int steps = line.toInt(&ok);
    if (!ok || steps < 0 || line.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return steps;
}

bool FollowJob(TQDMXConn &conn, const std::function<void()> &advance, const std::function<void()> &idle)
{
    bool first = true;
    for (;;) {
        if (idle)
            idle();
        const bool ok = conn.ReadReply();
        if (!conn.ReplyFromServer())
            return false;
        if (!conn.ReplyContinues())
            return ok;
        if (ok && !first && advance)
            advance();
        first = false;
    }
}

} // namespace qdhandling
