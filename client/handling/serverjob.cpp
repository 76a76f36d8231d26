/*
 * Reads the replies of a long server job. JobStepCount checks the first reply for a bare step
 * count. FollowJob then keeps reading while each reply says another follows, with callbacks so the
 * caller can advance its progress and repaint.
 */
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
    // toInt accepts a leading '+', so that case is refused here to allow only plain digits.
    if (!ok || steps < 0 || line.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return steps;
}

bool FollowJob(TQDMXConn &conn, const std::function<void()> &advance, const std::function<void()> &idle)
{
    // The count's reply announces the first step; each step's reply the next one.
    bool first = true;
    bool ok = conn.ReplyOk();
    while (conn.ReplyContinues()) {
        if (idle)
            idle();
        ok = conn.ReadReply();
        if (!conn.ReplyFromServer())
            return false;
        if (ok && conn.ReplyContinues()) {
            if (!first && advance)
                advance();
            first = false;
        }
    }
    return ok;
}

} // namespace qdhandling
