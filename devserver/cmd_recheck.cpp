// "recheck": the external party (qdext) of the faxes of one fax identifier, or of every fax
// ("ALL", administrators only), named again from the phonebook: the contact under which the
// fax's owner knows the number (personal, then department, then company). A fax whose number is
// in no such contact keeps its name. A user other than an administrator or supervisor only
// touches the faxes it may see.
//
// The tables are walked on a database worker in batches by id, each batch in one transaction
// with one move of the change counter when a name changed.
#include "commands.h"
#include "faxaccess.h"
#include "phonebook.h"
#include "session.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

namespace qdserver::handlers {

namespace {

constexpr int BatchRows = 500;

struct Rename {
    qint64 sto;
    QString name;
};

class Rechecker {
public:
    explicit Rechecker(Database &db) : m_db(db) {}

    // Renames the rows of the table that match the condition; false on a database failure.
    bool run(const QString &table, const QString &condition, const QVariantList &binds)
    {
        qint64 last = 0;
        for (;;) {
            // The batch is read whole before the phonebook is asked: a forward-only result still
            // being fetched would be cut short by another query on the connection.
            struct Row {
                qint64 sto;
                QString number, owner, ext;
            };
            QList<Row> batch;
            {
                QSqlQuery q(m_db.db());
                q.setForwardOnly(true);
                q.prepare(QStringLiteral("select qdsto, qdfaxnum, qduser, qdext from %1 where qdsto > ? and %2 "
                                         "order by qdsto limit %3")
                              .arg(table, condition)
                              .arg(BatchRows));
                q.addBindValue(last);
                for (const QVariant &b : binds)
                    q.addBindValue(b);
                if (!q.exec())
                    return false;
                while (q.next())
                    batch << Row{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString()};
            }
            QList<Rename> renames;
            for (const Row &row : std::as_const(batch)) {
                last = row.sto;
                const QString name = nameFor(row.number, row.owner);
                if (!name.isEmpty() && name != row.ext)
                    renames << Rename{row.sto, name};
            }
            const qsizetype rows = batch.size();
            if (!renames.isEmpty() && !write(table, renames))
                return false;
            m_changed += renames.size();
            if (rows < BatchRows)
                return true;
        }
    }

    qint64 changed() const { return m_changed; }

private:
    QString nameFor(const QString &number, const QString &owner)
    {
        if (number.trimmed().isEmpty())
            return {};
        auto contacts = m_contacts.find(number);
        if (contacts == m_contacts.end()) {
            // Bounded memory over a large table: the cache starts again when it grows.
            if (m_contacts.size() > 10000)
                m_contacts.clear();
            contacts = m_contacts.insert(number, contactsForNumber(m_db, number));
        }
        if (contacts->isEmpty())
            return {};
        auto group = m_groups.find(owner);
        if (group == m_groups.end()) {
            const auto info = m_db.user(owner);
            group = m_groups.insert(owner, info ? info->group : QString());
        }
        return contactNameFor(*contacts, owner, *group);
    }

    bool write(const QString &table, const QList<Rename> &renames)
    {
        Transaction t(m_db);
        QSqlQuery q(m_db.db());
        q.prepare(QStringLiteral("update %1 set qdext = ? where qdsto = ?").arg(table));
        bool ok = t.ok();
        for (const Rename &r : renames) {
            q.addBindValue(r.name);
            q.addBindValue(r.sto);
            ok = ok && q.exec();
        }
        return ok && m_db.bumpCounter() && t.commit();
    }

    Database &m_db;
    QHash<QString, QList<NumberContact>> m_contacts;
    QHash<QString, QString> m_groups;
    qint64 m_changed = 0;
};

} // namespace

void recheck(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 1, v) || !modifyAllowed(s))
        return;
    const bool all = v[0] == QLatin1String("ALL");
    if (all && !administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    if (!all && v[0].trimmed().isEmpty()) {
        s.ko(QStringLiteral("identificativo fax mancante"));
        return;
    }
    answerFromDb(s, [all, number = v[0], scope = visibleScope(s.user())](Database &db) {
        Rechecker r(db);
        const QString condition = all ? QStringLiteral("1 = 1") : QStringLiteral("qdfaxnum = ? and ") + scope.condition;
        const QVariantList binds = all ? QVariantList{} : QVariantList{number} + scope.binds;
        for (const QString &table : {QStringLiteral("qdhistory"), QStringLiteral("qdhistorysto")})
            if (!r.run(table, condition, binds))
                return done(false);
        return Answer::yes(QStringLiteral("esterni aggiornati: %1 fax").arg(r.changed()));
    });
}

} // namespace qdserver::handlers
