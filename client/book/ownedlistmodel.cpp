/*
 * Serves one owned-list table to views page by page. load() resets the model, reads only the first
 * page and decides whether a count is still due. countNow() then counts the scope, and the
 * searched rows when a search applies, and grows or shrinks the row count to match; it runs from a
 * zero-delay single-shot timer or is called directly. value() and data() map a row to its page,
 * and page() reads missing pages on demand into a bounded mutable cache. Pages and counts share
 * the filter built by fromWhere(), and read errors are reported at most once per load through
 * failOnce().
 */
#include "ownedlistmodel.h"

#include "sqlexec.h"

#include <QComboBox>
#include <QListView>
#include <QSqlError>
#include <QSqlQuery>

namespace qdbook {

namespace {

// The page cache is emptied whole once it holds this many pages, so at most 16 pages of 128 rows
// (2048 rows) stay in memory.
constexpr int MaxPagesKept = 16;

// Runs a one-value count query and is true only when a row came back, storing its first column in
// *count. A query that returns no row fails with the detail "no count".
bool readCount(const qddb::QDDatabase &db, const QString &sql, const QVariantList &values, int *count,
               QString *detail)
{
    bool counted = false;
    if (!qddb::eachRow(db.db, sql, values, [&](const QSqlQuery &q) { *count = q.value(0).toInt(), counted = true; },
                       detail))
        return false;
    if (!counted)
        *detail = QStringLiteral("no count");
    return counted;
}

} // namespace

OwnedListModel::OwnedListModel(const qddb::QDDatabase &db, const qddb::UserScope &who, const OwnedListTable &table,
                               QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_who(who), m_table(table), m_countTimer(new QTimer(this))
{
    // Single-shot, so a load queues at most one deferred count; start(0) on a running timer only
    // restarts it.
    m_countTimer->setSingleShot(true);
    connect(m_countTimer, &QTimer::timeout, this, &OwnedListModel::countNow);
}

// Builds the shared " from table where scope" tail and appends its bound values to *values in
// placeholder order. If OwnerCondition fails, the condition becomes (1 = 0) and the query matches
// no rows. The name bound is added only when withSearch is set and the sort is by name: a search
// "M" adds " and qdname >= ?" with "M" after the scope's values.
QString OwnedListModel::fromWhere(QVariantList *values, bool withSearch) const
{
    QString scope;
    if (!qddb::OwnerCondition(m_who, m_scope, QString(), &scope, values))
        scope = QStringLiteral("(1 = 0)");
    QString sql = QStringLiteral(" from ") + QLatin1String(m_table.table) + QStringLiteral(" where ") + scope;
    if (withSearch && m_sortColumn == 0 && !m_search.isEmpty()) {
        sql += QStringLiteral(" and qdname >= ?");
        *values << m_search;
    }
    return sql;
}

bool OwnedListModel::load(const QString &scope, const QString &search, int sortColumn, QString *message,
                          QString *detail)
{
    // Everything tied to the former query is reset inside begin/endResetModel so attached views
    // drop their rows. Stopping the timer cancels a count still due from a former load.
    beginResetModel();
    m_scope = scope;
    m_search = search;
    m_sortColumn = isSortable(sortColumn) ? sortColumn : 0;
    m_pages.clear();
    m_pageFailed = false;
    m_countTimer->stop();
    QList<QVariantList> first;
    const bool ok = readPage(0, &first, detail);
    // On failure `first` is empty, so the list shows no rows and the caller gets the table's query
    // message.
    if (ok)
        m_pages.insert(0, first);
    else
        *message = QString::fromUtf8(m_table.queryMessage);
    // A short first page is the whole list; it is the whole scope too when nothing is searched.
    const bool searching = m_sortColumn == 0 && !m_search.isEmpty();
    m_rows = int(first.size());
    // With 40 rows and no search, m_rows and the scope count are both 40 at once. A full page of
    // 128 may hide more rows, and a search makes the scope total differ from the rows shown, so
    // both cases defer the count.
    m_countDue = ok && (m_rows == PageSize || searching);
    if (ok && !m_countDue)
        m_scopeCount = m_rows;
    endResetModel();
    // The count runs from the event loop after load() returns, so the first screen shows before
    // counting. A failed load emits neither counted() nor a count.
    if (m_countDue)
        m_countTimer->start(0);
    else if (ok)
        emit counted();
    return ok;
}

bool OwnedListModel::countNow()
{
    // Clearing m_countDue and stopping the timer first make a later timer shot or direct call
    // return at once, so each load counts at most once.
    if (!m_countDue)
        return true;
    m_countDue = false;
    m_countTimer->stop();
    QVariantList values;
    QString detail;
    int scopeRows = 0;
    if (!readCount(m_db, QStringLiteral("select count(*)") + fromWhere(&values, false), values, &scopeRows, &detail)) {
        failOnce(QString::fromUtf8(m_table.countMessage), detail);
        // The count is not retried for this load; rowCount() stays at the first page's size.
        return false;
    }
    int rows = scopeRows;
    if (m_sortColumn == 0 && !m_search.isEmpty()) {
        values.clear();
        if (!readCount(m_db, QStringLiteral("select count(*)") + fromWhere(&values, true), values, &rows, &detail)) {
            failOnce(QString::fromUtf8(m_table.queryMessage), detail);
            return false;
        }
    }
    m_scopeCount = scopeRows;
    // Rows only change at the end, through the insert and remove signals, so views keep their
    // place. A first page of 128 and a count of 300 insert rows 128 to 299.
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {   // rows deleted meanwhile by somebody else
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    emit counted();
    return true;
}

void OwnedListModel::failOnce(const QString &message, const QString &detail) const
{
    // m_pageFailed is reset by load(). The method is const because page() calls it from inside
    // data().
    if (m_pageFailed)
        return;
    m_pageFailed = true;
    emit pageFailed(message, detail);
}

bool OwnedListModel::readPage(int index, QList<QVariantList> *rows, QString *detail) const
{
    QStringList fields;
    for (const OwnedListColumn &column : m_table.columns)
        fields << QLatin1String(column.field);
    QVariantList values;
    QString sql = QStringLiteral("select ") + fields.join(QStringLiteral(", ")) + fromWhere(&values, true)
        + QStringLiteral(" order by ") + QLatin1String(m_table.columns[m_sortColumn].field);
    if (m_sortColumn != 0)
        sql += QStringLiteral(", qdname");
    sql += QStringLiteral(", qdtyown, qdowner limit ? offset ?");
    values << PageSize << index * PageSize;
    QSqlQuery q(m_db.db);
    if (!qddb::execBound(q, sql, values, detail))
        return false;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i)
            row << q.value(i);
        *rows << row;
    }
    // An error met while stepping through the results fails the page; the rows read before it stay
    // in *rows.
    if (q.lastError().isValid()) {
        *detail = qddb::errorText(q);
        return false;
    }
    return true;
}

// A failed read is cached too, empty or partial, so the failing query is not repeated until the
// cache is emptied or the model reloads. The returned pointer is only good until the next page()
// call, which may clear or grow the hash.
const QList<QVariantList> *OwnedListModel::page(int index) const
{
    if (auto found = m_pages.constFind(index); found != m_pages.constEnd())
        return &*found;
    if (m_pages.size() >= MaxPagesKept)
        m_pages.clear();
    QList<QVariantList> rows;
    QString detail;
    if (!readPage(index, &rows, &detail))
        failOnce(QString::fromUtf8(m_table.queryMessage), detail);
    return &*m_pages.insert(index, rows);
}

QVariant OwnedListModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_table.columns.size())
        return {};
    // Row 300 is in page 2 at position 44. A row past the end of a short page, left by rows
    // deleted since counting, gives a null variant.
    const QList<QVariantList> *rows = page(row / PageSize);
    const int at = row % PageSize;
    return at < rows->size() ? rows->at(at).value(column) : QVariant();
}

qddb::OwnedKey OwnedListModel::keyAt(int row) const
{
    // Relies on the first three columns being name, scope and owner.
    return {value(row, 0).toString(), value(row, 1).toString(), value(row, 2).toString()};
}

int OwnedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int OwnedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

QVariant OwnedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

QVariant OwnedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_table.columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return role == Qt::DisplayRole ? QVariant(QString::fromUtf8(m_table.columns[section].title)) : QVariant();
}

QVariant OwnedKeyTextModel::data(const QModelIndex &index, int role) const
{
    // Other roles pass through unchanged. For display and edit, every column of a row gives the
    // same text, joined from that row's first three columns.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QIdentityProxyModel::data(index, role);
    QStringList key;
    for (int column = 0; column < 3; ++column)
        key << QIdentityProxyModel::data(index.siblingAtColumn(column), role).toString();
    return key.join(QStringLiteral(" | "));
}

void usePagedList(QComboBox *combo, QAbstractItemModel *model)
{
    // Only column 0 is shown. The minimum-length size policy sizes the combo without measuring
    // every row, and uniform item sizes spare the popup from measuring each row. Removing the
    // completer keeps typing from searching the whole model.
    combo->setModel(model);
    combo->setModelColumn(0);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(24);
    if (auto *list = qobject_cast<QListView *>(combo->view()))
        list->setUniformItemSizes(true);
    if (combo->isEditable())
        combo->setCompleter(nullptr);
}

} // namespace qdbook
