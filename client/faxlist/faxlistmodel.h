// The fax list's rows: a table model over the list query on the list's own connection that never
// loads the whole list. The row count comes from the count query; rows are read in pages when
// the view asks for them, each page through a forward-only query with a limit, and only the
// most recently used pages stay in memory. Scrolling on from a page continues after the key of
// its last row (date, time, id in the list's order) instead of counting rows from the top.
//
// Opening a list reads its first page at once and leaves the count for later (with background
// reading: until the view has painted), so the first screen shows without waiting for the count; until the count arrives the model reports the rows
// of the first page. A page next to one in memory is read at once (from its neighbour's key,
// which costs the same anywhere in the list).
//
// With background reading on (the window turns it on), the count and every page with no
// neighbour in memory are read on a connection of the model's own in a thread of its own: the
// view asks for the rows on screen, the rows of a page not read yet show as loading (LoadingRole)
// until it arrives, and a row to restore that lies past the first page is landed on when the
// count arrives (rowRestored). While the view's scroll bar is dragged nothing is read for the view,
// so a drag reads only where it stops. Without background reading every read happens when asked
// and a row to restore is counted at once. value(), idAt() and the other calls for the window's
// actions always read what they need at once.
//
// Columns: the eight fixed columns of the grid (see faxlistcolumns.h), then the optional columns
// in the order given. Every column of the history row and the owner's department "qdgroup" can
// be read by name with value().
//
// Failures are reported with the list's messages ("Errore Lista Fax", "Errore nel conteggio
// n.fax") through databaseError(), always delivered through the event loop so that no message
// box opens while the view paints; lastError() holds the last one.
#pragma once

#include "faxpagecache.h"
#include "faxpagequery.h"
#include "faxpagereading.h"
#include "faxquery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace qddb {
class QDDatabase;
}

namespace qdfaxlist {

class FaxPageReader;

inline constexpr char ListErrorMessage[] = "Errore Lista Fax";
inline constexpr char CountErrorMessage[] = "Errore nel conteggio n.fax";

class FaxListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int DefaultPageSize = 128;
    static constexpr int DefaultCachedPages = 16;
    // A count waiting for the first paint of a view that does not paint starts after this.
    static constexpr int CountAfterPaintFallbackMs = 300;

    // `db` is the list's connection; it must outlive the model (or clear() must be called
    // before it closes).
    explicit FaxListModel(qddb::QDDatabase &db, QObject *parent = nullptr);
    ~FaxListModel() override;

    // Reads counts and far pages in the background from now on, on a connection of its own opened
    // from the list connection's source.
    void startBackgroundReading();
    bool readsInBackground() const { return m_reader != nullptr; }
    // The view's scroll bar is being dragged: the view's pages wait until it is let go.
    void setScrollDragging(bool dragging);
    // The row's page is being read in the background.
    bool isLoading(int row) const;
    // The view painted: a count waiting for the first screen starts now.
    void viewPainted();

    // Opens the list of `query`. `restoreRow` is a row number counted from 1 (0: none): after
    // opening, restoredRow() is the row the cursor lands on, min(count, restoreRow), so the same
    // row number stays current. On failure reports "Errore Lista Fax", returns false and keeps
    // the list as it was.
    bool setQuery(const FaxListQuery &query, int restoreRow = 0);
    // Runs the same query again (the list changed on the server).
    bool refresh(int restoreRow);
    // No list: no rows, no query.
    void clear();
    const FaxListQuery &query() const { return m_query; }
    bool hasQuery() const { return m_query.isValid(); }

    // The number of rows of the list, from the count query (run now when it is still pending);
    // 0 after a failed count, when the list keeps the rows of its first page.
    int count();
    bool isCountKnown() const { return m_countState != CountState::Pending; }
    // The row (from 0) the cursor lands on after the last setQuery()/refresh(); -1 for none.
    // Reading in the background, a row past the first page is known when the count arrives
    // (rowRestored); until then it is the first row.
    int restoredRow() const { return m_restoredRow; }

    // A value of the row by column name ("qdsto", "qddate", ..., "qdgroup"); invalid for an
    // unknown name or a row that could not be read.
    QVariant value(int row, const QString &field) const;
    // The fax id of a row (0 when it could not be read), and of several rows.
    qlonglong idAt(int row) const;
    QList<qlonglong> idsAt(const QList<int> &rows) const;
    // The fax ids of every row of the list in list order, read in one pass (for actions on the
    // whole list). Empty and *error set on failure.
    QList<qlonglong> allIds(QString *error = nullptr) const;
    // The names of the columns of the list query.
    QStringList fieldNames() const { return m_fields; }

    // The optional columns (kinds of the optional column table), after the fixed ones.
    QList<int> extraColumns() const { return m_extraKinds; }
    void setExtraColumns(const QList<int> &kinds);
    // Appends an optional column; false for an unknown kind.
    bool addExtraColumn(int kind);
    // Removes the optional column at `position` among the optional columns.
    void removeExtraColumnAt(int position);
    // The table field a grid column shows; empty for the kind picture column.
    QString columnField(int column) const;

    int pageSize() const { return m_pageSize; }
    // Rows per page and pages kept in memory; takes effect at the next setQuery().
    void setPageSize(int rows);
    void setCachedPages(int pages);
    int cachedPageCount() const { return m_cache.size(); }
    // Queries run since the model was made (page reads and counts), and the statement of the
    // last page read: for tests, benchmarks and the administrator's diagnosis.
    int queryCount() const { return m_queries; }
    QString lastPageStatement() const { return m_lastPageStatement; }

    QString lastError() const { return m_lastError; }
    QString lastErrorDetail() const { return m_lastErrorDetail; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The count query ran: the number of rows (0 when it failed).
    void countChanged(int count);
    // The count read in the background gave the row to restore (see restoredRow()).
    void rowRestored(int row);
    // A database failure: the message to show ("Errore Lista Fax", "Errore nel conteggio
    // n.fax") and the driver's text for the administrator.
    void databaseError(const QString &message, const QString &detail);

private:
    enum class CountState { Pending, Known, Failed };

    bool readPage(const PageStatement &statement, FaxPage *page, QStringList *fields,
                  QString *error) const;
    bool readCount(const FaxListQuery &query, int *count, QString *error) const;
    bool keysAreComplete(const FaxListQuery &query) const;
    void tally(int queries, const QString &statement) const;
    // The page `index`; read at once when it is next to a page in memory or `now` is set, else
    // asked of the background reader (nullptr until it arrives).
    const FaxPage *page(int index, bool now) const;
    PagePlace placeOf(int index) const;
    const QList<QVariant> *rowValues(int row, bool now = true) const;
    void startCount();
    void runPendingCount();
    void countRead(bool ok, int count, bool keyPaging, const QString &error);
    void pageRead(int pageIndex, bool ok, FaxPage page, const QString &error);
    void applyCount(int count);
    void report(const QString &message, const QString &detail) const;

    qddb::QDDatabase &m_db;
    FaxListQuery m_query;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QList<int> m_extraKinds;
    int m_pageSize = DefaultPageSize;
    int m_queryPageSize = DefaultPageSize;   // the page size of the open list
    int m_rows = 0;                          // rows reported to the view
    int m_count = 0;
    CountState m_countState = CountState::Known;
    // Pages continue from a neighbour's key only when no row has a NULL in a key column: a
    // comparison with NULL is never true, so such rows would be skipped. Learnt with the count.
    bool m_keyPaging = false;
    int m_restoredRow = -1;
    int m_restoreWhenCounted = 0;           // row number to land on when the count arrives
    QTimer m_countTimer;
    std::unique_ptr<FaxPageReader> m_reader;
    quint64 m_generation = 0;               // the open list, for the answers of the reader
    mutable int m_requestedPage = -1;       // the last page asked of the reader, not arrived yet
    bool m_dragging = false;
    mutable FaxPageCache m_cache;
    mutable int m_queries = 0;
    mutable QString m_lastPageStatement;
    mutable QString m_lastError;
    mutable QString m_lastErrorDetail;
};

} // namespace qdfaxlist
