#include "ownedlistmodel.h"

#include "sqlexec.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qdbook {

namespace {

constexpr int MaxPagesKept = 16;

bool readCount(const qddb::QDDatabase &db, const QString &sql, const QVariantList &values, int *count,
               QString *detail)
{
    QSqlQuery q(db.db);
    if (!qddb::execBound(q, sql, values, detail))
        return false;
    if (!q.next()) {
        *detail = q.lastError().isValid() ? qddb::errorText(q) : QStringLiteral("no count");
        return false;
    }
    *count = q.value(0).toInt();
    return true;
}

} // namespace

OwnedListModel::OwnedListModel(const qddb::QDDatabase &db, const qddb::UserScope &who, const OwnedListTable &table,
                               QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_who(who), m_table(table)
{
}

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
    beginResetModel();
    m_scope = scope;
    m_search = search;
    m_sortColumn = isSortable(sortColumn) ? sortColumn : 0;
    m_pages.clear();
    m_pageFailed = false;
    m_rows = m_scopeCount = 0;
    QVariantList values;
    const QString all = fromWhere(&values, false);
    bool ok = readCount(m_db, QStringLiteral("select count(*)") + all, values, &m_scopeCount, detail);
    if (!ok) {
        *message = QString::fromUtf8(m_table.countMessage);
    } else if (m_sortColumn == 0 && !m_search.isEmpty()) {
        values.clear();
        const QString searched = fromWhere(&values, true);
        ok = readCount(m_db, QStringLiteral("select count(*)") + searched, values, &m_rows, detail);
        if (!ok)
            *message = QString::fromUtf8(m_table.queryMessage);
    } else {
        m_rows = m_scopeCount;
    }
    if (!ok)
        m_rows = 0;
    endResetModel();
    return ok;
}

const QList<QVariantList> *OwnedListModel::page(int index) const
{
    if (auto found = m_pages.constFind(index); found != m_pages.constEnd())
        return &*found;
    if (m_pages.size() >= MaxPagesKept)
        m_pages.clear();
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
    QList<QVariantList> rows;
    QString detail;
    QSqlQuery q(m_db.db);
    bool ok = qddb::execBound(q, sql, values, &detail);
    while (ok && q.next()) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    if (ok && q.lastError().isValid()) {
        ok = false;
        detail = qddb::errorText(q);
    }
    if (!ok && !m_pageFailed) {
        m_pageFailed = true;
        emit pageFailed(QString::fromUtf8(m_table.queryMessage), detail);
    }
    return &*m_pages.insert(index, rows);
}

QVariant OwnedListModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_table.columns.size())
        return {};
    const QList<QVariantList> *rows = page(row / PageSize);
    const int at = row % PageSize;
    return at < rows->size() ? rows->at(at).value(column) : QVariant();
}

qddb::OwnedKey OwnedListModel::keyAt(int row) const
{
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

} // namespace qdbook
