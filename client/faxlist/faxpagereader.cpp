/*
 * Runs the model's background reads on a worker object moved to a thread of its own, using a
 * connection opened from the list's source on that thread. count() and readPage() only queue work.
 * Each result carries the generation it was requested with and returns to the receiver's thread
 * through a queued call to the stored callback. Page requests share one waiting slot under the
 * mutex, so a newer request replaces one not yet started and only the latest is read.
 */
#include "faxpagereader.h"

#include "connection.h"

#include <QDebug>

namespace qdfaxlist {

FaxPageReader::FaxPageReader(const QString &source, QObject *receiver,
                             std::function<void(const CountResult &)> onCount,
                             std::function<void(const PageResult &)> onPage)
    : m_source(source), m_receiver(receiver), m_onCount(std::move(onCount)), m_onPage(std::move(onPage))
{
    m_thread.setObjectName(QStringLiteral("fax list reader"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // Connect at once, so the first far page does not wait for the connection.
    QMetaObject::invokeMethod(m_worker, [this] { ensureOpen(nullptr); }, Qt::QueuedConnection);
}

FaxPageReader::~FaxPageReader()
{
    {
        QMutexLocker locker(&m_lock);
        // Dropping the waiting request first means any wake-ups still queued find nothing to read.
        m_waiting.reset();
    }
    // The connection closes on the thread that used it, after the read under way.
    QMetaObject::invokeMethod(m_worker, [this] { m_db.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    // The worker is deleted only after its thread has stopped.
    delete m_worker;
}

bool FaxPageReader::ensureOpen(QString *error)
{
    if (m_db && m_db->isOpen())
        return true;
    m_db = std::make_unique<qddb::QDDatabase>();
    // Each reader gets its own connection name, built from the reader's address.
    const QString name = QStringLiteral("%1Reader%2")
                             .arg(QLatin1String(qddb::ListConnectionName))
                             .arg(quintptr(this), 0, 16);
    QString failure;
    if (!m_db->open(m_source, name, &failure)) {
        qWarning().noquote() << "fax list: the background connection could not be opened:" << failure;
        if (error)
            *error = failure;
        // A failed open leaves no connection, so the next read tries to open it again.
        m_db.reset();
        return false;
    }
    return true;
}

void FaxPageReader::count(quint64 generation, const FaxListQuery &query)
{
    QMetaObject::invokeMethod(m_worker, [this, generation, query] { runCount(generation, query); },
                              Qt::QueuedConnection);
}

void FaxPageReader::runCount(quint64 generation, const FaxListQuery &query)
{
    CountResult result;
    result.generation = generation;
    ReadTally tally;
    if (ensureOpen(&result.error)) {
        result.ok = readListCount(m_db->db, query, &result.count, &result.error, &tally);
        if (result.ok)
            result.keyPaging = readKeysComplete(m_db->db, query, &tally);
    }
    result.queries = tally.queries;
    // The callback and the result are captured by value rather than through the reader, and they
    // run on the receiver's thread.
    QMetaObject::invokeMethod(m_receiver, [onCount = m_onCount, result] { onCount(result); }, Qt::QueuedConnection);
}

void FaxPageReader::readPage(quint64 generation, int index, const FaxListQuery &query, const PagePlace &place)
{
    {
        QMutexLocker locker(&m_lock);
        m_waiting = PageRequest{generation, index, query, place};
    }
    QMetaObject::invokeMethod(m_worker, [this] { runNextPage(); }, Qt::QueuedConnection);
}

void FaxPageReader::runNextPage()
{
    std::optional<PageRequest> request;
    {
        QMutexLocker locker(&m_lock);
        request.swap(m_waiting);
        if (!request)
            return;   // taken by an earlier wake-up
    }
    PageResult result;
    result.generation = request->generation;
    result.index = request->index;
    ReadTally tally;
    if (ensureOpen(&result.error))
        result.ok = readPageAt(m_db->db, request->query, request->place, &result.page, &result.error, &tally);
    result.queries = tally.queries;
    QMetaObject::invokeMethod(m_receiver, [onPage = m_onPage, result] { onPage(result); }, Qt::QueuedConnection);
}

} // namespace qdfaxlist
