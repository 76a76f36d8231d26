// The fax list's background reader: a thread with a connection of its own to the list's
// database, where the count of a new list and the pages far from those in hand are read, so the
// window goes on painting and taking input while the database works. Requests carry the
// generation of the list they belong to; the model drops answers for a list it no longer shows.
//
// At most one page is read at a time and at most one waits: a newer far request replaces the
// waiting one, so scrolling far and fast reads only where the scrolling stops.
#pragma once

#include "faxpagereading.h"

#include <QMutex>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace qddb {
class QDDatabase;
}

namespace qdfaxlist {

class FaxPageReader : public QObject
{
    Q_OBJECT

public:
    struct CountResult {
        quint64 generation = 0;
        bool ok = false;
        int count = 0;
        bool keyPaging = false;
        QString error;
        int queries = 0;
    };
    struct PageResult {
        quint64 generation = 0;
        int index = 0;
        bool ok = false;
        FaxPage page;
        QString error;
        int queries = 0;
    };

    // `source` is the -b value of the list's connection; answers are delivered on `receiver`'s
    // thread through `onCount` and `onPage`, and dropped once `receiver` is gone.
    FaxPageReader(const QString &source, QObject *receiver, std::function<void(const CountResult &)> onCount,
                  std::function<void(const PageResult &)> onPage);
    ~FaxPageReader() override;

    void count(quint64 generation, const FaxListQuery &query);
    // Reads the page `index` at `place`, replacing a page request still waiting.
    void readPage(quint64 generation, int index, const FaxListQuery &query, const PagePlace &place);

private:
    struct PageRequest {
        quint64 generation;
        int index;
        FaxListQuery query;
        PagePlace place;
    };
    // On the reader's thread.
    bool ensureOpen(QString *error);
    void runCount(quint64 generation, const FaxListQuery &query);
    void runNextPage();

    QThread m_thread;
    QObject *m_worker = nullptr;       // lives on m_thread; runs the reads
    QString m_source;
    std::unique_ptr<qddb::QDDatabase> m_db;   // opened, used and closed on m_thread only
    QObject *m_receiver;
    std::function<void(const CountResult &)> m_onCount;
    std::function<void(const PageResult &)> m_onPage;

    mutable QMutex m_lock;
    std::optional<PageRequest> m_waiting;
};

} // namespace qdfaxlist
