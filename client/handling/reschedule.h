// The command sequence that sends a stored fax again or changes when and how urgently a queued
// one goes out: "datetime" R (the requested sending time), "datetime" W (the time of the request,
// or empty when only the schedule changes), "priority", then "sfresend". Only the reply of the
// last command is the outcome; its lines stay in the connection's ReplyLines.
#pragma once

#include <QDateTime>

#include <optional>

class TQDMXConn;

namespace qdhandling {

struct Schedule;

// requestTime: the moment of the request for a resend, none for a change of priority.
bool SendReschedule(TQDMXConn &conn, qint64 faxId, const Schedule &schedule,
                    const std::optional<QDateTime> &requestTime);

} // namespace qdhandling
