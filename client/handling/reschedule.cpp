/*
 * Sends the reschedule sequence for one fax: the chosen date and time as R, the request moment or
 * two empty fields as W, then the priority and the resend. Only the resend's result is returned.
 */
#include "reschedule.h"

#include "qdmxconn.h"
#include "tfmmodpri.h"

namespace qdhandling {

bool SendReschedule(TQDMXConn &conn, qint64 faxId, const Schedule &schedule,
                    const std::optional<QDateTime> &requestTime)
{
    conn.SendDateTime(QStringLiteral("R"), TQDMXConn::WireDate(schedule.date), TQDMXConn::WireTime(schedule.time), 0);
    conn.SendDateTime(QStringLiteral("W"), requestTime ? TQDMXConn::WireDate(requestTime->date()) : QString(),
                      requestTime ? TQDMXConn::WireTime(requestTime->time()) : QString(), 0);
    conn.SetPriority(schedule.priority);
    return conn.Resend(faxId);
}

} // namespace qdhandling
