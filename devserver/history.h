// Rows of the fax history (qdhistory = current section, qdhistorysto = historic section) and the
// rights to act on them. Every change moves the change counter in the same transaction.
#pragma once

#include "serverdb.h"

#include <QSet>
#include <QVariantHash>
#include <optional>

namespace qdserver {

// Every column of the two history tables, in the schema's order (qdspool is the server's own:
// the path of the document in the spool directory).
const QStringList &historyColumns();
bool isIntegerHistoryColumn(const QString &column);
// The value a column gets for v: numbers for integer columns; texts never null (unset = '').
QVariant columnValue(const QString &column, const QVariant &v);
// A text that is never null, so it binds as '' and not as NULL.
QString notNull(const QString &text);

struct FaxRow {
    QString table;            // "qdhistory" or "qdhistorysto"
    QVariantHash values;      // column -> value
    qint64 sto() const { return values.value(QStringLiteral("qdsto")).toLongLong(); }
    QString text(const char *column) const { return values.value(QString::fromLatin1(column)).toString(); }
    int number(const char *column) const { return values.value(QString::fromLatin1(column)).toInt(); }
};

class History {
public:
    explicit History(Database &db) : m_db(db) {}

    // Inserts a row (columns not given get '' or 0) into table; call inside a transaction.
    bool insert(const QString &table, const QVariantHash &values);
    std::optional<FaxRow> find(qint64 sto);

    // Who may act on a fax: administrators and supervisors on every fax, a department head on the
    // faxes of the users of the department, everybody else on the own faxes only.
    bool mayAccess(const UserInfo &who, const FaxRow &row);

    // The operations below each run in their own transaction and move the change counter.
    bool remove(const FaxRow &row);                       // the row, and its spool files no other row uses
    bool swap(const FaxRow &row, bool toHistoric);       // between the two tables
    // Sets columns from a fixed list of changeable columns (see the implementation).
    bool setColumns(const FaxRow &row, const QVariantHash &values);
    // The same inside the caller's transaction, which also moves the counter.
    bool updateColumns(const FaxRow &row, const QVariantHash &values);

    // True when a row of either table names the file as its document or voice message (demo
    // rows share their images); true as well when that cannot be told, so the file stays.
    bool fileInUse(const QString &path);

    // The spool paths (document and voice) of every fax of both tables.
    QSet<QString> spoolFiles();

    Database &database() { return m_db; }

private:
    Database &m_db;
};

} // namespace qdserver
