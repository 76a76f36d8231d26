/*
 * Builds a standard-seeded TestDatabase and opens a named connection of its own. On that
 * connection it inserts the test users, two covers, an address-book row and a document type. It
 * then starts a TestServer on the database and writes the two cover files into the spool. Tests
 * read and write data through value, exec and addFax on that same connection. writeTestTiff writes
 * multi-page blank images, each page with a filled band of rows.
 */
#include "serverfixture.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstring>

namespace {

// Numbers the fixture connection names and the default qdsto values, so fixtures in one process do
// not share them.
QAtomicInt serial;

// Users of the tests (password = user name, except where said).
const char *const Users[][6] = {
    // user, type, group, full name, qddeldeny, qdmoddeny
    {"admin", "A", "AMM", "Amministratore", "F", "F"},
    {"capo", "R", "VEN", "Carlo Capo", "F", "F"},
    {"mario", "U", "VEN", "Mario Rossi", "F", "F"},
    {"lucia", "U", "VEN", "Lucia Bianchi", "F", "F"},
    {"anna", "U", "AMM", "Anna D'Angelo", "F", "F"},
    {"ospite", "U", "VEN", "Ospite", "T", "T"},
    {"PROPR", "U", "", "Proprietario", "F", "F"},
};

} // namespace

ServerFixture::ServerFixture(qdserver::Options options)
{
    // m_database is a member that is already built before this body runs; on failure, the
    // constructor returns with m_error set and no server.
    if (!m_database.isValid()) {
        m_error = m_database.error();
        return;
    }
    m_connection = QStringLiteral("fixture-%1").arg(serial.fetchAndAddRelaxed(1));
    QString error;
    m_db = qdschema::openNative(m_database.target(), m_connection, &error);
    if (!m_db.isValid()) {
        m_error = error;
        return;
    }
    for (const auto &u : Users) {
        // Values are bound in order: the user name twice (as qduser and as qdpass), then type and
        // group, the full name read as UTF-8, and the two deny flags.
        if (!exec(QStringLiteral("insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, "
                                 "qdrule, qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial) "
                                 "values (?, ?, ?, ?, ?, '', '', '', 'F', '', ?, ?, '')"),
                  {QString::fromLatin1(u[0]), QString::fromLatin1(u[0]), QString::fromLatin1(u[1]),
                   QString::fromLatin1(u[2]), QString::fromUtf8(u[3]), QString::fromLatin1(u[4]),
                   QString::fromLatin1(u[5])})) {
            // Stops at the first user that fails, so the remaining rows and the server are
            // skipped.
            m_error = m_db.lastError().text();
            return;
        }
    }
    // The cover names Standard and Sfondo match the cover files written once the server is
    // listening.
    exec(QStringLiteral("insert into qdcover (qdname, qdfirst, qdtype, qdproc, qdspool) values "
                        "('Standard', 'T', 'TIF', 'F', ''), ('Sfondo', 'F', 'TIF', 'F', '')"));
    exec(QStringLiteral("insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, "
                        "qdphone, qduser, qdrule, qdout, qdremote) values "
                        "(7, 'Acme S.p.A.', 'A', '==', 'Ing. Neri', '', '0212345678', '', '', '', 'T', '')"));
    exec(QStringLiteral("insert into qdtydocu (qdtype, qddesc, qdtytime) values ('ORDINI', 'Ordini', '')"));
    m_server = std::make_unique<TestServer>(m_database.target(), spool(), options);
    if (!m_server->isListening())
        m_error = m_server->errorString();
    else if (!TestServer::writeCoverFile(spool(), QStringLiteral("Standard"))
             || !TestServer::writeCoverFile(spool(), QStringLiteral("Sfondo")))
        m_error = QStringLiteral("cannot write the cover files");
}

ServerFixture::~ServerFixture()
{
    // The server thread and this connection go before m_database drops the database.
    m_server.reset();
    // The handle is replaced with an empty QSqlDatabase before removeDatabase, so no copy still
    // refers to the connection.
    m_db.close();
    m_db = QSqlDatabase();
    // The name is empty when the constructor returned before naming the connection.
    if (!m_connection.isEmpty())
        QSqlDatabase::removeDatabase(m_connection);
}

QVariant ServerFixture::value(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    // Returns an invalid QVariant when the query fails or returns no row; otherwise it reads only
    // the first column of the first row.
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

bool ServerFixture::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    return q.exec();
}

qint64 ServerFixture::addFax(const QString &table, const QVariantHash &values)
{
    static const QStringList tables = {QStringLiteral("qdhistory"), QStringLiteral("qdhistorysto")};
    // The table name goes into the SQL text rather than being bound, so only these two names are
    // accepted; any other name returns -1.
    if (!tables.contains(table))
        return -1;
    // If values has no qdsto, the number is 90000 plus the serial counter; for example, 90003 when
    // the counter was 3.
    const qint64 sto = values.value(QStringLiteral("qdsto"), 90000 + serial.fetchAndAddRelaxed(1)).toLongLong();
    QStringList cols{QStringLiteral("qdsto")};
    QVariantList binds{sto};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // qdsto is skipped here because it is already the first column; the other columns follow
        // the hash's iteration order.
        if (it.key() == QLatin1String("qdsto"))
            continue;
        cols << it.key();
        binds << it.value();
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // Every value is bound through a ? placeholder; the result is the qdsto used on success,
    // otherwise -1.
    return exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')),
                                                                    marks.join(QLatin1Char(','))),
                binds)
               ? sto
               : -1;
}

bool writeTestTiff(const QString &path, int pages, int width, int length)
{
    QList<testtiff::Page> list;
    for (int p = 0; p < pages; ++p) {
        testtiff::Page page = testtiff::blankPage(width, length, 204, 196);
        // Each page gets ten rows filled with 0xff, moved down 20 rows per page: rows 10-19 on
        // page 0 and rows 30-39 on page 1. A band is cut off at length.
        for (int y = 10 + p * 20; y < 20 + p * 20 && y < length; ++y)
            std::memset(page.rows.data() + qsizetype(y) * page.rowBytes(), 0xff, size_t(page.rowBytes()));
        list << page;
    }
    return testtiff::write(path, list);
}
