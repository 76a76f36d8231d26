// The reference server's connection to the QDMX database: opening it, the server's own bookkeeping
// table (change counter and fax ids, shared by every process that writes the history), users, and
// the transaction helper. Every value is bound; table and column names come from fixed lists.
#pragma once

#include "target.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <optional>

class QSqlQuery;

namespace qdserver {

struct UserInfo {
    QString user;
    QString pass;
    QString type;      // A, S, R, U
    QString group;
    QString fullName;
    bool deleteDenied = false;   // qddeldeny = "T": may not delete faxes
    bool modifyDenied = false;   // qdmoddeny = "T": may only send and consult
};

// How the server writes dates and times into the database's text columns.
QString storedDate(const QDateTime &when);     // yyyy-MM-dd
QString storedTime(const QDateTime &when);     // HH:mm:ss
// Date and time in one text, as the server's own tables keep them.
inline const QString StoredDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the database under a connection name of its own (one per thread). With initSchema the
    // schema is created when absent. The server's own table is created when missing.
    bool open(const qdschema::Target &target, bool initSchema, QString *error);
    // Refreshes the planner's statistics of the phonebook and the distribution lists.
    void analyzeLists();
    void close();
    bool isOpen() const { return m_db.isOpen(); }

    QSqlDatabase &db() { return m_db; }
    qdschema::Dialect dialect() const { return m_target.dialect; }

    // Change counter of the history tables, as "qdgetntrans" reports it.
    qint64 changeCounter();
    // Moves the counter; call it inside the transaction that changed the history.
    bool bumpCounter();
    // A new fax id (qdsto), unique across both history tables and every process; call it inside
    // the transaction that inserts the row.
    qint64 nextFaxId();
    // count new fax ids; the first of them (the rest follow it), -1 on failure. Ids are reserved
    // from the shared counter in blocks, each in a short transaction of its own (call it outside
    // a transaction), so most calls touch no row.
    qint64 reserveFaxIds(int count);

    // Requested sending times of deferred faxes, kept so a restarted server still sends them.
    // setDeferred belongs in the transaction that inserts the row.
    bool setDeferred(qint64 sto, const QDateTime &when);
    void clearDeferred(qint64 sto);
    QHash<qint64, QDateTime> deferredTimes();
    // A new phonebook row index (qdindex), the way the client takes them from qdbookrowprog.
    qint64 nextBookIndex();

    std::optional<UserInfo> user(const QString &name);
    bool hasUsers();
    QStringList userNames();           // real users (not "PROPR"), ordered

    // Last database error text, for the administrator's log.
    QString lastError() const { return m_lastError; }
    void setLastError(const QString &e) { m_lastError = e; }

private:
    bool ensureServerTable(QString *error);
    qint64 bumpKey(const QString &key, int by = 1);

    qdschema::Target m_target;
    qint64 m_idNext = 0, m_idEnd = 0;   // fax ids reserved and not handed out yet
    QSqlDatabase m_db;
    QString m_connection;
    QString m_lastError;
};

// Prepares sql in q, binds the values in order and runs it; false (with the database's last error
// set) on failure.
bool execBound(Database &db, QSqlQuery &q, const QString &sql, const QVariantList &binds = {});

// A write transaction. On SQLite it takes the write lock at once (BEGIN IMMEDIATE), so two
// processes never deadlock on an upgrade from reading to writing. Rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    bool ok() const { return m_ok; }
    bool commit();

private:
    Database &m_db;
    bool m_ok = false;
    bool m_done = false;
};

} // namespace qdserver
