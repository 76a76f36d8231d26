// The recipients of a fax or an SMS: the lines of the recipient list with their phonebook row
// indexes, and the values each line gives to its recipient command ("dest"/"newdest").
//
// A line taken from the phonebook or a distribution list carries the row's index (qdindex); its
// number, addressee, department and contact name are read again from the row when the job is
// sent, and the number read must still occur within the line's text. A typed line, or one from
// the vCard address book or an external source, has index 0: its text is the number.
#pragma once

#include "connection.h"
#include "ownerscope.h"

#include <QList>
#include <QString>

namespace qdsend {

inline const QString WrongRecipientMessage =
    QStringLiteral("Attenzione: destinatario errato - contattare assistenza");

// One line of the recipient list.
struct Recipient {
    QString text;
    qlonglong index = 0;   // qdindex of the phonebook row; 0 for a recipient not from the phonebook
    bool operator==(const Recipient &) const = default;
};

// The values of one recipient command.
struct RecipientCommand {
    QString number;
    QString attention;    // addressee ("Alla C.A.")
    QString department;
    QString name;         // the recipient's name ("newdest" only)
    qlonglong index = 0;
    bool operator==(const RecipientCommand &) const = default;
};

// The fax dialog's fields that replace the phonebook's values of a single recipient: "Alla C.A."
// (eDest), "Reparto" (eRep) and "Destinatario" (eEsterno).
struct FaxOverrides {
    QString dest;
    QString rep;
    QString esterno;
};

struct ResolvedRecipients {
    QList<RecipientCommand> commands;   // complete only on success
    QString message;                    // the user's message; empty on success
    QString detail;                     // the driver's text, for stderr
    bool failed() const { return !message.isEmpty(); }
};

// The commands of a fax's recipient list. Several lines: a phonebook line gives the row's number,
// addressee, department and contact name; a typed line its text as the number. One line: a
// phonebook line gives number, addressee and department (no name), and each non-empty override
// replaces addressee, department or gives the name; a typed line takes all three from the
// overrides. A row whose number is not within its line's text, or that the user can no longer
// see, stops with "Attenzione: destinatario errato - contattare assistenza".
ResolvedRecipients ResolveFaxRecipients(const qddb::QDDatabase &db, const qddb::UserScope &who,
                                        const QList<Recipient> &lines, const FaxOverrides &overrides);

// The commands of an SMS's recipient list: a phonebook line gives number, addressee and
// department, a typed line its text as the number; names are never sent. The same check.
ResolvedRecipients ResolveSmsRecipients(const qddb::QDDatabase &db, const qddb::UserScope &who,
                                        const QList<Recipient> &lines);

} // namespace qdsend
