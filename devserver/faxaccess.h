// What the commands on stored faxes share: finding the fax of an id that the user may act on,
// the rights that depend only on the user, and the part of the history a user may see.
//
// Rights: a user acts only on the faxes it may see (its own; a department head also those of the
// department's users; administrators and supervisors all). A user with "may not delete" cannot
// delete or put a fax in the trash; a user who "may only send and consult" cannot change a fax
// either, except marking it as seen, which the fax detail does on opening.
#pragma once

#include "commands.h"
#include "history.h"

#include <QVariantList>
#include <functional>
#include <optional>

namespace qdserver {

class Spool;

// The fax of the id that the user may act on; else none, with the refusal in *refusal.
std::optional<FaxRow> accessibleFax(History &h, const UserInfo &who, const QString &idText, Answer *refusal);

// Checks on the event loop; each answers KO itself and returns false.
bool modifyAllowed(Session &s);
bool deleteAllowed(Session &s);

// OK, or KO for a database failure.
Answer done(bool ok);

// On a database worker: the user's fax of the id, then change(history, row) for the answer.
void changeFax(Session &s, const QString &idText, std::function<Answer(History &, const FaxRow &)> change);

// The rows of a history table that the user may see, as a condition on its qduser column (with
// its bound values, in order), to be put after "where" or "and".
struct VisibleScope {
    QString condition;
    QVariantList binds;
};
VisibleScope visibleScope(const UserInfo &who);

// A new row like row in table, with the changes, its document and voice message copied in the
// spool under the new id (so removing one never breaks the other), inserted in one transaction
// with alsoInTransaction(new id) and a move of the change counter. The new id, or -1 with the
// refusal in *refusal (nothing left behind).
qint64 insertCopy(Database &db, const Spool &spool, const FaxRow &row, const QString &table, QVariantHash changes,
                  Answer *refusal, const std::function<bool(qint64)> &alsoInTransaction = {});

// States of a fax that the line still has to deal with.
bool inTheWorks(const QString &stat);

} // namespace qdserver
