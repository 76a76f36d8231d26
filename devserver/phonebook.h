// The phonebook as the server reads it: the contacts that hold a fax number.
#pragma once

#include <QList>
#include <QString>

namespace qdserver {

class Database;

struct NumberContact {
    QString name;         // qdbookhead.qdname
    QString scope;        // qdtyown: A company, G department, P personal
    QString owner;        // qdowner
    QString numberUser;   // qdbookrow.qduser: internal user for faxes from this number
    QString contactUser;  // qdbookhead.qduser: the same, set on the contact
};

// Every phonebook row with the number, with its contact, in the order of the rows; empty on a
// database failure.
QList<NumberContact> contactsForNumber(Database &db, const QString &number);

// The user that faxes from the number go to: the destination user of a phonebook row with the
// number, else of that row's contact, when it is set and is a real user; empty when none.
QString destinationUser(Database &db, const QString &number);

// The name under which the owner (of the group) knows the number: a personal contact first,
// then one of the department, then a company contact; empty when none.
QString contactNameFor(const QList<NumberContact> &contacts, const QString &owner, const QString &group);

} // namespace qdserver
