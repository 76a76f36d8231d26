// Copying contacts from another address book (the personal vCard address book, an external
// ODBC source) into the phonebook of a user's owner scope: a whole source at once, one contact,
// or one number added to a contact of the phonebook.
#pragma once

#include "addressbook.h"
#include "connection.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace qddb {

// A contact of the source: its name and its numbers (fax numbers, e-mail addresses, ...).
struct ImportContact {
    QString name;
    QStringList numbers;
};

// Names longer than the phonebook's name column are cut to it.
inline constexpr int ContactNameLength = 30;

inline constexpr char AlreadyInserted[] = "Elemento già inserito";
// Said after the message of a failed whole-source copy, and alone when the user stopped it.
inline constexpr char ImportRolledBack[] = "Copia annullata: la rubrica non è stata modificata";

struct ImportResult {
    int contactsAdded = 0;      // new contacts
    int numbersAdded = 0;       // new numbers
    int numbersFound = 0;       // numbers the contact already had (not added again)
    int listMembersAdded = 0;   // new members of the pick list
    int skipped = 0;            // contacts without a name
    bool cancelled = false;     // stopped by the progress callback: nothing was kept
    QString message, detail;    // a failure: nothing was kept
    bool failed() const { return !message.isEmpty(); }
};

// Copies a whole source into the user's phonebook with the scope code ("A", "G" or "P") and its
// owner, in one transaction: everything or, on any failure or when `progress` returns false,
// nothing. A contact already in the phonebook is kept; a number the contact already has (same
// name, scope, owner and number) is not added again; new numbers are outgoing. With a list name
// the distribution list of that name, scope and owner is created when missing and gets every
// number of the source, new or found, that it does not hold yet. `progress` is called now and
// then with the contacts done and their total.
ImportResult ImportSource(QDDatabase &db, const UserScope &who, const QString &scope,
                          const QList<ImportContact> &contacts, const QString &listName,
                          const std::function<bool(int done, int total)> &progress = {});

// Copies one contact with the scope code: the contact ("Elemento già inserito" when it exists,
// the numbers are still added) and each of its numbers as a new outgoing number, also when the
// contact had it already.
ChangeResult CopyContact(QDDatabase &db, const UserScope &who, const QString &scope, const ImportContact &contact);

// Adds the number to the phonebook contact `key` as a new outgoing number.
ChangeResult CopyNumber(QDDatabase &db, const UserScope &who, const OwnedKey &key, const QString &number);

} // namespace qddb
