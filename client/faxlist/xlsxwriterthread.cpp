/*
 * Feeds rows to an XlsxFile from a worker thread through a queue guarded by m_mutex. start() opens
 * the file and launches work(), add() queues batches, and finish() sets m_closing and waits while
 * calling back. The worker drains the queue before it closes the file, and stores the result in
 * m_ok.
 */
#include "xlsxwriterthread.h"

#include <QThread>

namespace qdfaxlist {

namespace {
constexpr unsigned long WaitSliceMs = 20;
}

XlsxWriterThread::XlsxWriterThread() = default;

XlsxWriterThread::~XlsxWriterThread()
{
    // Without finish(), rows not yet taken are dropped, and the worker closes the file with the
    // rows it already wrote.
    if (m_thread) {
        {
            QMutexLocker lock(&m_mutex);
            m_closing = true;
            m_queue.clear();
        }
        m_ready.wakeAll();
        m_thread->wait();
    }
}

bool XlsxWriterThread::start(const QString &path, const QList<SheetColumn> &columns)
{
    if (!m_file.open(path, columns)) {
        m_ok = false;
        return false;
    }
    m_thread.reset(QThread::create([this] { work(); }));
    m_thread->start();
    return true;
}

void XlsxWriterThread::add(QList<SheetRow> rows)
{
    {
        QMutexLocker lock(&m_mutex);
        m_queue.append(std::move(rows));
    }
    m_ready.wakeOne();
}

void XlsxWriterThread::work()
{
    bool ok = true;
    for (;;) {
        QList<SheetRow> rows;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.isEmpty() && !m_closing)
                m_ready.wait(&m_mutex);
            if (m_queue.isEmpty())
                break;   // closing and nothing left
            rows = m_queue.takeFirst();
        }
        for (const SheetRow &row : std::as_const(rows)) {
            // After the first failure, batches are still taken off the queue but not written, and
            // close() then removes the file.
            if (ok && !m_file.addRow(row))
                ok = false;
        }
    }
    ok = m_file.close() && ok;
    QMutexLocker lock(&m_mutex);
    m_ok = ok;
}

bool XlsxWriterThread::finish(const std::function<void()> &whileWaiting)
{
    // There is no thread when start() failed or finish() already ran.
    if (!m_thread)
        return false;
    {
        QMutexLocker lock(&m_mutex);
        m_closing = true;
    }
    m_ready.wakeAll();
    while (!m_thread->wait(WaitSliceMs)) {
        if (whileWaiting)
            whileWaiting();
    }
    m_thread.reset();
    QMutexLocker lock(&m_mutex);
    return m_ok;
}

QString XlsxWriterThread::error() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.error();
}

} // namespace qdfaxlist
