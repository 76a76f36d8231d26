// An XlsxFile written on a thread of its own: the caller hands over rows as it reads them and
// goes on reading while they are written; finish() waits for the file, letting the caller's
// window repaint meanwhile. The slow parts (cell formatting, the compression at the end) never
// run on the caller's thread.
#pragma once

#include "xlsxfile.h"

#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <functional>
#include <memory>

class QThread;

namespace qdfaxlist {

class XlsxWriterThread
{
public:
    XlsxWriterThread();
    ~XlsxWriterThread();
    XlsxWriterThread(const XlsxWriterThread &) = delete;
    XlsxWriterThread &operator=(const XlsxWriterThread &) = delete;

    // Opens the file (on the calling thread) and starts the writing thread.
    bool start(const QString &path, const QList<SheetColumn> &columns);
    // Rows to write, in order.
    void add(QList<SheetRow> rows);
    // Closes the file and waits for it, calling `whileWaiting` every few milliseconds (to let the
    // window repaint). False with error() when anything failed; then no file is left.
    bool finish(const std::function<void()> &whileWaiting = {});

    QString error() const;

private:
    void work();

    XlsxFile m_file;
    std::unique_ptr<QThread> m_thread;
    mutable QMutex m_mutex;
    QWaitCondition m_ready;
    QList<QList<SheetRow>> m_queue;
    bool m_closing = false;
    bool m_ok = true;
};

} // namespace qdfaxlist
