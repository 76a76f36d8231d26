#include "recipients.h"

#include "addressbook.h"

namespace qdsend {

namespace {

// The command of one line, before the overrides. False (with the result's message) when the
// row cannot be read or no longer matches the line.
bool resolveLine(const qddb::QDDatabase &db, const qddb::UserScope &who, const Recipient &line, bool withName,
                 RecipientCommand *command, ResolvedRecipients *result)
{
    command->index = line.index;
    if (line.index == 0) {
        command->number = line.text;
        return true;
    }
    const auto read = qddb::ReadNumber(db, who, line.index);
    if (read.failed()) {
        result->message = read.message;
        result->detail = read.detail;
        return false;
    }
    // A row that was deleted (or is no longer visible) since the line was added is as wrong as
    // one whose number changed.
    if (!read.value || !line.text.contains(read.value->numfax)) {
        result->message = WrongRecipientMessage;
        return false;
    }
    command->number = read.value->numfax;
    command->attention = read.value->dest;
    command->department = read.value->branch;
    if (withName)
        command->name = read.value->key.name;
    return true;
}

} // namespace

ResolvedRecipients ResolveFaxRecipients(const qddb::QDDatabase &db, const qddb::UserScope &who,
                                        const QList<Recipient> &lines, const FaxOverrides &overrides)
{
    ResolvedRecipients result;
    const bool single = lines.size() == 1;
    for (const Recipient &line : lines) {
        RecipientCommand command;
        if (!resolveLine(db, who, line, !single, &command, &result)) {
            result.commands.clear();
            return result;
        }
        if (single) {
            if (line.index == 0) {
                command.attention = overrides.dest;
                command.department = overrides.rep;
                command.name = overrides.esterno;
            } else {
                if (!overrides.dest.isEmpty())
                    command.attention = overrides.dest;
                if (!overrides.rep.isEmpty())
                    command.department = overrides.rep;
                if (!overrides.esterno.isEmpty())
                    command.name = overrides.esterno;
            }
        }
        result.commands << command;
    }
    return result;
}

ResolvedRecipients ResolveSmsRecipients(const qddb::QDDatabase &db, const qddb::UserScope &who,
                                        const QList<Recipient> &lines)
{
    ResolvedRecipients result;
    for (const Recipient &line : lines) {
        RecipientCommand command;
        if (!resolveLine(db, who, line, false, &command, &result)) {
            result.commands.clear();
            return result;
        }
        result.commands << command;
    }
    return result;
}

} // namespace qdsend
