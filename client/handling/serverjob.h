// Following a long job of the server (recomputing checksums or storage paths, exports and
// imports): the job's command is answered by one line with the number of steps; then the server
// sends one reply per step, each announcing another, and the job ends with the first reply that
// announces none.
#pragma once

#include <functional>
#include <optional>

class TQDMXConn;

namespace qdhandling {

// The number of steps in the reply to the job's command: a successful reply of exactly one line
// that is a whole number (0 or more). None for anything else (a refusal, an error text).
std::optional<int> JobStepCount(const TQDMXConn &conn);

// Reads the job's replies, after the count's, for as long as the last one announces another.
// advance() runs for each reply read that announces another, except the first; idle() runs
// before each read, so a window repaints.
// False when the job was not followed to its end: a reply failed or the connection was lost
// (its lines are in the connection's ReplyLines).
bool FollowJob(TQDMXConn &conn, const std::function<void()> &advance, const std::function<void()> &idle);

} // namespace qdhandling
