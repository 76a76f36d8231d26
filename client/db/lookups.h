// The lookup lists of the client: the values offered by combo boxes and the rows of the
// phonebook and department trees, narrowed by the user's type and owner scopes. Each runs its
// own query on the given connection, reads it to the end and frees it before returning.
#pragma once

#include "connection.h"
#include "lookupresult.h"

#include <QString>
#include <QStringList>

namespace qddb {

// Who is asking: login name, department and access type ("A" administrator, "S" supervisor,
// "R" department head, anything else an ordinary user).
struct UserScope {
    QString user;
    QString group;
    QString type;
};

// Owner scope codes and the captions of their tree roots.
inline constexpr char ScopeCompany[] = "A";
inline constexpr char ScopeGroup[] = "G";
inline constexpr char ScopePersonal[] = "P";
inline constexpr char CompanyOwner[] = "==";
inline constexpr char ProprietorUser[] = "PROPR";

// Departments; with `all` false an ordinary user or department head gets only the own
// department, without a query.
LookupList LoadGroups(const QDDatabase &db, const UserScope &who, bool all);
LookupList LoadRules(const QDDatabase &db);
LookupList LoadTimeTypes(const QDDatabase &db);
LookupList LoadDocTypes(const QDDatabase &db);
LookupList LoadDialTypes(const QDDatabase &db);
// Users, never "PROPR"; with `all` false a department head gets the own department's users and
// an ordinary user only the own name, without a query.
LookupList LoadUsers(const QDDatabase &db, const UserScope &who, bool all);
// Server commands and printers; with `all` false names holding ":" are left out.
LookupList LoadPrinters(const QDDatabase &db, bool all);
LookupList LoadCoverFileTypes(const QDDatabase &db);
// Items "code - description".
LookupList LoadOperationTypes(const QDDatabase &db);
LookupList LoadRemoteServers(const QDDatabase &db);
// The remote servers that accept faxes for sending (qdcansubmit 'T'), in the table's order.
LookupList LoadSubmitServers(const QDDatabase &db);
LookupList LoadCovers(const QDDatabase &db);
LookupList LoadBackgrounds(const QDDatabase &db);
// Lines by direction: "I" receiving, "O" sending, "E" both, anything else every line.
LookupList LoadLines(const QDDatabase &db, const QString &direction);

// Phonebook contacts and distribution lists of an owner scope: "" what the user sees (every
// company row, the personal rows of the user, the department rows of the user's department),
// "A" company rows, "P" the user's personal rows, "G" the department's rows; any other code
// selects nothing. Items are the name, or with `withOwner` "name | scope | owner".
LookupList LoadBooks(const QDDatabase &db, const UserScope &who, bool withOwner, const QString &scope);
LookupList LoadDistribLists(const QDDatabase &db, const UserScope &who, bool withOwner, const QString &scope);

// "code - description" of an operation type, empty when the code is unknown.
LookupValue<QString> GetOperationTypeText(const QDDatabase &db, const QString &code);
// The number for a new operation of the rule: its largest row number plus 1 (1 for a rule
// without operations); 0 on error.
LookupValue<int> NextRuleRow(const QDDatabase &db, const QString &rule);
LookupValue<bool> CoverExists(const QDDatabase &db, const QString &name);
// The row index of the contact's number (the highest when several), 0 when there is none.
LookupValue<qlonglong> FindBookRowIndex(const QDDatabase &db, const QString &name, const QString &tyown,
                                        const QString &owner, const QString &faxnum);

// When a fax of the current section is due and how urgent it is, as the history keeps it.
struct FaxSchedule {
    QString date;       // qddatelast
    QString time;       // qdtimelast
    int priority = 0;   // qdcron, 0 when empty
    bool found = false;
};
LookupValue<FaxSchedule> ReadFaxSchedule(const QDDatabase &db, qlonglong faxId);

// The roots of the phonebook tree, by owner scope: company, department, personal.
inline const QStringList BookTreeRoots{QStringLiteral("AZIENDALE"), QStringLiteral("DI GRUPPO"),
                                       QStringLiteral("PERSONALE")};
// The phonebook tree: the roots "AZIENDALE", "DI GRUPPO", "PERSONALE", and under each the
// contacts of that scope ordered by name ("name" for company contacts, "name [owner]" for the
// others); every contact with `all`, else the ones the user sees.
LookupTree FillBookTree(const QDDatabase &db, const UserScope &who, bool all);
// The root "REPARTI", one node per department and under each its users (never "PROPR").
LookupTree FillDepartmentTree(const QDDatabase &db);

} // namespace qddb
