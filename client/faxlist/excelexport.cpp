/*
 * Exports the chosen rows of the fax list into a workbook on a worker thread. The constructor
 * sorts the row numbers and drops duplicates. start runs run on a new QThread; run calls
 * exportRows and stores the result under the mutex for ok and error. exportRows opens its own
 * database connection and reads one page of the list query, from the first chosen row to the last,
 * with only the sheet's columns. It writes each chosen row as it arrives and stores the count in
 * m_done for the window to poll. The destructor waits for the thread, so the thread never works on
 * a destroyed job.
 */
#include "excelexport.h"

#include "connection.h"
#include "fetchedcolumn.h"
#include "faxpagequery.h"
#include "sqlexec.h"
#include "tableregistry.h"
#include "xlsxfile.h"

#include <QHash>
#include <QStringList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>

namespace qdfaxlist {

ExcelExportJob::ExcelExportJob(const QString &source, const FaxListQuery &query, QList<int> rows,
                               const QList<SheetColumn> &columns, const QString &path)
    : m_source(source), m_query(query), m_rows(std::move(rows)), m_columns(columns), m_path(path)
{
    // Sorting makes the single forward pass possible: for example {7, 2, 7} becomes {2, 7}, and
    // total() then counts 2.
    std::sort(m_rows.begin(), m_rows.end());
    m_rows.erase(std::unique(m_rows.begin(), m_rows.end()), m_rows.end());
}

ExcelExportJob::~ExcelExportJob()
{
    if (m_thread)
        m_thread->wait();
}

void ExcelExportJob::start()
{
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

bool ExcelExportJob::wait(int ms)
{
    // True when start was never called, since there is nothing to wait for.
    return !m_thread || m_thread->wait(QDeadlineTimer(ms));
}

bool ExcelExportJob::ok() const
{
    QMutexLocker lock(&m_mutex);
    return m_ok;
}

QString ExcelExportJob::error() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

void ExcelExportJob::run()
{
    QString error;
    const bool ok = exportRows(&error);
    // ok and error are set together under the lock, so a reader never sees one without the other.
    QMutexLocker lock(&m_mutex);
    m_ok = ok;
    m_error = error;
}

bool ExcelExportJob::exportRows(QString *error)
{
    XlsxFile file;
    if (!file.open(m_path, m_columns)) {
        *error = file.error();
        return false;
    }
    // After sorting, a non-negative first row means every row is non-negative; otherwise, and when
    // there are no rows, the workbook gets only what open wrote.
    if (!m_rows.isEmpty() && m_rows.first() >= 0) {
        qddb::QDDatabase db;
        const QString name = QStringLiteral("%1Excel%2")
                                 .arg(QLatin1String(qddb::ListConnectionName))
                                 .arg(quintptr(this), 0, 16);
        if (!db.open(m_source, name, error))
            return false;
        QSqlQuery q(db.db);
        // One pass over the rows from the first chosen one to the last, keeping the chosen ones.
        const int first = m_rows.first();
        // Only the history's columns that the sheet shows: far less to fetch per row than the
        // whole row. The names come from the table registry, never from elsewhere.
        const qddb::TableDef *table = qddb::findTable(m_query.listTable);
        if (!table) {
            *error = QStringLiteral("tabella sconosciuta: ") + m_query.listTable;
            return false;
        }
        QStringList fields;
        for (const SheetColumn &column : std::as_const(m_columns)) {
            if (!table->hasColumn(column.field))
                continue;
            const QString qualified = table->name + QLatin1Char('.') + column.field;
            const QString item = table->isInteger(column.field)
                                     ? qualified
                                     : qddb::fetchedTextColumn(db.dialect, qualified, column.field);
            // Each select item is added once, even if two sheet columns name the same field.
            if (!fields.contains(item))
                fields.append(item);
        }
        const FaxListQuery query = withSelectList(m_query, fields.join(QLatin1Char(',')));
        // Example: rows {2, 5} read 4 rows starting at offset 2.
        const PageStatement statement = pageAtOffset(query, first, m_rows.last() - first + 1);
        if (!qddb::execBound(q, statement.sql, statement.values, error))
            return false;
        const QSqlRecord record = q.record();
        QHash<QString, int> at;
        for (int i = 0; i < record.count(); ++i)
            at.insert(record.fieldName(i).toLower(), i);
        int position = first;
        int next = 0;
        while (next < m_rows.size() && q.next()) {
            // position counts the rows read. With rows {2, 5}, offsets 2, 3, 4 and 5 are read,
            // offsets 2 and 5 are written, and the loop stops once next reaches 2, without reading
            // further.
            if (position++ != m_rows.at(next))
                continue;
            const SheetRow row = excelRow(m_columns, [&](const QString &field) {
                const int i = at.value(field, -1);
                return i >= 0 ? q.value(i) : QVariant();
            });
            if (!file.addRow(row)) {
                *error = file.error();
                return false;
            }
            // Stored after each row so that done(), called on the window's thread, sees the
            // progress.
            m_done.store(++next);
        }
        // Tells a failed read apart from the query's rows simply running out.
        if (q.lastError().isValid()) {
            *error = qddb::errorText(q);
            return false;
        }
    }
    if (!file.close()) {
        *error = file.error();
        return false;
    }
    return true;
}

} // namespace qdfaxlist
