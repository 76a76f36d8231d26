/*
 * Reads and writes the rows of the two fax history tables through one Database. insert and
 * updateColumns build their SQL from fixed column lists and bind every value. remove, swap and
 * setColumns wrap their statements in a Transaction, with bumpCounter before commit. Table and
 * column names go into the SQL text only after they are checked against the lists here, because
 * names cannot be bound. mayAccess decides who may act on a row, and fileInUse and spoolFiles
 * relate spool files to rows.
 */
#include "history.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qdserver {

namespace {

// Index 0 is the current section and index 1 the historic one. find searches them in this order,
// and swap relies on it.
const QStringList Tables = {QStringLiteral("qdhistory"), QStringLiteral("qdhistorysto")};

// Columns that commands and the simulated line may change after the insert.
const QStringList Changeable = {
    QStringLiteral("qdhandled"), QStringLiteral("qdstat"), QStringLiteral("qdqstat"),
    QStringLiteral("qddatelast"), QStringLiteral("qdtimelast"), QStringLiteral("qdqtpag"),
    QStringLiteral("qdqdial"), QStringLiteral("qdqtries"), QStringLiteral("qdqsig"),
    QStringLiteral("qdtydocu"), QStringLiteral("qdtytime"), QStringLiteral("qdline"), QStringLiteral("qduser"),
    QStringLiteral("qdcron"), QStringLiteral("qdremote"), QStringLiteral("qdext"), QStringLiteral("qdspool")};

bool validTable(const QString &t)
{
    return Tables.contains(t);
}

} // namespace

const QStringList &historyColumns()
{
    static const QStringList cols = {
        QStringLiteral("qdsto"), QStringLiteral("qddate"), QStringLiteral("qdtime"), QStringLiteral("qduser"),
        QStringLiteral("qdfuser"), QStringLiteral("qdext"), QStringLiteral("qdtype"), QStringLiteral("qdhandled"),
        QStringLiteral("qdstat"), QStringLiteral("qdtysend"), QStringLiteral("qdremote"), QStringLiteral("qdremsto"),
        QStringLiteral("qdvoicepath"), QStringLiteral("qddatelast"), QStringLiteral("qdtimelast"),
        QStringLiteral("qdqpag"), QStringLiteral("qdcovnp"), QStringLiteral("qdqtpag"), QStringLiteral("qdcovfrm"),
        QStringLiteral("qdcovobj"), QStringLiteral("qdcovbrc"), QStringLiteral("qdcovdst"), QStringLiteral("qdcovcmm"),
        QStringLiteral("qdfaxnum"), QStringLiteral("qdcron"), QStringLiteral("qdline"), QStringLiteral("qdqstat"),
        QStringLiteral("qdtydocu"), QStringLiteral("qdtytime"), QStringLiteral("qdqsig"), QStringLiteral("qdqdial"),
        QStringLiteral("qdqdialmax"), QStringLiteral("qdqtries"), QStringLiteral("qdqtriesmax"),
        QStringLiteral("qdqplength"), QStringLiteral("qdqpwidth"), QStringLiteral("qdqpres"), QStringLiteral("qdspool")};
    return cols;
}

bool isIntegerHistoryColumn(const QString &c)
{
    static const QStringList ints = {
        QStringLiteral("qdsto"), QStringLiteral("qdremsto"), QStringLiteral("qdqpag"), QStringLiteral("qdcovnp"),
        QStringLiteral("qdqtpag"), QStringLiteral("qdcron"), QStringLiteral("qdqsig"), QStringLiteral("qdqdial"),
        QStringLiteral("qdqdialmax"), QStringLiteral("qdqtries"), QStringLiteral("qdqtriesmax"),
        QStringLiteral("qdqplength"), QStringLiteral("qdqpwidth"), QStringLiteral("qdqpres")};
    return ints.contains(c);
}

QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// An invalid value becomes 0 or '', so a column absent from the hash is never bound as NULL. For
// example, a missing qdqpag gives 0 and a missing qdext gives ''.
QVariant columnValue(const QString &column, const QVariant &v)
{
    if (isIntegerHistoryColumn(column))
        return v.isValid() ? v.toLongLong() : 0;
    return notNull(v.isValid() ? v.toString() : QString());
}

bool History::insert(const QString &table, const QVariantHash &values)
{
    if (!validTable(table))
        return false;
    const QStringList &cols = historyColumns();
    QStringList marks;
    // There is one placeholder per column, bound below in the same order as cols.
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(m_db.db());
    q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')),
                                                                   marks.join(QLatin1Char(','))));
    for (const QString &c : cols)
        q.addBindValue(columnValue(c, values.value(c)));
    if (!q.exec()) {
        m_db.setLastError(q.lastError().text());
        return false;
    }
    return true;
}

std::optional<FaxRow> History::find(qint64 sto)
{
    // A failed query ends the search with no row, the same result as a fax found in neither table.
    // Only the failure sets the last error.
    for (const QString &table : Tables) {
        QSqlQuery q(m_db.db());
        q.prepare(QStringLiteral("select * from %1 where qdsto = :sto").arg(table));
        q.bindValue(QStringLiteral(":sto"), sto);
        if (!q.exec()) {
            m_db.setLastError(q.lastError().text());
            return std::nullopt;
        }
        if (q.next()) {
            FaxRow row;
            row.table = table;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                row.values.insert(rec.fieldName(i).toLower(), q.value(i));
            return row;
        }
    }
    return std::nullopt;
}

QSet<QString> History::spoolFiles()
{
    QSet<QString> out;
    for (const QString &table : Tables) {
        QSqlQuery q(m_db.db());
        // A table whose query fails adds nothing. Rows without a voice message add an empty string
        // to the set.
        if (q.exec(QStringLiteral("select qdspool, qdvoicepath from %1").arg(table)))
            while (q.next())
                out << q.value(0).toString() << q.value(1).toString();
    }
    return out;
}

bool History::fileInUse(const QString &path)
{
    for (const QString &table : Tables) {
        QSqlQuery q(m_db.db());
        q.prepare(QStringLiteral("select count(*) from %1 where qdspool = ? or qdvoicepath = ?").arg(table));
        q.addBindValue(path);
        q.addBindValue(path);
        // A failed query counts as in use, so remove keeps the file when it cannot tell.
        if (!q.exec() || !q.next() || q.value(0).toLongLong() > 0)
            return true;
    }
    return false;
}

bool History::mayAccess(const UserInfo &who, const FaxRow &row)
{
    if (who.type == QLatin1String("A") || who.type == QLatin1String("S"))
        return true;
    const QString owner = row.text("qduser");
    if (owner == who.user)
        return true;
    // Only a user of type "R" that has a group goes on. The owner is looked up and must be a known
    // user of the same group. So an "R" of group X acts on a fax of a user in X, but not on one
    // whose owner no longer exists.
    if (who.type != QLatin1String("R") || who.group.isEmpty())
        return false;
    const auto ownerInfo = m_db.user(owner);
    return ownerInfo && ownerInfo->group == who.group;
}

bool History::remove(const FaxRow &row)
{
    if (!validTable(row.table))
        return false;
    Transaction t(m_db);
    QSqlQuery q(m_db.db());
    q.prepare(QStringLiteral("delete from %1 where qdsto = :sto").arg(row.table));
    q.bindValue(QStringLiteral(":sto"), row.sto());
    if (!t.ok() || !q.exec()) {
        m_db.setLastError(q.lastError().text());
        return false;
    }
    // The counter moves in the same transaction as the delete. The files are touched only after
    // commit succeeds.
    if (!m_db.bumpCounter() || !t.commit())
        return false;
    // The files go once the row is gone for good, unless another row still shows them.
    for (const char *col : {"qdspool", "qdvoicepath"}) {
        const QString path = row.text(col);
        // This is checked after the row is gone, so only other rows can keep the file.
        if (!path.isEmpty() && !fileInUse(path))
            QFile::remove(path);
    }
    return true;
}

bool History::swap(const FaxRow &row, bool toHistoric)
{
    // toHistoric moves a row from qdhistory to qdhistorysto, otherwise the other way. A row that
    // is not in the source table is refused.
    const QString from = toHistoric ? Tables[0] : Tables[1];
    const QString to = toHistoric ? Tables[1] : Tables[0];
    if (row.table != from)
        return false;
    Transaction t(m_db);
    // The copy is inserted first with every column of the row, so the fax keeps its id and both
    // rows exist briefly inside the transaction.
    if (!t.ok() || !insert(to, row.values))
        return false;
    QSqlQuery q(m_db.db());
    q.prepare(QStringLiteral("delete from %1 where qdsto = :sto").arg(from));
    q.bindValue(QStringLiteral(":sto"), row.sto());
    if (!q.exec()) {
        m_db.setLastError(q.lastError().text());
        return false;
    }
    return m_db.bumpCounter() && t.commit();
}

bool History::setColumns(const FaxRow &row, const QVariantHash &values)
{
    Transaction t(m_db);
    return t.ok() && updateColumns(row, values) && m_db.bumpCounter() && t.commit();
}

bool History::updateColumns(const FaxRow &row, const QVariantHash &values)
{
    if (!validTable(row.table) || values.isEmpty())
        return false;
    QStringList sets;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // One column outside Changeable refuses the whole update before any SQL runs. An empty
        // hash is refused too, because the set clause would be empty.
        if (!Changeable.contains(it.key()))
            return false;
        sets << it.key() + QStringLiteral(" = ?");
        binds << columnValue(it.key(), it.value());
    }
    QSqlQuery q(m_db.db());
    q.prepare(QStringLiteral("update %1 set %2 where qdsto = ?").arg(row.table, sets.join(QStringLiteral(", "))));
    for (const QVariant &b : binds)
        q.addBindValue(b);
    // The values are bound in the order of sets, which is built in the same loop, and qdsto is
    // bound last for the where clause.
    q.addBindValue(row.sto());
    if (!q.exec()) {
        m_db.setLastError(q.lastError().text());
        return false;
    }
    return true;
}

} // namespace qdserver
