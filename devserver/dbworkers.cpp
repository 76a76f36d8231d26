/*
 * Runs database work on threads that each open and keep their own connection, all taking jobs from
 * one queue guarded by one mutex. start brings the threads up one at a time and waits for each to
 * report its open. stop raises the flag, wakes every thread and joins them.
 */
#include "dbworkers.h"

#include <future>

namespace qdserver {

DatabaseWorkers::~DatabaseWorkers()
{
    stop();
}

bool DatabaseWorkers::start(const qdschema::Target &target, int count, QString *error)
{
    stop();
    m_stopping = false;
    for (int i = 0; i < count; ++i) {
        std::promise<QString> opened;
        std::future<QString> result = opened.get_future();
        m_threads.emplace_back([this, target, opened = std::move(opened)]() mutable {
            Database db;
            QString why;
            const bool ok = db.open(target, false, &why);
            opened.set_value(ok ? QString() : why.isEmpty() ? QStringLiteral("cannot open the database") : why);
            if (ok)
                run(db);
        });
        // Blocks until this thread has tried its open, so threads come up one after another and a
        // failure ends the loop before any further thread exists.
        const QString why = result.get();
        if (!why.isEmpty()) {
            m_threads.back().join();
            m_threads.pop_back();
            stop();
            *error = why;
            return false;
        }
    }
    return true;
}

void DatabaseWorkers::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
    m_threads.clear();
}

void DatabaseWorkers::post(std::function<void(Database &)> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(work));
    }
    m_wake.notify_one();
}

void DatabaseWorkers::run(Database &db)
{
    for (;;) {
        std::function<void(Database &)> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // A thread keeps taking jobs while work is queued, even once stopping; it returns only
            // when the flag is up and the queue is empty.
            if (m_queue.empty())
                return;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work(db);
    }
}

} // namespace qdserver
