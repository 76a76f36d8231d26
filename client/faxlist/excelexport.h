// "Esporta MS-Excel" as a job on a thread of its own: it reads the chosen rows of the list on a
// connection of its own (one forward pass from the first chosen row to the last) and writes them
// into the workbook as they come, so the window only waits, repainting, however many rows there
// are.
#pragma once

#include "excelsheet.h"
#include "faxquery.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace qdfaxlist {

class ExcelExportJob
{
public:
    // `source` is the -b value of the list's connection; `rows` the chosen rows of `query` (from
    // 0, in any order); the workbook goes to `path`.
    ExcelExportJob(const QString &source, const FaxListQuery &query, QList<int> rows,
                   const QList<SheetColumn> &columns, const QString &path);
    ~ExcelExportJob();
    ExcelExportJob(const ExcelExportJob &) = delete;
    ExcelExportJob &operator=(const ExcelExportJob &) = delete;

    void start();
    // Waits up to `ms` for the end; true once it ended.
    bool wait(int ms);
    // Rows written so far.
    int done() const { return m_done.load(); }
    int total() const { return int(m_rows.size()); }
    // After the end: whether the whole workbook was written; else why not (no file is left).
    bool ok() const;
    QString error() const;

private:
    void run();
    bool exportRows(QString *error);

    QString m_source;
    FaxListQuery m_query;
    QList<int> m_rows;
    QList<SheetColumn> m_columns;
    QString m_path;
    std::unique_ptr<QThread> m_thread;
    std::atomic<int> m_done{0};
    mutable QMutex m_mutex;
    bool m_ok = false;
    QString m_error;
};

} // namespace qdfaxlist
