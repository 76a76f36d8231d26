/*
 * Serves a table's rows to a grid without loading them all. reload counts the rows, then data,
 * keyAt and value each map a row number to the page numbered row / PageSize. page() reads PageSize
 * rows starting at offset index * PageSize and keeps at most PagesKept pages, evicting the least
 * recently used one. Each fetched row holds the key columns first, followed by one value per grid
 * column. The first failed read after a reload emits pageFailed; later failures only return
 * nothing.
 */
#include "tablepagemodel.h"

#include <QColor>

namespace qdadmin {

namespace {

// The grid's background, RGB(240,251,255).
const QColor GridBackground(240, 251, 255);

} // namespace

// The rows query is copied from the descriptor so that condition values can change here. m_keys is
// the number of leading key columns in each fetched row.
TablePageModel::TablePageModel(const qddb::QDDatabase &db, const TableDescriptor &table, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_table(table), m_query(table.rowsQuery()), m_keys(table.keyCount())
{
}

bool TablePageModel::reload(QString *detail)
{
    // The reset brackets the change, so attached views drop their indexes before the pages
    // disappear.
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    m_failed = false;
    int count = 0;
    const bool ok = qddb::CountTableRows(m_db, m_query, &count, detail);
    // A failed count leaves zero rows, so the view shows an empty list.
    m_rows = ok ? count : 0;
    endResetModel();
    return ok;
}

void TablePageModel::clear()
{
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    m_rows = 0;
    endResetModel();
}

const QList<QVariantList> *TablePageModel::page(int index) const
{
    auto found = m_pages.constFind(index);
    if (found != m_pages.cend()) {
        // A cache hit moves the page to the end of the recency list. With the list at [3,7,5],
        // reading page 7 gives [3,5,7], so page 3 is evicted next.
        m_recent.removeOne(index);
        m_recent << index;
        return &found.value();
    }
    QList<QVariantList> rows;
    QString detail;
    // Row 300 lives on page 2. That page reads up to 128 rows starting at offset 256, and row 300
    // is at position 44 within it.
    if (!qddb::ReadTableRows(m_db, m_query, index * PageSize, PageSize, &rows, &detail)) {
        if (!m_failed) {
            m_failed = true;
            emit pageFailed(detail);
        }
        return nullptr;
    }
    // With 16 pages already held, the oldest is removed first. This keeps at most 16 × 128 = 2048
    // rows in memory.
    if (m_recent.size() >= PagesKept)
        m_pages.remove(m_recent.takeFirst());
    m_recent << index;
    return &m_pages.insert(index, rows).value();
}

QVariantList TablePageModel::keyAt(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    const QList<QVariantList> *rows = page(row / PageSize);
    const int at = row % PageSize;
    // The last page can be shorter than PageSize, and rows may have been deleted since the count.
    if (!rows || at >= rows->size())
        return {};
    return rows->at(at).mid(0, m_keys);
}

QVariant TablePageModel::value(int row, const QString &column) const
{
    // The search starts at m_keys, so only the display columns after the key columns can match.
    const int at = int(m_query.columns.indexOf(column, m_keys));
    if (row < 0 || row >= m_rows || at < 0)
        return {};
    const QList<QVariantList> *rows = page(row / PageSize);
    if (!rows || row % PageSize >= rows->size())
        return {};
    return rows->at(row % PageSize).value(at);
}

int TablePageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TablePageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

QVariant TablePageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_table.columns.size())
        return {};
    const GridColumn &column = m_table.columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const QList<QVariantList> *rows = page(index.row() / PageSize);
        if (!rows || index.row() % PageSize >= rows->size())
            return {};
        const QString text = rows->at(index.row() % PageSize).value(m_keys + index.column()).toString();
        // A mark column shows "X" when the trimmed stored text equals markValue. With markValue
        // "T", a stored "T " shows "X" and "F" shows nothing.
        if (column.look == CellLook::Mark)
            return text.trimmed() == column.markValue ? QStringLiteral("X") : QString();
        return text;
    }
    case Qt::TextAlignmentRole:
        return column.look == CellLook::Text ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                                             : QVariant(int(Qt::AlignCenter));
    case Qt::BackgroundRole:
        // This is the same colour the panel sets on the grid's viewport palette.
        return GridBackground;
    default:
        return {};
    }
}

QVariant TablePageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_table.columns.size())
        return m_table.columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace qdadmin
