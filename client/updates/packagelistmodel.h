// The client update packages (qdwksfiles) as the "Versioni" grid shows them: program, operating
// system, version ("1-2-3"), state ("Upload", "Downgrade", "Nothing"), description, date and time.
// The table is small: it is read whole, in the order chosen by the grid's titles.
#pragma once

#include "connection.h"
#include "tablepages.h"

#include <QAbstractTableModel>
#include <QList>

namespace qdupdates {

struct PackageRow {
    QString file;
    QString os;
    int major = 0, minor = 0, fix = 0;
    QString state;      // qdautoupl: "U", "N" or "D"
    QString description;
    QString date;
    QString time;
};

// "Upload" for U, "Downgrade" for D, "Nothing" for anything else.
QString PackageStateText(const QString &state);

class PackageListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { FileColumn, OsColumn, VersionColumn, StateColumn, DescriptionColumn, DateColumn, TimeColumn };

    PackageListModel(const qddb::QDDatabase &db, QObject *parent = nullptr);

    // The default order: the newest version first.
    void ResetOrder();
    // Orders by a column's title: the first three sort (the version by its three numbers), the
    // others do not. False for a column that does not sort.
    bool SortBy(int column, bool descending);
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_descending; }

    // Reads the rows again. False with the message to show ("Errore in query files", "Errore nel
    // conteggio versioni") and the driver's text when the database fails; the list is then empty.
    bool Reload(QString *message, QString *detail);

    const PackageRow &Row(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const qddb::QDDatabase &m_db;
    qddb::TableRowsQuery m_query;
    int m_sortColumn = VersionColumn;
    bool m_descending = true;
    QList<PackageRow> m_rows;
};

} // namespace qdupdates
