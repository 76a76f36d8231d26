/*
 * Presents the fax list as a Qt table model whose rows are read from the database one page at a
 * time, on demand. setQuery reads the first page at once; when that page is full, the row count
 * comes later, either here on a zero-delay timer or through the background FaxPageReader. Until
 * the count arrives the model shows one page's worth of rows, and applyCount then grows or shrinks
 * it. Every reset bumps m_generation, and background answers with another generation are dropped.
 * page() returns a cached page or reads one: by key next to a cached neighbour, from the nearer
 * end, or by handing it to the reader and returning null until pageRead stores it and signals
 * dataChanged.
 */
#include "faxlistmodel.h"

#include "connection.h"
#include "faxcelllook.h"
#include "faxcolumns.h"
#include "faxicons.h"
#include "faxlistcolumns.h"
#include "faxpagereader.h"
#include "faxpagereading.h"
#include "sqlexec.h"

#include <QColor>
#include <QFont>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>
#include <optional>

namespace qdfaxlist {

FaxListModel::FaxListModel(qddb::QDDatabase &db, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_cache(DefaultCachedPages)
{
    // The one timer serves both modes: with a reader it hands the count to the background, and
    // without one it counts here.
    m_countTimer.setSingleShot(true);
    connect(&m_countTimer, &QTimer::timeout, this, [this] {
        if (m_reader)
            m_reader->count(m_generation, m_query);
        else
            runPendingCount();
    });
}

FaxListModel::~FaxListModel() = default;

void FaxListModel::startBackgroundReading()
{
    // A second call does nothing, so there is only ever one reader.
    if (m_reader)
        return;
    m_reader = std::make_unique<FaxPageReader>(
        m_db.source, this,
        [this](const FaxPageReader::CountResult &r) {
            // A count for an older query or a cleared list carries a stale generation and is
            // ignored.
            if (r.generation != m_generation)
                return;
            tally(r.queries, QString());
            countRead(r.ok, r.count, r.keyPaging, r.error);
        },
        [this](const FaxPageReader::PageResult &r) {
            // Likewise a page read for an earlier generation is dropped before it can reach the
            // cache.
            if (r.generation != m_generation)
                return;
            tally(r.queries, QString());
            pageRead(r.index, r.ok, r.page, r.error);
        });
}

void FaxListModel::setScrollDragging(bool dragging)
{
    m_dragging = dragging;
}

void FaxListModel::setPageSize(int rows)
{
    // This is at least one row per page. It takes effect at the next setQuery, which copies it
    // into m_queryPageSize for all page arithmetic.
    m_pageSize = qMax(rows, 1);
}

void FaxListModel::setCachedPages(int pages)
{
    m_cache.setCapacity(pages);
}

void FaxListModel::report(const QString &message, const QString &detail) const
{
    m_lastError = message;
    m_lastErrorDetail = detail;
    // Through the event loop: the view may be painting when a page fails.
    auto *self = const_cast<FaxListModel *>(this);
    QMetaObject::invokeMethod(self, [self, message, detail] { emit self->databaseError(message, detail); },
                              Qt::QueuedConnection);
}

void FaxListModel::tally(int queries, const QString &statement) const
{
    m_queries += queries;
    // Only a non-empty statement replaces the stored one, so count and key checks leave the last
    // page statement as it was.
    if (!statement.isEmpty())
        m_lastPageStatement = statement;
}

bool FaxListModel::readPage(const PageStatement &statement, FaxPage *page, QStringList *fields,
                            QString *error) const
{
    ReadTally t;
    const bool ok = readPageRows(m_db.db, statement, page, fields, error, &t);
    tally(t.queries, t.lastStatement);
    return ok;
}

bool FaxListModel::readCount(const FaxListQuery &query, int *count, QString *error) const
{
    ReadTally t;
    const bool ok = readListCount(m_db.db, query, count, error, &t);
    tally(t.queries, QString());
    return ok;
}

bool FaxListModel::keysAreComplete(const FaxListQuery &query) const
{
    ReadTally t;
    const bool complete = readKeysComplete(m_db.db, query, &t);
    tally(t.queries, QString());
    return complete;
}

bool FaxListModel::setQuery(const FaxListQuery &query, int restoreRow)
{
    // An invalid query empties the model and reports nothing.
    if (!query.isValid()) {
        clear();
        return false;
    }
    const int pageSize = m_pageSize;
    FaxPage first;
    QStringList fields;
    QString error;
    // The first page is read before the reset, so if it fails the old list stays in the model
    // untouched.
    if (!readPage(pageAtOffset(query, 0, pageSize), &first, &fields, &error)) {
        report(QLatin1String(ListErrorMessage), error);
        return false;
    }

    // A short first page is the whole list. Otherwise count later; a row to restore that lies
    // past the first page needs the count: read now, or in the background when it is on.
    CountState state = CountState::Pending;
    int count = 0;
    bool keyPaging = false;
    int restoreWhenCounted = 0;
    // A short first page is the whole list. For example, with page size 50 and 12 rows read, the
    // count is 12 and no count query runs.
    if (first.rows.size() < pageSize) {
        state = CountState::Known;
        count = int(first.rows.size());
    } else if (restoreRow > first.rows.size() && m_reader) {
        restoreWhenCounted = restoreRow;
    } else if (restoreRow > 0 && !m_reader) {
        QString countError;
        if (readCount(query, &count, &countError)) {
            state = CountState::Known;
            keyPaging = keysAreComplete(query);
        } else {
            state = CountState::Failed;
            count = 0;
            report(QLatin1String(CountErrorMessage), countError);
        }
    }

    beginResetModel();
    m_countTimer.stop();
    // The new generation makes any count or page answer already under way stale.
    ++m_generation;
    m_requestedPage = -1;
    m_query = query;
    m_fields = fields;
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields.at(i), i);
    m_queryPageSize = pageSize;
    m_cache.clear();
    m_cache.insert(0, std::move(first));
    m_countState = state;
    m_count = count;
    m_keyPaging = keyPaging;
    // While the count is pending the view gets exactly one page of rows, for example 50, until
    // applyCount sets the real number.
    m_rows = state == CountState::Known ? count : pageSize;
    m_restoreWhenCounted = restoreWhenCounted;
    endResetModel();

    if (restoreRow > 0 && !restoreWhenCounted) {
        // restoreRow counts from 1 and m_restoredRow from 0. For example, restoreRow 120 with a
        // known count of 80 gives row 79, and with a pending count and 50 rows it gives min(50,
        // 120) - 1 = 49.
        const int target = qMin(state == CountState::Pending ? m_rows : m_count, restoreRow) - 1;
        m_restoredRow = m_rows == 0 ? -1 : qBound(0, target, m_rows - 1);
    } else {
        m_restoredRow = m_rows == 0 ? -1 : 0;
    }
    // A known or failed count is announced now. A pending one is started.
    if (m_countState == CountState::Pending)
        startCount();
    else
        emit countChanged(m_count);
    return true;
}

bool FaxListModel::refresh(int restoreRow)
{
    if (!m_query.isValid())
        return false;
    // This reopens the same query from its first page, dropping every cached page.
    return setQuery(m_query, restoreRow);
}

void FaxListModel::clear()
{
    beginResetModel();
    m_countTimer.stop();
    ++m_generation;
    m_requestedPage = -1;
    m_query = FaxListQuery();
    m_fields.clear();
    m_fieldIndex.clear();
    m_cache.clear();
    m_rows = 0;
    m_count = 0;
    // An empty list counts as known, so count() returns 0 without a query.
    m_countState = CountState::Known;
    m_keyPaging = false;
    m_restoredRow = -1;
    m_restoreWhenCounted = 0;
    endResetModel();
}

int FaxListModel::count()
{
    // This forces a pending count to run synchronously, even with a reader. The background answer
    // that arrives later finds the state settled and is dropped in countRead.
    if (m_countState == CountState::Pending)
        runPendingCount();
    return m_count;
}

// Without background reading the count runs on the next turn of the event loop. With it, the
// count starts once the view has painted the first screen (viewPainted), so counting never takes
// the machine from that first paint; a view that does not paint (a window in the tray) gets it
// after a moment all the same.
void FaxListModel::startCount()
{
    m_countTimer.start(m_reader ? CountAfterPaintFallbackMs : 0);
}

void FaxListModel::viewPainted()
{
    // Only a paint while the timer still runs starts the count, so later paints do nothing.
    if (m_reader && m_countState == CountState::Pending && m_countTimer.isActive()) {
        m_countTimer.stop();
        m_reader->count(m_generation, m_query);
    }
}

// The count read here and now (the background's answer, if any, is then dropped).
void FaxListModel::runPendingCount()
{
    m_countTimer.stop();
    if (m_countState != CountState::Pending)
        return;
    int n = 0;
    QString error;
    const bool ok = readCount(m_query, &n, &error);
    // Key completeness is asked only when the count succeeded.
    countRead(ok, n, ok && keysAreComplete(m_query), error);
}

void FaxListModel::countRead(bool ok, int count, bool keyPaging, const QString &error)
{
    // A second answer, such as one arriving after a synchronous count, finds the state settled and
    // is ignored.
    if (m_countState != CountState::Pending)
        return;
    // The restore target is taken and cleared first, so a failed count drops it.
    const int restore = m_restoreWhenCounted;
    m_restoreWhenCounted = 0;
    if (!ok) {
        m_countState = CountState::Failed;
        m_count = 0;
        report(QLatin1String(CountErrorMessage), error);
        emit countChanged(0);
        return;
    }
    m_countState = CountState::Known;
    m_keyPaging = keyPaging;
    applyCount(count);
    emit countChanged(count);
    if (restore > 0) {
        // For example, a restore of 300 with a count of 120 gives row 119.
        m_restoredRow = m_rows == 0 ? -1 : qBound(0, qMin(count, restore) - 1, m_rows - 1);
        emit rowRestored(m_restoredRow);
    }
}

// Makes the rows the view sees match a count that has just become known.
void FaxListModel::applyCount(int n)
{
    m_count = n;
    // Rows are inserted or removed instead of resetting the model. For example, 50 placeholder
    // rows and a count of 12 remove rows 12..49.
    if (n > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, n - 1);
        m_rows = n;
        endInsertRows();
    } else if (n < m_rows) {
        beginRemoveRows(QModelIndex(), n, m_rows - 1);
        m_rows = n;
        endRemoveRows();
    }
}

PagePlace FaxListModel::placeOf(int index) const
{
    PagePlace place;
    // The offset uses m_queryPageSize, the size the query was opened with, not any later
    // setPageSize.
    place.offset = index * m_queryPageSize;
    place.pageSize = m_queryPageSize;
    place.rows = m_rows;
    place.countKnown = m_countState == CountState::Known;
    place.keyPaging = m_keyPaging;
    return place;
}

// A page of the open list, read when it is not in memory. A page next to one in memory continues
// from that page's key; any other is read from the nearer end of the list (see readPageAt).
const FaxPage *FaxListModel::page(int index, bool now) const
{
    // A cached page is returned even when it failed, with no rows, so it is not read again while
    // it stays in the cache.
    if (const FaxPage *kept = m_cache.find(index))
        return kept;
    const int size = m_queryPageSize;
    const int offset = index * size;
    if (index < 0 || !m_query.isValid() || offset >= m_rows)
        return nullptr;
    // While the scroll bar is dragged the view only passes through: nothing is read, not even a
    // neighbour's page, until it is let go.
    if (!now && m_reader && m_dragging)
        return nullptr;

    // pageKeyValues gets a lookup from a column name to this row's value. A column missing from
    // the fields gives an invalid value.
    auto keyOf = [this](const QList<QVariant> &row) {
        return pageKeyValues(m_query, [this, &row](const QString &column) {
            const int at = m_fieldIndex.value(column, -1);
            return at >= 0 && at < row.size() ? row.at(at) : QVariant();
        });
    };

    // This is the number of rows the page should hold. For example, with 120 rows and size 50,
    // page 2 expects 20.
    const int expected = qMin(size, m_rows - offset);
    std::optional<PageStatement> byKey;
    const FaxPage *before = m_keyPaging ? m_cache.peek(index - 1) : nullptr;
    const FaxPage *after = m_keyPaging ? m_cache.peek(index + 1) : nullptr;
    // A page after a full, good page continues from that page's last key. Otherwise a page before
    // a good, non-empty page is read back from that page's first key. Neighbours count only when
    // key paging is on.
    if (before && !before->failed && before->rows.size() == size)
        byKey = pageAfter(m_query, keyOf(before->rows.last()), size);
    else if (after && !after->failed && !after->rows.isEmpty())
        byKey = pageBefore(m_query, keyOf(after->rows.first()), size);

    // With a reader and no neighbour key, the read goes to the background and the cell shows as
    // loading. m_requestedPage stops the same page from being asked for again while it is the last
    // one requested.
    if (!byKey && !now && m_reader) {
        if (m_requestedPage != index) {
            m_requestedPage = index;
            m_reader->readPage(m_generation, index, m_query, placeOf(index));
        }
        return nullptr;
    }

    FaxPage read;
    QString error;
    bool ok = byKey ? readPage(*byKey, &read, nullptr, &error) : false;
    // Far from any page in hand, or a page by key that came back short although the count
    // promised more rows (rows changed on the server meanwhile): from the nearer end instead.
    if (!byKey || (ok && read.rows.size() < expected)) {
        read.rows.clear();
        ReadTally t;
        ok = readPageAt(m_db.db, m_query, placeOf(index), &read, &error, &t);
        tally(t.queries, t.lastStatement);
    }
    // A failed read is cached as an empty page marked failed, so its rows show nothing, and the
    // error is reported for this read.
    if (!ok) {
        read.rows.clear();
        read.failed = true;
        report(QLatin1String(ListErrorMessage), error);
    }
    return m_cache.insert(index, std::move(read));
}

void FaxListModel::pageRead(int pageIndex, bool ok, FaxPage read, const QString &error)
{
    // Clearing the mark lets this page be requested again if it is dropped below.
    if (m_requestedPage == pageIndex)
        m_requestedPage = -1;
    const int offset = pageIndex * m_queryPageSize;
    // A page now past the end (the count shrank), or one already read in the foreground, is
    // dropped.
    if (offset >= m_rows || m_cache.peek(pageIndex))
        return;
    if (!ok) {
        read.rows.clear();
        read.failed = true;
        report(QLatin1String(ListErrorMessage), error);
    }
    m_cache.insert(pageIndex, std::move(read));
    // For example, page 2 of size 50 with 120 rows repaints rows 100..119 in every column.
    const int last = qMin(m_rows, offset + m_queryPageSize) - 1;
    emit dataChanged(index(offset, 0), index(last, columnCount() - 1));
}

bool FaxListModel::isLoading(int row) const
{
    // A row is loading only with a reader and while its page is absent. A failed page is cached,
    // so its rows are not loading.
    if (!m_reader || row < 0 || row >= m_rows)
        return false;
    const int index = row / m_queryPageSize;
    return !m_cache.peek(index);
}

const QList<QVariant> *FaxListModel::rowValues(int row, bool now) const
{
    if (row < 0 || row >= m_rows || !m_query.isValid())
        return nullptr;
    const FaxPage *p = page(row / m_queryPageSize, now);
    // For example, row 123 with size 50 is page 2, place 23. A short page gives null past its end.
    const int at = row % m_queryPageSize;
    if (!p || at >= p->rows.size())
        return nullptr;
    return &p->rows.at(at);
}

QVariant FaxListModel::value(int row, const QString &field) const
{
    // The name is lowercased before the lookup.
    const int at = m_fieldIndex.value(field.toLower(), -1);
    if (at < 0)
        return QVariant();
    const QList<QVariant> *values = rowValues(row);
    return values && at < values->size() ? values->at(at) : QVariant();
}

qlonglong FaxListModel::idAt(int row) const
{
    // This gives 0 when the row cannot be read or has no qdsto, since an invalid value converts to
    // 0.
    return value(row, QStringLiteral("qdsto")).toLongLong();
}

QList<qlonglong> FaxListModel::idsAt(const QList<int> &rows) const
{
    QList<qlonglong> ids;
    ids.reserve(rows.size());
    for (int row : rows)
        ids.append(idAt(row));
    return ids;
}

QList<qlonglong> FaxListModel::allIds(QString *error) const
{
    QList<qlonglong> ids;
    if (!m_query.isValid())
        return ids;
    // The same query is run with only the list table's qdsto selected, in the list's order from
    // the first row.
    const FaxListQuery idQuery = withSelectList(m_query, m_query.listTable + QLatin1String(".qdsto"));
    // The whole list in order: the page statement with no limit to speak of.
    PageStatement statement = pageAtOffset(idQuery, 0, std::numeric_limits<int>::max());
    // This is counted by hand, since the statement does not go through tally.
    ++m_queries;
    QSqlQuery q(m_db.db);
    if (!qddb::execBound(q, statement.sql, statement.values, error))
        return {};
    const int at = q.record().indexOf(QStringLiteral("qdsto"));
    // If the result has no qdsto column, nothing is read and the list comes back empty with no
    // error set.
    while (at >= 0 && q.next())
        ids.append(q.value(at).toLongLong());
    // An error during the walk discards the ids already read.
    if (q.lastError().isValid()) {
        if (error)
            *error = qddb::errorText(q);
        return {};
    }
    return ids;
}

QString FaxListModel::columnField(int column) const
{
    // Fixed columns take their field from the fixed table and optional ones from their kind's
    // table row. Any other column gives an empty text, which matches no field.
    if (column >= 0 && column < FixedColumnCount)
        return fixedColumns()[size_t(column)].field;
    const int position = column - FixedColumnCount;
    if (position < 0 || position >= m_extraKinds.size())
        return QString();
    return qdcore::FaxColumns()[size_t(m_extraKinds.at(position))].column;
}

void FaxListModel::setExtraColumns(const QList<int> &kinds)
{
    // The set is replaced in two steps: all old optional columns are removed, then the new ones
    // are inserted. Kinds out of range are dropped, and repeats are kept.
    if (!m_extraKinds.isEmpty()) {
        beginRemoveColumns(QModelIndex(), FixedColumnCount, FixedColumnCount + int(m_extraKinds.size()) - 1);
        m_extraKinds.clear();
        endRemoveColumns();
    }
    QList<int> valid;
    for (int kind : kinds) {
        if (kind >= 0 && kind < qdcore::FaxColumnCount)
            valid.append(kind);
    }
    if (!valid.isEmpty()) {
        beginInsertColumns(QModelIndex(), FixedColumnCount, FixedColumnCount + int(valid.size()) - 1);
        m_extraKinds = valid;
        endInsertColumns();
    }
}

bool FaxListModel::addExtraColumn(int kind)
{
    if (kind < 0 || kind >= qdcore::FaxColumnCount)
        return false;
    // The column is appended last, matching addExtraColumnLine. A kind already shown is not
    // checked for here.
    const int column = columnCount();
    beginInsertColumns(QModelIndex(), column, column);
    m_extraKinds.append(kind);
    endInsertColumns();
    return true;
}

void FaxListModel::removeExtraColumnAt(int position)
{
    if (position < 0 || position >= m_extraKinds.size())
        return;
    // position counts among the optional columns, like the positions removeExtraColumnLines
    // returns.
    const int column = FixedColumnCount + position;
    beginRemoveColumns(QModelIndex(), column, column);
    m_extraKinds.removeAt(position);
    endRemoveColumns();
}

int FaxListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FaxListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FixedColumnCount + int(m_extraKinds.size());
}

QVariant FaxListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    // What the view shows: a page far from those in hand is asked for, not waited for.
    const QList<QVariant> *values = rowValues(index.row(), false);
    auto field = [this, values](const char *name) {
        // Code fields are looked up by their exact lowercase names.
        const int at = m_fieldIndex.value(QLatin1String(name), -1);
        return values && at >= 0 && at < values->size() ? values->at(at) : QVariant();
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // Hidden code columns show their value like any other. The kind picture column has an
        // empty field name, which matches no field, so it shows nothing.
        const int at = m_fieldIndex.value(columnField(index.column()), -1);
        return values && at >= 0 && at < values->size() ? values->at(at) : QVariant();
    }
    case TypeRole: return field("qdtype").toString();
    case HandledRole: return field("qdhandled").toString();
    case StateRole: return field("qdstat").toString();
    case KindRole: return field("qdtysend").toString();
    case RemoteRole: return field("qdremote").toString();
    case VoiceRole: return field("qdvoicepath").toString();
    case IdRole: return field("qdsto").toLongLong();
    // A cell is loading only when its values are absent and its page is awaited from the
    // background.
    case LoadingRole: return !values && isLoading(index.row());
    case Qt::AccessibleTextRole:
        // A screen reader reads the loading state, and the kind pictures as words; other cells
        // read as shown.
        if (!values)
            return isLoading(index.row()) ? QString::fromUtf8(LoadingText) : QVariant();
        // The kind picture column is read aloud as words built from the row's codes. Other cells
        // give nothing here, so they read as displayed.
        if (index.column() == KindPictureColumn)
            return faxKindSpoken({field("qdtype").toString(), field("qdtysend").toString(),
                                  field("qdremote").toString(), field("qdhandled").toString(),
                                  field("qdvoicepath").toString(), field("qdstat").toString()});
        return QVariant();
    default: break;
    }
    return QVariant();
}

QVariant FaxListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const bool fixed = section < FixedColumnCount;
    const bool sortable = fixed && fixedColumns()[size_t(section)].sortable;
    switch (role) {
    case Qt::DisplayRole:
        if (fixed)
            return fixedColumns()[size_t(section)].title;
        return qdcore::FaxColumns()[size_t(m_extraKinds.at(section - FixedColumnCount))].caption;
    case Qt::ToolTipRole:
        return fixed ? fixedColumns()[size_t(section)].hint : QString();
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        // Yellow marks the titles a click sorts by.
        return sortable ? QVariant(QColor(Qt::yellow)) : QVariant();
    case Qt::DecorationRole:
        // The titles the list is sorted by show the direction.
        if (const std::optional<SortField> field = sortFieldOfColumn(section)) {
            // The first sort key on this column's field decides the arrow.
            for (const SortKey &key : m_query.order) {
                if (key.field == *field)
                    return faxIcon(QLatin1String(key.descending ? SortDescendingIcon : SortAscendingIcon));
            }
        }
        return QVariant();
    default:
        break;
    }
    return QVariant();
}

Qt::ItemFlags FaxListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace qdfaxlist
