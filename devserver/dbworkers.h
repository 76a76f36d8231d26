// The database work of the server, off its event loop: a few threads, each with a connection of
// its own (a connection belongs to the thread that opened it), taking work from one queue in the
// order it was posted. Whoever needs an answer on the event loop posts it back from the work.
#pragma once

#include "serverdb.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qdserver {

class DatabaseWorkers {
public:
    DatabaseWorkers() = default;
    ~DatabaseWorkers();
    DatabaseWorkers(const DatabaseWorkers &) = delete;
    DatabaseWorkers &operator=(const DatabaseWorkers &) = delete;

    // Starts count threads, each opening its connection to target; false with *error (and no
    // thread left running) when a connection cannot be opened.
    bool start(const qdschema::Target &target, int count, QString *error);
    // Lets the work already posted finish, then closes the connections.
    void stop();

    void post(std::function<void(Database &)> work);

private:
    void run(Database &db);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void(Database &)>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace qdserver
