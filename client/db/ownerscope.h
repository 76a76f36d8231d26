// Owner scopes of phonebook contacts and distribution lists: company rows (owner "=="), the rows
// of a department (owner the department) and a user's personal rows (owner the login name). A
// user sees every company row, the rows of his own department and his own personal rows, and
// nothing else: the condition below is the one place that says so for every query.
#pragma once

#include "lookups.h"

#include <QString>
#include <QVariantList>

namespace qddb {

// The key of a contact or a list: name, scope code and owner.
struct OwnedKey {
    QString name;
    QString tyown;
    QString owner;
    bool operator==(const OwnedKey &) const = default;
};

// The condition, in parentheses and without "where", selecting the rows of an owner scope
// code: "" what the user sees, "A" company rows, "P" the user's personal rows, "G" the rows of
// the user's department. `prefix` goes before the column names ("A." in a join). False for any
// other code, which selects nothing.
bool OwnerCondition(const UserScope &who, const QString &scope, const QString &prefix, QString *condition,
                    QVariantList *values);

// Whether the user sees the row with that key (the same rule as OwnerCondition with "").
bool IsVisible(const UserScope &who, const OwnedKey &key);

// The owner that goes with a scope code for this user: "==" for "A", the department for "G",
// the login name for "P".
QString ScopeOwner(const UserScope &who, const QString &scope);

// "Aziendale", "Di gruppo" or "Personale"; empty for an unknown code.
QString ScopeCaption(const QString &scope);

} // namespace qddb
