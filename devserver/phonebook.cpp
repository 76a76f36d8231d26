/*
 * Reads the phonebook tables to find the contacts that hold a fax number, and works out from those
 * rows which user incoming faxes from the number go to and the name an owner knows the number by.
 * contactsForNumber runs the one join query. destinationUser walks its result in order.
 * contactNameFor works on a list already loaded, so a caller can query once and ask names for
 * several owners.
 */
#include "phonebook.h"

#include "serverdb.h"

#include <QSqlQuery>
#include <QVariant>

namespace qdserver {

QList<NumberContact> contactsForNumber(Database &db, const QString &number)
{
    QList<NumberContact> out;
    QSqlQuery q(db.db());
    // The join pairs each row with its head on all three key columns (name, scope, owner), and
    // ordering by qdindex gives rows in phonebook order, so destinationUser's first match is the
    // earliest row.
    q.prepare(QStringLiteral("select A.qdname, A.qdtyown, A.qdowner, B.qduser, A.qduser from qdbookrow B, qdbookhead A "
                             "where B.qdnumfax = ? and A.qdname = B.qdname and A.qdtyown = B.qdtyown "
                             "and A.qdowner = B.qdowner order by B.qdindex"));
    q.addBindValue(number);
    if (!q.exec())
        return out;
    while (q.next())
        out << NumberContact{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString().trimmed(), q.value(4).toString().trimmed()};
    return out;
}

QString destinationUser(Database &db, const QString &number)
{
    for (const NumberContact &c : contactsForNumber(db, number)) {
        // The row's user is tried before its contact's user; "PROPR" and names db.user does not
        // find are skipped, so a row user "PROPR" with contact user "ROSSI" yields ROSSI when that
        // user exists.
        for (const QString &destination : {c.numberUser, c.contactUser}) {
            if (!destination.isEmpty() && destination != QLatin1String("PROPR") && db.user(destination))
                return destination;
        }
    }
    return {};
}

QString contactNameFor(const QList<NumberContact> &contacts, const QString &owner, const QString &group)
{
    for (const auto &[scope, who] : {std::pair{"P", owner}, std::pair{"G", group}, std::pair{"A", QStringLiteral("==")}}) {
        for (const NumberContact &c : contacts)
            if (c.scope == QLatin1String(scope) && c.owner == who && !who.isEmpty())
                return c.name;
    }
    return {};
}

} // namespace qdserver
