/*
 * Copies contacts into one owner scope of the phonebook. ImportSource first reads the scope's
 * contacts, numbers and list members into memory. It then builds a Plan that marks each contact
 * and number as new or found, reserves indexes for all new numbers in one step, and writes through
 * three BatchInsert buffers, all inside one transaction that any failure or cancel rolls back.
 * CopyContact and CopyNumber go one row at a time through ReadContact, SaveContact and SaveNumber
 * instead.
 */
#include "bookimport.h"

#include "sqlexec.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace qddb {

namespace {

const char HeadMessage[] = "Errore in aggiornamento testata rubrica";
const char NumberMessage[] = "Errore in aggiornamento dettaglio rubrica";
const char ListMessage[] = "Errore in aggiornamento lista distribuzione";
const char IndexMessage[] = "Errore in progressivo rubrica";
const char ReadMessage[] = "Errore in check index book";

// Trims, cuts to ContactNameLength, then trims again so a cut ending on a space leaves no trailing
// blank; a name of only spaces becomes empty and its contact is skipped.
QString contactName(const QString &text)
{
    return text.trimmed().left(ContactNameLength).trimmed();
}

// Rows written many at a time: "insert into T (columns) values (...), (...), ..." with up to
// BatchRows rows per statement, so a large copy costs a few hundred round trips to the database
// instead of one per row. The full-size statement is prepared once and reused.
class BatchInsert
{
public:
    static constexpr int BatchRows = 100;

    // m_head is "insert into T (c1, c2, ...) values "; m_full is created on the connection here
    // but prepared only when the first full batch is written.
    BatchInsert(const QDDatabase &db, const QString &table, const QStringList &columns)
        : m_db(db), m_head(QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QStringLiteral(", ")))),
          m_width(int(columns.size())), m_full(db.db)
    {
    }
    // Adds a row; false with *error when a full batch could not be written.
    bool add(const QVariantList &row, QString *error)
    {
        // The row's values are appended one by one, so m_pending is a flat list of m_rows *
        // m_width values in row order.
        m_pending << row;
        ++m_rows;
        return m_rows < BatchRows || flush(error);
    }
    // Writes the rows still pending.
    bool flush(QString *error)
    {
        if (m_rows == 0)
            return true;
        QSqlQuery tail(m_db.db);
        // A full batch reuses m_full, which is prepared once; a shorter tail gets a statement
        // built for its exact row count, e.g. 37 rows of 3 columns give 37 groups and 111
        // placeholders.
        QSqlQuery &q = m_rows == BatchRows ? m_full : tail;
        if ((&q == &tail || !m_prepared) && !prepare(q, m_rows)) {
            *error = errorText(q);
            return false;
        }
        if (&q == &m_full)
            m_prepared = true;
        // Binding is by position across all rows: value j of row r goes to placeholder r * m_width
        // + j.
        for (int i = 0; i < m_pending.size(); ++i)
            q.bindValue(i, boundValue(m_pending.at(i)));
        const bool ok = q.exec();
        if (!ok)
            *error = errorText(q);
        // The buffer is emptied even when exec failed; ImportSource then rolls the whole
        // transaction back.
        m_pending.clear();
        m_rows = 0;
        return ok;
    }

private:
    bool prepare(QSqlQuery &q, int rows)
    {
        // One group such as "(?,?,?)" for three columns, repeated `rows` times and joined with
        // commas.
        const QString one = QLatin1Char('(') + QStringList(m_width, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        q.setForwardOnly(true);
        return q.prepare(m_head + QStringList(rows, one).join(QLatin1Char(',')));
    }

    const QDDatabase &m_db;
    QString m_head;
    int m_width;
    QSqlQuery m_full;
    bool m_prepared = false;
    QVariantList m_pending;
    int m_rows = 0;
};

// `count` new row indexes inside the caller's transaction. SQLite: the one-row table is moved on
// by `count` at once (the transaction keeps other writers out until commit). PostgreSQL: the
// view qdbookrowprog is read once per index in one statement (the subquery tied to each row
// runs again for every row, each run taking the sequence's next value). Other products: one read per index.
bool reserveIndexes(const QDDatabase &db, int count, QList<qlonglong> *indexes, QString *error)
{
    if (count == 0)
        return true;
    if (db.dialect == Dialect::SQLite) {
        QSqlQuery bump(db.db);
        // Moves the counter on by count at once, e.g. from 500 with count 3 to 503; the read below
        // then gives 503, and the indexes become 501, 502 and 503.
        if (!execBound(bump, QStringLiteral("update qdbookrowprog set nextval = nextval + ?"), {count}, error))
            return false;
        if (bump.numRowsAffected() != 1) {
            *error = QStringLiteral("qdbookrowprog must hold exactly one row");
            return false;
        }
        qlonglong last = 0;
        if (!eachRow(db.db, QStringLiteral("select nextval from qdbookrowprog"), {},
                      [&](const QSqlQuery &q) { last = q.value(0).toLongLong(); }, error))
            return false;
        for (qlonglong i = last - count + 1; i <= last; ++i)
            indexes->append(i);
        return true;
    }
    if (db.dialect == Dialect::PostgreSQL) {
        if (!eachRow(db.db,
                      QStringLiteral("select (select nextval from qdbookrowprog where g.i = g.i) "
                                     "from generate_series(1, ?) as g(i)"),
                      {count}, [&](const QSqlQuery &q) { indexes->append(q.value(0).toLongLong()); }, error))
            return false;
        // Should the database ever give one value for all rows, the indexes are read one by one.
        if (indexes->size() == count && QSet<qlonglong>(indexes->begin(), indexes->end()).size() == count)
            return true;
        // The values read so far are dropped, and the loop below takes each index on its own, as
        // it does for other products.
        indexes->clear();
    }
    QSqlQuery next(db.db);
    next.setForwardOnly(true);
    if (!next.prepare(QStringLiteral("select nextval from qdbookrowprog"))) {
        *error = errorText(next);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!next.exec() || !next.next()) {
            *error = next.lastError().isValid() ? errorText(next) : QStringLiteral("qdbookrowprog returned no row");
            return false;
        }
        indexes->append(next.value(0).toLongLong());
        next.finish();
    }
    return true;
}

// What the copy of a whole source will do, worked out before anything is written.
struct Plan {
    // ref is stored back into the numbers hash, so a number listed twice for one contact in the
    // source gets the same negative ref the second time, with insert false, and is counted as
    // found.
    struct Number {
        QString numfax;
        qlonglong ref = 0;   // > 0: an existing row index; < 0: -(n + 1) for the n-th new number
        bool insert = false; // this entry creates the new number
    };
    struct Contact {
        QString name;
        bool insert = false;
        QList<Number> numbers;
    };
    QList<Contact> contacts;
    int newNumbers = 0;
};

} // namespace

ImportResult ImportSource(QDDatabase &db, const UserScope &who, const QString &scope,
                          const QList<ImportContact> &contacts, const QString &listName,
                          const std::function<bool(int, int)> &progress)
{
    ImportResult out;
    const auto fail = [&](const char *message, const QString &detail) {
        out.message = QString::fromUtf8(message);
        out.detail = detail;
    };
    if (scope != QLatin1String(ScopeCompany) && scope != QLatin1String(ScopeGroup)
        && scope != QLatin1String(ScopePersonal)) {
        fail(HeadMessage, QStringLiteral("unknown owner scope \"%1\"").arg(scope));
        return out;
    }
    const QString owner = ScopeOwner(who, scope);
    const QString list = listName.trimmed().left(ContactNameLength).trimmed();
    const QVariantList scopeValues{scope, owner};
    const QVariantList listKey{list, scope, owner};
    if (!db.db.transaction()) {
        fail(HeadMessage, db.db.lastError().text());
        return out;
    }
    QString error;
    // Every failure after the transaction began leaves here. It rolls back, zeroes the added and
    // found counts (skipped stays as counted) and returns a copy of out; a null message, used on
    // cancel, leaves no failure text.
    const auto rollBack = [&](const char *message) {
        if (message)
            fail(message, error);
        db.db.rollback();
        out.contactsAdded = out.numbersAdded = out.numbersFound = out.listMembersAdded = 0;
        return out;
    };

    // What the scope already holds: its contacts, its numbers (the highest index of each contact
    // and number), the list and its members.
    QSet<QString> heads;
    QHash<QString, qlonglong> numbers;   // name + "\n" + number -> row index
    const auto numberKey = [](const QString &name, const QString &numfax) {
        return name + QLatin1Char('\n') + numfax;
    };
    bool listExists = false;
    QSet<qlonglong> members;
    bool read = eachRow(db.db, QStringLiteral("select qdname from qdbookhead where qdtyown = ? and qdowner = ?"),
                         scopeValues, [&](const QSqlQuery &q) { heads.insert(q.value(0).toString()); }, &error)
        && eachRow(db.db, QStringLiteral("select qdname, qdnumfax, qdindex from qdbookrow where qdtyown = ? and qdowner = ?"),
                    scopeValues,
                    [&](const QSqlQuery &q) {
                        // operator[] inserts 0 for a new key, so the max keeps the highest index
                        // when the same name and number sit on several rows.
                        qlonglong &index = numbers[numberKey(q.value(0).toString(), q.value(1).toString())];
                        index = std::max(index, q.value(2).toLongLong());
                    },
                    &error);
    if (read && !list.isEmpty()) {
        read = eachRow(db.db, QStringLiteral("select count(*) from qddistribhead where qdname = ? and qdtyown = ? "
                                           "and qdowner = ?"),
                        listKey, [&](const QSqlQuery &q) { listExists = q.value(0).toLongLong() > 0; }, &error)
            && eachRow(db.db, QStringLiteral("select qdindex from qddistribrow where qdname = ? and qdtyown = ? "
                                           "and qdowner = ?"),
                        listKey, [&](const QSqlQuery &q) { members.insert(q.value(0).toLongLong()); }, &error);
    }
    if (!read)
        return rollBack(ReadMessage);

    // The plan is built before any write, so duplicates within the source are caught: a name seen
    // earlier is already in heads and is not inserted twice, though its numbers are still planned.
    Plan plan;
    for (const ImportContact &source : contacts) {
        Plan::Contact contact;
        contact.name = contactName(source.name);
        if (contact.name.isEmpty()) {
            ++out.skipped;
            continue;
        }
        if (!heads.contains(contact.name)) {
            heads.insert(contact.name);
            contact.insert = true;
        }
        for (const QString &raw : source.numbers) {
            const QString numfax = raw.trimmed();
            if (numfax.isEmpty())
                continue;
            qlonglong &ref = numbers[numberKey(contact.name, numfax)];
            // ref 0 means neither the scope nor an earlier source entry has this number; the first
            // new number gets ref -1, which later reads indexes.at(0).
            Plan::Number number{numfax, ref, ref == 0};
            if (number.insert)
                number.ref = ref = -(++plan.newNumbers);
            contact.numbers << number;
        }
        plan.contacts << contact;
    }

    QList<qlonglong> indexes;
    // All new indexes are taken before any insert, so each planned number has its index when its
    // row is written.
    if (!reserveIndexes(db, plan.newNumbers, &indexes, &error))
        return rollBack(IndexMessage);

    // The list head is written only when the read above did not find it.
    if (!list.isEmpty() && !listExists) {
        QSqlQuery q(db.db);
        if (!execBound(q, QStringLiteral("insert into qddistribhead (qdname, qdtyown, qdowner) values (?, ?, ?)"),
                       listKey, &error))
            return rollBack(ListMessage);
    }
    // The three tables are not tied by keys, so each batch is written whenever it is full.
    BatchInsert insertHead(db, QStringLiteral("qdbookhead"), {"qdname", "qdtyown", "qdowner"});
    BatchInsert insertNumber(db, QStringLiteral("qdbookrow"), {"qdindex", "qdname", "qdtyown", "qdowner", "qdnumfax", "qdout"});
    BatchInsert insertMember(db, QStringLiteral("qddistribrow"), {"qdname", "qdtyown", "qdowner", "qdindex"});
    const int total = int(plan.contacts.size());
    for (int c = 0; c < total; ++c) {
        // Asked before contact 0, 100, 200 and so on; false rolls everything back and reports
        // cancelled with no message.
        if (progress && c % 100 == 0 && !progress(c, total)) {
            out.cancelled = true;
            return rollBack(nullptr);
        }
        const Plan::Contact &contact = plan.contacts.at(c);
        if (contact.insert) {
            if (!insertHead.add({contact.name, scope, owner}, &error))
                return rollBack(HeadMessage);
            ++out.contactsAdded;
        }
        for (const Plan::Number &number : contact.numbers) {
            // Found numbers carry their own row index; new ones use a reserved index, e.g. ref -3
            // gives indexes.at(2).
            const qlonglong index = number.ref > 0 ? number.ref : indexes.at(-number.ref - 1);
            if (number.insert) {
                if (!insertNumber.add({index, contact.name, scope, owner, number.numfax, QStringLiteral("T")}, &error))
                    return rollBack(NumberMessage);
                ++out.numbersAdded;
            } else {
                ++out.numbersFound;
            }
            // members also gets the indexes added in this run, so a number reached through several
            // entries joins the list once.
            if (!list.isEmpty() && !members.contains(index)) {
                if (!insertMember.add({list, scope, owner, index}, &error))
                    return rollBack(ListMessage);
                members.insert(index);
                ++out.listMembersAdded;
            }
        }
    }
    // The partial batches are written only here; without these calls up to BatchRows - 1 rows per
    // table would never reach the database.
    if (!insertHead.flush(&error))
        return rollBack(HeadMessage);
    if (!insertNumber.flush(&error))
        return rollBack(NumberMessage);
    if (!insertMember.flush(&error))
        return rollBack(ListMessage);
    if (progress && !progress(total, total)) {
        out.cancelled = true;
        return rollBack(nullptr);
    }
    // A failed commit is rolled back and reported with the commit's error text as detail.
    if (!db.db.commit()) {
        error = db.db.lastError().text();
        return rollBack(NumberMessage);
    }
    return out;
}

ChangeResult CopyContact(QDDatabase &db, const UserScope &who, const QString &scope, const ImportContact &contact)
{
    ChangeResult result;
    ContactHead head;
    head.key = {contactName(contact.name), scope, ScopeOwner(who, scope)};
    // Looks the contact up under its cut name; a failed lookup returns at once with its message
    // and detail.
    const auto existing = ReadContact(db, who, head.key);
    if (existing.failed()) {
        result.messages << existing.message;
        result.details << existing.detail;
        return result;
    }
    // An existing contact adds AlreadyInserted to the result, yet the loop below still copies its
    // numbers.
    if (existing.value) {
        result.fail(AlreadyInserted, QStringLiteral("contact exists"));
    } else {
        const ChangeResult saved = SaveContact(db, who, head, true);
        if (!saved.ok())
            return saved;   // without its contact no number is added
    }
    // Each number's messages and details are gathered, and one failed number does not stop the
    // rest.
    for (const QString &number : contact.numbers) {
        const ChangeResult added = CopyNumber(db, who, head.key, number);
        result.messages << added.messages;
        result.details << added.details;
    }
    return result;
}

ChangeResult CopyNumber(QDDatabase &db, const UserScope &who, const OwnedKey &key, const QString &number)
{
    ContactNumber row;
    row.key = key;
    row.numfax = number.trimmed();
    row.outgoing = true;
    return SaveNumber(db, who, row, true);
}

} // namespace qddb
