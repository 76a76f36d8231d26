// A reading of the database that runs on a thread of its own, on a connection of its own to the
// same source, while the window that asked for it goes on painting and taking input. The outcome
// comes back on the receiver's thread; it is dropped when the receiver is gone by then.
#pragma once

#include "connection.h"

#include <QObject>
#include <QString>

#include <functional>

namespace qddb {

// Opens `source` on a new thread, runs `read` there (true, or false with *error set), closes the
// connection and calls `done` on `receiver`'s thread with the outcome; a connection that cannot
// be opened is a failure with its text. Whatever `read` fills is the caller's to hand over: it is
// complete when `done` runs.
void ReadInBackground(const QString &source, QObject *receiver,
                      std::function<bool(const QDDatabase &db, QString *error)> read,
                      std::function<void(bool ok, const QString &error)> done);

} // namespace qddb
