// The rows of an administration table for its list window. The rows are counted first, then read
// a page at a time as the grid asks for them; a few pages are kept, so a table of fifty thousand
// rows opens as fast as one of fifty and its memory does not grow with it.
#pragma once

#include "connection.h"
#include "tabledescriptor.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

namespace qdadmin {

class TablePageModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 128;
    static constexpr int PagesKept = 16;

    TablePageModel(const qddb::QDDatabase &db, const TableDescriptor &table, QObject *parent = nullptr);

    // Counts the rows again and forgets every page read. False with the driver's text in
    // *detail when the count fails (the list is then empty).
    bool reload(QString *detail);
    // Empties the list.
    void clear();
    // New values for the fixed condition's marks (a list of the rows of one rule, say); read on
    // the next reload.
    void setConditionValues(const QVariantList &values) { m_query.conditionValues = values; }

    // The key of a row (its key columns' values).
    QVariantList keyAt(int row) const;
    // A column's stored value, by the column's name.
    QVariant value(int row, const QString &column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A page could not be read (told once per reload).
    void pageFailed(const QString &detail) const;

private:
    const QList<QVariantList> *page(int index) const;

    const qddb::QDDatabase &m_db;
    const TableDescriptor &m_table;
    qddb::TableRowsQuery m_query;
    int m_keys = 0;
    int m_rows = 0;
    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_recent;   // page numbers, most recently used last
    mutable bool m_failed = false;
};

} // namespace qdadmin
