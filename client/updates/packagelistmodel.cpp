/*
 * Serves the qdwksfiles table to a view. SortBy only rewrites the query's order, and Reload reads
 * the whole table in that order into PackageRow values, which data formats column by column. The
 * query's nine columns are read back by position and the seven titles follow the Column enum, so
 * both lists and the switch in data must change together.
 */
#include "packagelistmodel.h"

namespace qdupdates {

namespace {

const QStringList Titles{QStringLiteral("File update"), QStringLiteral("Sistema Operativo"),
                         QStringLiteral("Versione"),    QStringLiteral("Stato"),
                         QStringLiteral("Descrizione"), QStringLiteral("Data"),
                         QStringLiteral("Ora")};

} // namespace

QString PackageStateText(const QString &state)
{
    if (state == QLatin1String("U"))
        return QStringLiteral("Upload");
    if (state == QLatin1String("D"))
        return QStringLiteral("Downgrade");
    return QStringLiteral("Nothing");
}

PackageListModel::PackageListModel(const qddb::QDDatabase &db, QObject *parent)
    : QAbstractTableModel(parent), m_db(db)
{
    m_query.table = QStringLiteral("qdwksfiles");
    m_query.columns = QStringList{QStringLiteral("qdfile"),   QStringLiteral("qdos"),    QStringLiteral("qdrelmaj"),
                                  QStringLiteral("qdrelmin"), QStringLiteral("qdrelfix"), QStringLiteral("qdautoupl"),
                                  QStringLiteral("qddesc"),   QStringLiteral("qddate"),  QStringLiteral("qdtime")};
    // The constructor only sets the order; no rows exist until Reload is called.
    ResetOrder();
}

void PackageListModel::ResetOrder()
{
    SortBy(VersionColumn, true);
}

bool PackageListModel::SortBy(int column, bool descending)
{
    switch (column) {
    case FileColumn:
        m_query.order = {{QStringLiteral("qdfile"), descending}};
        break;
    case OsColumn:
        m_query.order = {{QStringLiteral("qdos"), descending}};
        break;
    case VersionColumn:
        // Sorting on three numeric keys rather than the text puts 1.10.0 above 1.9.5, where the
        // shown "1-10-0" would sort below "1-9-5".
        m_query.order = {{QStringLiteral("qdrelmaj"), descending},
                         {QStringLiteral("qdrelmin"), descending},
                         {QStringLiteral("qdrelfix"), descending}};
        break;
    default:
        // A column that does not sort leaves the previous order, column and direction as they
        // were.
        return false;
    }
    m_sortColumn = column;
    m_descending = descending;
    return true;
}

bool PackageListModel::Reload(QString *message, QString *detail)
{
    // The reset brackets the whole reload, so views see a single change; the rows stay empty when
    // either query fails.
    beginResetModel();
    m_rows.clear();
    QList<QVariantList> rows;
    int count = 0;
    // The table is counted first, then rows 0 to count are read; the message names whichever step
    // failed.
    bool ok = qddb::CountTableRows(m_db, m_query, &count, detail);
    if (!ok)
        *message = QStringLiteral("Errore nel conteggio versioni");
    else if (!(ok = qddb::ReadTableRows(m_db, m_query, 0, count, &rows, detail)))
        *message = QStringLiteral("Errore in query files");
    // Indexes follow m_query.columns. File, system and state are trimmed, so exact comparisons
    // such as state "U" or hasSignature's name match work.
    for (const QVariantList &r : std::as_const(rows))
        m_rows << PackageRow{r.value(0).toString().trimmed(), r.value(1).toString().trimmed(), r.value(2).toInt(),
                             r.value(3).toInt(), r.value(4).toInt(), r.value(5).toString().trimmed(),
                             r.value(6).toString(), r.value(7).toString(), r.value(8).toString()};
    endResetModel();
    return ok;
}

int PackageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PackageListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Titles.size());
}

QVariant PackageListModel::data(const QModelIndex &index, int role) const
{
    // The accessible text is the same as the displayed one.
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const PackageRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case FileColumn: return r.file;
    case OsColumn: return r.os;
    case VersionColumn: return QStringLiteral("%1-%2-%3").arg(r.major).arg(r.minor).arg(r.fix);
    case StateColumn: return PackageStateText(r.state);
    case DescriptionColumn: return r.description;
    case DateColumn: return r.date;
    case TimeColumn: return r.time;
    default: return {};
    }
}

QVariant PackageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace qdupdates
