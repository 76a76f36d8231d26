// Distribution lists in the database: list heads (qddistribhead) and their members
// (qddistribrow, each a phonebook number by its row index), read and changed for a user. As in
// the phonebook (addressbook.h), every operation keeps to the user's owner scopes: a list the
// user does not see is neither read nor changed, whatever key the caller passes, and only
// outgoing numbers of contacts the user sees become members. Messages are the user's texts;
// details the driver's, for stderr.
#pragma once

#include "addressbook.h"

namespace qddb {

struct DistHead {
    OwnedKey key;
    QString descr;
};

// A number as the distribution lists show it: its row index, its contact's key and its data.
struct DistNumber {
    qlonglong index = 0;
    OwnedKey contact;
    QString dest, branch, numfax, phone;
};

// The list with that key, when the user sees it.
LookupValue<std::optional<DistHead>> ReadDistList(const QDDatabase &db, const UserScope &who, const OwnedKey &key);
// The list's members, ordered by contact name.
LookupValue<QList<DistNumber>> ReadDistMembers(const QDDatabase &db, const UserScope &who, const OwnedKey &key);

// Inserts (`insert`) or updates (the description) the list head. A duplicate key, an empty
// name or a list the user does not see fails.
ChangeResult SaveDistList(const QDDatabase &db, const UserScope &who, const DistHead &head, bool insert);
// Deletes the list's members, then its head (the second runs after a failure of the first).
ChangeResult DeleteDistList(const QDDatabase &db, const UserScope &who, const OwnedKey &key);

inline constexpr char DuplicateMemberMessage[] = "Elemento già inserito";

// Adds the number to the list. A number already there fails with DuplicateMemberMessage; a
// number that is not an outgoing one of a contact the user sees is refused.
ChangeResult AddDistMember(const QDDatabase &db, const UserScope &who, const OwnedKey &list, qlonglong index);
// Removes the number from this list only.
ChangeResult RemoveDistMember(const QDDatabase &db, const UserScope &who, const OwnedKey &list, qlonglong index);

// The outgoing numbers (qdout "T") of the contacts of an owner scope ("" every contact the user
// sees, "A", "G", "P" as OwnerCondition takes them), ordered by contact (name, scope, owner),
// then fax number and addressee. `message` is the failure's text for the user.
LookupValue<QList<DistNumber>> ReadOutgoingNumbers(const QDDatabase &db, const UserScope &who, const QString &scope,
                                                   const char *message);

// The rows of the printed lists: every member with its list, ordered by list.
struct DistReportChoice {
    bool selection = false;    // only list names from `from` to `to`
    QString from, to;
    QString scope;             // "A", "G", "P" or "" for every list the user sees
};
struct DistReportRow {
    DistHead list;
    DistNumber number;
};
LookupValue<QList<DistReportRow>> ReadDistReport(const QDDatabase &db, const UserScope &who,
                                                 const DistReportChoice &choice);

} // namespace qddb
