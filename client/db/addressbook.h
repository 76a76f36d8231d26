// The phonebook in the database: contacts (qdbookhead) and their numbers (qdbookrow), read and
// changed for a user. Every operation keeps to the user's owner scopes (ownerscope.h): a contact
// or number the user does not see is neither read nor changed, whatever key the caller passes.
// Only administrators set the destination user and the associated rule; for anybody else those
// columns keep what is stored. Messages are the user's texts; details the driver's, for stderr.
#pragma once

#include "connection.h"
#include "lookupresult.h"
#include "ownerscope.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace qddb {

struct ContactHead {
    OwnedKey key;
    QString company, phone, user, rule, remote;
};

struct ContactNumber {
    qlonglong index = 0;   // qdindex, given when the number is created
    OwnedKey key;          // the contact's key
    QString dest, branch, numfax, phone, user, rule, remote;
    bool outgoing = false; // qdout "T"
};

// What a change did: one message per failed statement (the other statements still ran).
struct ChangeResult {
    QStringList messages;
    QStringList details;
    bool ok() const { return messages.isEmpty(); }
    void fail(const char *message, const QString &detail);
};

inline constexpr char IdentifierSeparator[] = "---------------------------------------------------";

bool IsAdministrator(const UserScope &who);

// The contact with that key, when the user sees it.
LookupValue<std::optional<ContactHead>> ReadContact(const QDDatabase &db, const UserScope &who, const OwnedKey &key);
// The contact's numbers ordered by addressee and fax number.
LookupValue<QList<ContactNumber>> ReadContactNumbers(const QDDatabase &db, const UserScope &who, const OwnedKey &key);
// Inserts (`insert`) or updates the contact. A duplicate key fails.
ChangeResult SaveContact(const QDDatabase &db, const UserScope &who, const ContactHead &contact, bool insert);
// Deletes the contact, its numbers and every distribution list entry of those numbers.
ChangeResult DeleteContact(const QDDatabase &db, const UserScope &who, const OwnedKey &key);

LookupValue<std::optional<ContactNumber>> ReadNumber(const QDDatabase &db, const UserScope &who, qlonglong index);
// Inserts (`insert`: a new row index is taken and set in `number`) or updates the number.
ChangeResult SaveNumber(QDDatabase &db, const UserScope &who, ContactNumber &number, bool insert);
// Deletes the number and its distribution list entries.
ChangeResult DeleteNumber(const QDDatabase &db, const UserScope &who, qlonglong index);

// The lines of the search by fax identifier: the phonebook numbers and the distribution list
// members whose fax number holds `text`, among the contacts and lists the user sees.
struct IdentifierMatches {
    QStringList book;
    QStringList lists;
    QString message, detail;
};
IdentifierMatches SearchFaxIdentifier(const QDDatabase &db, const UserScope &who, const QString &text);

// The rows of the printed phonebook: every number with its contact, ordered by contact name.
struct BookReportChoice {
    bool selection = false;    // only contact names from `from` to `to`
    QString from, to;
    bool outgoingOnly = false;
    QString scope;             // "A", "G", "P" or "" for every contact the user sees
};
struct BookReportRow {
    ContactHead head;
    ContactNumber number;
};
LookupValue<QList<BookReportRow>> ReadBookReport(const QDDatabase &db, const UserScope &who,
                                                 const BookReportChoice &choice);

} // namespace qddb
