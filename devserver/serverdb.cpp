/*
 * Manages one database connection per Database object, plus the server's own tables beside the
 * shared schema. open names the Qt connection, guards the SQLite file's mode, checks or creates
 * the schema and then the server tables; ensureServerTable seeds the fax-id and change counters
 * once. The counters are rows of qdsrvstate moved by bumpKey. Fax ids come either one at a time or
 * in cached blocks of that same counter. Transaction wraps writes so that a counter move and the
 * row it numbers commit together, and failures are recorded in m_lastError.
 */
#include "serverdb.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace qdserver {

namespace {

// Qt connection names are process-wide, so each open takes a fresh number, even after a close.
QAtomicInt connectionSerial;

// The server's own bookkeeping, next to the shared schema: one row per key.
//   ntrans  change counter of the history tables
//   sto     last fax id handed out
const char *const ServerTable =
    "create table if not exists qdsrvstate (qdkey varchar(16) not null primary key, "
    "qdvalue bigint not null default 0)";
// ... and the requested sending time of each deferred fax not yet on the line.
const char *const DeferTable =
    "create table if not exists qdsrvdefer (qdsto bigint not null primary key, qdwhen varchar(19) not null)";
// ... the jobs sent to the server's printers ...
const char *const PrintTable =
    "create table if not exists qdsrvprint (qdprinter varchar(64) not null, qdsto bigint not null, "
    "qdoption varchar(8) not null, qduser varchar(64) not null, qdwhen varchar(19) not null, "
    "qdpages integer not null default 0)";
// ... and the checksum of each fax image, as the last recomputation found it.
const char *const Md5Table =
    "create table if not exists qdsrvmd5 (qdsto bigint not null primary key, qdmd5 varchar(32) not null, "
    "qdwhen varchar(19) not null)";

} // namespace

Database::~Database()
{
    close();
}

void Database::analyzeLists()
{
    // Without statistics SQLite sorts all of a user's contacts or lists for the first page
    // instead of walking the name index in order (the owner conditions look selective to it).
    // PostgreSQL keeps its own statistics.
    if (m_target.dialect != qdschema::Dialect::SQLite)
        return;
    QSqlQuery(m_db).exec(QStringLiteral("analyze qdbookhead"));
    QSqlQuery(m_db).exec(QStringLiteral("analyze qddistribhead"));
}

bool Database::open(const qdschema::Target &target, bool initSchema, QString *error)
{
    // Reopening first releases any earlier connection and its name.
    close();
    m_target = target;
    m_connection = QStringLiteral("qdmx-devserver-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    // A new SQLite file is the server's and the client's only (it holds the users' passwords); its
    // journal files take the same mode.
    if (target.dialect == qdschema::Dialect::SQLite && !target.sqlitePath.isEmpty()) {
        // O_EXCL creates the file with mode 0600 only when it does not exist yet; an existing file
        // and its mode are left alone. The descriptor is closed at once, so SQLite opens the now
        // empty file itself.
        const int fd = ::open(QFile::encodeName(target.sqlitePath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              0600);
        if (fd >= 0)
            ::close(fd);
    }
    m_db = qdschema::openNative(target, m_connection, error);
    if (!m_db.isValid())
        return false;
    // The schema is created only on request; a database that already has it only gets its list
    // indexes ensured.
    if (!qdschema::hasSchema(m_db)) {
        if (!initSchema) {
            *error = QStringLiteral("the database has no QDMX schema (use --init-schema)");
            // Each failure after openNative closes, so no half-opened connection keeps its
            // registered name.
            close();
            return false;
        }
        if (!qdschema::createSchema(m_db, target.dialect, error)) {
            close();
            return false;
        }
    } else if (!qdschema::ensureListIndexes(m_db, target.dialect, error)) {
        close();
        return false;
    }
    // With write-ahead logging a commit is safe from a crash of this process as soon as it is
    // written; waiting for the disk at every commit would make the disk the server's pace.
    if (target.dialect == qdschema::Dialect::SQLite)
        QSqlQuery(m_db).exec(QStringLiteral("pragma synchronous=normal"));
    // This runs after the schema exists, because seeding the fax-id counter reads the history
    // tables.
    if (!ensureServerTable(error)) {
        close();
        return false;
    }
    return true;
}

void Database::close()
{
    if (m_connection.isEmpty())
        return;
    m_db.close();
    // The handle is dropped before removeDatabase, so the connection is no longer in use when Qt
    // removes it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

bool Database::ensureServerTable(QString *error)
{
    QSqlQuery q(m_db);
    const QStringList tables = m_db.tables(QSql::Tables);
    const std::pair<const char *, const char *> own[] = {
        {"qdsrvstate", ServerTable}, {"qdsrvdefer", DeferTable}, {"qdsrvprint", PrintTable}, {"qdsrvmd5", Md5Table}};
    for (const auto &[name, sql] : own) {
        // Only missing tables are created; existing ones and their rows are untouched.
        if (!tables.contains(QLatin1String(name)) && !q.exec(QString::fromLatin1(sql))) {
            *error = q.lastError().text();
            return false;
        }
    }
    // The first fax id follows whatever the history already holds.
    q.prepare(QStringLiteral(
        "insert into qdsrvstate (qdkey, qdvalue) select :k, coalesce((select max(m) from "
        "(select max(qdsto) as m from qdhistory union all select max(qdsto) from qdhistorysto) x), 0) "
        "where not exists (select 1 from qdsrvstate where qdkey = :k2)"));
    // The row is inserted only when the key is absent, so a restart never resets the counter. With
    // the highest qdsto at 41 in qdhistory and 57 in qdhistorysto, the seed is 57 and the first
    // nextFaxId returns 58. With both tables empty, coalesce gives 0. The key is bound once per
    // placeholder.
    q.bindValue(QStringLiteral(":k"), QStringLiteral("sto"));
    q.bindValue(QStringLiteral(":k2"), QStringLiteral("sto"));
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    q.prepare(QStringLiteral("insert into qdsrvstate (qdkey, qdvalue) select :k, 0 "
                             "where not exists (select 1 from qdsrvstate where qdkey = :k2)"));
    // The change counter starts at 0 when absent.
    q.bindValue(QStringLiteral(":k"), QStringLiteral("ntrans"));
    q.bindValue(QStringLiteral(":k2"), QStringLiteral("ntrans"));
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

QString storedDate(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd"));
}

QString storedTime(const QDateTime &when)
{
    return when.toString(QStringLiteral("HH:mm:ss"));
}

qint64 Database::bumpKey(const QString &key, int by)
{
    QSqlQuery q(m_db);
    // The update and the select are two statements, so the value read is surely the one this call
    // wrote only inside a transaction. An unknown key updates nothing, then fails the select and
    // gives -1.
    q.prepare(QStringLiteral("update qdsrvstate set qdvalue = qdvalue + :by where qdkey = :k"));
    q.bindValue(QStringLiteral(":by"), by);
    q.bindValue(QStringLiteral(":k"), key);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return -1;
    }
    q.prepare(QStringLiteral("select qdvalue from qdsrvstate where qdkey = :k"));
    q.bindValue(QStringLiteral(":k"), key);
    if (!q.exec() || !q.next()) {
        m_lastError = q.lastError().text();
        return -1;
    }
    return q.value(0).toLongLong();
}

qint64 Database::changeCounter()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select qdvalue from qdsrvstate where qdkey = :k"));
    q.bindValue(QStringLiteral(":k"), QStringLiteral("ntrans"));
    // Returns -1 when the ntrans row is missing or the query fails.
    if (!q.exec() || !q.next()) {
        m_lastError = q.lastError().text();
        return -1;
    }
    return q.value(0).toLongLong();
}

bool Database::bumpCounter()
{
    // Only the move: nobody needs the new value here.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update qdsrvstate set qdvalue = qdvalue + 1 where qdkey = :k"));
    q.bindValue(QStringLiteral(":k"), QStringLiteral("ntrans"));
    if (q.exec())
        return true;
    m_lastError = q.lastError().text();
    return false;
}

qint64 Database::nextFaxId()
{
    // Shares the sto row with reserveFaxIds, so ids from either path never collide.
    return bumpKey(QStringLiteral("sto"));
}

qint64 Database::reserveFaxIds(int count)
{
    constexpr int Block = 64;
    // Worked case: with nothing cached and count 3, n is 64. If the counter goes from 100 to 164,
    // the cache becomes 101..164, 101 is returned and 104 is next. A later request for more ids
    // than are left takes a fresh block, and the ids left in the old block are never handed out.
    if (m_idEnd - m_idNext < count) {
        const int n = std::max(count, Block);
        Transaction t(*this);
        const qint64 last = t.ok() ? bumpKey(QStringLiteral("sto"), n) : -1;
        // The cache moves only after a successful commit, so a failure leaves it as it was.
        if (last < 0 || !t.commit())
            return -1;
        m_idNext = last - n + 1;
        m_idEnd = last + 1;
    }
    const qint64 first = m_idNext;
    m_idNext += count;
    return first;
}

bool Database::setDeferred(qint64 sto, const QDateTime &when)
{
    QSqlQuery q(m_db);
    // A second deferral for the same qdsto fails on the primary key.
    q.prepare(QStringLiteral("insert into qdsrvdefer (qdsto, qdwhen) values (:s, :w)"));
    q.bindValue(QStringLiteral(":s"), sto);
    q.bindValue(QStringLiteral(":w"), when.toString(StoredDateTimeFormat));
    if (q.exec())
        return true;
    m_lastError = q.lastError().text();
    return false;
}

void Database::clearDeferred(qint64 sto)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from qdsrvdefer where qdsto = :s"));
    q.bindValue(QStringLiteral(":s"), sto);
    // Errors are ignored; a fax with no row is not an error.
    q.exec();
}

QHash<qint64, QDateTime> Database::deferredTimes()
{
    QHash<qint64, QDateTime> out;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("select qdsto, qdwhen from qdsrvdefer")))
        while (q.next())
            out.insert(q.value(0).toLongLong(), QDateTime::fromString(q.value(1).toString(), StoredDateTimeFormat));
    return out;
}

qint64 Database::nextBookIndex()
{
    QSqlQuery q(m_db);
    // On PostgreSQL the value is read outside any transaction; SQLite needs the bump and read
    // below.
    if (m_target.dialect == qdschema::Dialect::PostgreSQL) {
        if (!q.exec(QStringLiteral("select nextval from qdbookrowprog")) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }
    // SQLite: a one-row table, bumped and read under one write lock.
    Transaction t(*this);
    // The update lands before the select under the same write lock, so two processes cannot read
    // the same value.
    if (!t.ok() || !q.exec(QStringLiteral("update qdbookrowprog set nextval = nextval + 1"))
        || !q.exec(QStringLiteral("select nextval from qdbookrowprog")) || !q.next())
        return -1;
    const qint64 v = q.value(0).toLongLong();
    // Releases the select before the commit, so no statement is left active on the connection.
    q.finish();
    return t.commit() ? v : -1;
}

std::optional<UserInfo> Database::user(const QString &name)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select qduser, qdpass, qdtype, qdgroup, qdname, qddeldeny, qdmoddeny "
                             "from qdusers where qduser = :u"));
    q.bindValue(QStringLiteral(":u"), name);
    // A failed query and an unknown user both give nullopt; only the failure sets lastError.
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    // The two deny flags are true only for exactly "T"; any other text, including empty, means
    // allowed.
    return UserInfo{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString() == QLatin1String("T"),
                    q.value(6).toString() == QLatin1String("T")};
}

bool Database::hasUsers()
{
    QSqlQuery q(m_db);
    // A failed query reads as no users.
    return q.exec(QStringLiteral("select count(*) from qdusers")) && q.next() && q.value(0).toLongLong() > 0;
}

QStringList Database::userNames()
{
    QStringList out;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("select qduser from qdusers where qduser <> 'PROPR' order by qduser")))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

Transaction::Transaction(Database &db) : m_db(db)
{
    if (db.dialect() == qdschema::Dialect::SQLite) {
        QSqlQuery q(db.db());
        // SQLite gets explicit SQL so that the write lock is taken at BEGIN; other dialects use
        // the driver's transaction.
        m_ok = q.exec(QStringLiteral("begin immediate"));
        if (!m_ok)
            db.setLastError(q.lastError().text());
    } else {
        m_ok = db.db().transaction();
        if (!m_ok)
            db.setLastError(db.db().lastError().text());
    }
}

Transaction::~Transaction()
{
    // There is nothing to undo when the transaction never began or commit already ran, whatever
    // its result.
    if (!m_ok || m_done)
        return;
    if (m_db.dialect() == qdschema::Dialect::SQLite) {
        QSqlQuery q(m_db.db());
        q.exec(QStringLiteral("rollback"));
    } else {
        m_db.db().rollback();
    }
}

bool Transaction::commit()
{
    if (!m_ok || m_done)
        return false;
    // The transaction is marked done before committing, so a failed commit is rolled back here and
    // the destructor does not roll back again. A second commit returns false.
    m_done = true;
    if (m_db.dialect() == qdschema::Dialect::SQLite) {
        QSqlQuery q(m_db.db());
        if (q.exec(QStringLiteral("commit")))
            return true;
        m_db.setLastError(q.lastError().text());
        q.exec(QStringLiteral("rollback"));
        return false;
    }
    if (m_db.db().commit())
        return true;
    m_db.setLastError(m_db.db().lastError().text());
    m_db.db().rollback();
    return false;
}

bool execBound(Database &db, QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    q.prepare(sql);
    // Values are bound positionally, in list order.
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (q.exec())
        return true;
    db.setLastError(q.lastError().text());
    return false;
}

} // namespace qdserver
