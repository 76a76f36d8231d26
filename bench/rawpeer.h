// Baselines for the protocol benchmark: the same bytes moved over loopback with plain blocking
// sockets and large buffers, against a peer thread that does nothing but copy or echo.
#pragma once

#include <QtGlobal>

namespace qdbench {

// Sends `bytes` bytes to a sink thread and waits for its one-byte acknowledgement; seconds taken.
double RawUpload(qint64 bytes);
// Receives `bytes` bytes from a source thread; seconds taken.
double RawDownload(qint64 bytes);
// `count` exchanges of one 128-byte block each way with an echo thread; seconds taken.
double RawPingPong(int count);

} // namespace qdbench
