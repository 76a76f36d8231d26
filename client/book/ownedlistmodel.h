// The rows of a list of owned rows (phonebook contacts, distribution lists) for a grid: the rows
// of one owner scope the user sees, optionally from a name onwards, in a chosen column's order.
// Only the count is read up front; rows come in pages as the grid asks for them, so a phonebook of
// a hundred thousand contacts opens as fast as one of ten.
#pragma once

#include "connection.h"
#include "ownerscope.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QList>
#include <QTimer>
#include <QVariant>

class QComboBox;

namespace qdbook {

struct OwnedListColumn {
    const char *field;    // column of the table
    const char *title;    // grid title
    bool sortable;        // a click on the title sorts by it
};

// What differs between the lists: the table, the grid columns (the first three are always
// qdname, qdtyown, qdowner) and the messages.
struct OwnedListTable {
    const char *table;
    QList<OwnedListColumn> columns;
    const char *queryMessage;   // the rows could not be read
    const char *countMessage;   // the count could not be read
    const char *namesMessage;   // the names offered for a search or a range could not be read
};

class OwnedListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 128;

    OwnedListModel(const qddb::QDDatabase &db, const qddb::UserScope &who, const OwnedListTable &table,
                   QObject *parent = nullptr);

    // Starts over with the first page. `scope` as OwnerCondition takes it; `search` applies only
    // when sorting by name (the first column): the names from it onwards. False with the message
    // and details on a database error (the list is then empty). When the first page is not the
    // whole list, the rows are counted a moment later (counted() then tells), so the first screen
    // does not wait for a count.
    bool load(const QString &scope, const QString &search, int sortColumn, QString *message, QString *detail);
    // Counts at once when a count is still due. False when it failed (pageFailed() tells).
    bool countNow();
    bool isCounted() const { return !m_countDue; }

    // The rows of the scope without the search condition (the window's count), once counted.
    int scopeCount() const { return m_scopeCount; }
    int sortColumn() const { return m_sortColumn; }
    bool isSortable(int column) const
    {
        return column >= 0 && column < m_table.columns.size() && m_table.columns[column].sortable;
    }
    qddb::OwnedKey keyAt(int row) const;
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A page or the count could not be read (shown once per load).
    void pageFailed(const QString &message, const QString &detail) const;
    // The rows were counted: rowCount() and scopeCount() are exact.
    void counted();

private:
    bool readPage(int index, QList<QVariantList> *rows, QString *detail) const;
    const QList<QVariantList> *page(int index) const;
    void failOnce(const QString &message, const QString &detail) const;
    QString fromWhere(QVariantList *values, bool withSearch) const;

    const qddb::QDDatabase &m_db;
    qddb::UserScope m_who;
    OwnedListTable m_table;
    QString m_scope;
    QString m_search;
    int m_sortColumn = 0;
    int m_rows = 0;
    int m_scopeCount = 0;
    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable bool m_pageFailed = false;
    bool m_countDue = false;
    QTimer *m_countTimer;
};

// The rows of a list as one text each, "name | scope | owner" (the pick lists of the printed
// lists' ranges).
class OwnedKeyTextModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// A combo box whose list is a list model read page by page: its size and its popup never ask for
// every row, and typing does not search the list (the window does).
void usePagedList(QComboBox *combo, QAbstractItemModel *model);

} // namespace qdbook
