// The administrator's routing tests: how an incoming fax would be recognised ("numtestnew") and how
// a number would be dialled ("dialtest", "dialtestnew"), answered from the routing tables as they
// stand, with the same matching the server uses on real faxes (incomingpattern.h, dialplan.h).
// Every answer is OK with readable lines; bad arguments are KO.
#include "commands.h"
#include "phonebook.h"
#include "routingtables.h"
#include "session.h"

namespace qdserver::handlers {

namespace {

// Reply lines are cut at 126 bytes: a longer line goes on as indented lines.
void addWrapped(QStringList &lines, const QString &line)
{
    // Lines are split every 110 characters, and continuation lines start with four spaces, so they
    // carry 106 characters of text; a 250-character line becomes pieces of 110, 106 and 34. An
    // empty line adds nothing.
    constexpr int Width = 110;
    QString rest = line;
    bool first = true;
    while (!rest.isEmpty()) {
        const QString prefix = first ? QString() : QStringLiteral("    ");
        const int room = Width - int(prefix.size());
        lines << prefix + rest.left(room);
        rest = rest.mid(room);
        first = false;
    }
}

// Where a user's setting comes from: "dell'utente mario" or "del reparto VEN di mario".
QString origin(const QString &from, const QString &user)
{
    return from == QLatin1String("utente") ? QStringLiteral("dell'utente ") + user
                                           : QStringLiteral("del %1 di %2").arg(from, user);
}

// The double quotes keep an empty or blank argument visible in the reply.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The lines of a rule: its name and its operations in order.
bool describeRule(Database &db, const QString &rule, const QString &why, QStringList &lines)
{
    // loadRule reports through exists whether the rule is defined. A false return is a database
    // failure, which the callers answer as a KO.
    QList<RuleOperation> ops;
    bool exists = false;
    if (!loadRule(db, rule, ops, &exists))
        return false;
    lines << QStringLiteral("Regola: ") + rule + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
    // An undefined rule gets one explanatory line. A defined rule with no rows gets "nessuna
    // operazione" instead.
    if (!exists && ops.isEmpty()) {
        lines << QStringLiteral("  la regola non esiste: nessuna operazione");
        return true;
    }
    if (ops.isEmpty())
        lines << QStringLiteral("  nessuna operazione");
    for (const RuleOperation &op : std::as_const(ops)) {
        QString text = QStringLiteral("  %1. %2").arg(op.row).arg(op.type);
        if (!op.typeText.isEmpty())
            text += QStringLiteral(" - ") + op.typeText;
        text += QStringLiteral("; eventi: ")
                + (op.events.isEmpty() ? QStringLiteral("nessuno") : op.events.join(QStringLiteral(", ")));
        // An IS operation shows its command and parameters. For any other type, the parameters are
        // a comma-separated list of users with empty entries dropped, and PROPR is spelled out as
        // the fax's owner.
        if (op.type == QLatin1String("IS")) {
            text += QStringLiteral("; comando: ") + op.command;
            if (!op.parameters.isEmpty())
                text += QLatin1Char(' ') + op.parameters;
        } else if (!op.parameters.isEmpty()) {
            QStringList users = op.parameters.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (QString &u : users)
                if (u == QLatin1String("PROPR"))
                    u = QStringLiteral("PROPR (proprietario del fax)");
            text += QStringLiteral("; utenti: ") + users.join(QStringLiteral(", "));
        }
        if (!op.condition.isEmpty())
            text += QStringLiteral("; condizione: ") + op.condition;
        addWrapped(lines, text);
    }
    return true;
}

// The result is resolved in order. The user comes from the pattern, else from the phonebook by the
// trimmed identification. The rule comes from the pattern, else from the user's routing, else the
// standard qdmx rule.
Answer testIncoming(Database &db, const QString &identification, const QString &line, const QString &remote)
{
    std::optional<IncomingPattern> p;
    // matchIncoming returns false only on a database failure. A successful call with no match
    // leaves p empty.
    if (!matchIncoming(db, identification, line, remote, &p))
        return Answer::no(QStringLiteral("errore del database"));
    QStringList out;
    addWrapped(out, QStringLiteral("Fax con identificativo %1 sulla linea %2%3")
                        .arg(quoted(identification), quoted(line),
                             remote.isEmpty() ? QString() : QStringLiteral(" dal server remoto ") + quoted(remote)));
    out << QStringLiteral("Confronto: * = qualsiasi sequenza, ? = un carattere, maiuscole e minuscole uguali,")
        << QStringLiteral("  stringa intera; identificazione modem vuota = qualsiasi linea; PRE prima di POST,")
        << QStringLiteral("  priorità più alta prima");
    QString user, userWhy, rule, ruleWhy;
    if (p) {
        out << QStringLiteral("Pattern: %1 (%2, priorità %3)")
                   .arg(p->name, p->pre ? QStringLiteral("PRE") : QStringLiteral("POST"), p->priority);
        rule = p->rule;
        ruleWhy = QStringLiteral("del pattern");
        // The pattern's user is taken only when it is not PROPR and db.user finds it. Otherwise
        // the user is looked up in the phonebook below, and a non-empty pattern user is reported.
        if (!p->user.isEmpty() && p->user != QLatin1String("PROPR") && db.user(p->user)) {
            user = p->user;
            userWhy = QStringLiteral("dal pattern");
        } else if (!p->user.isEmpty()) {
            out << QStringLiteral("  l'utente del pattern non esiste: ") + p->user;
        }
    } else {
        out << QStringLiteral("Nessun pattern attivo corrisponde: il fax segue la rubrica e la regola standard");
    }
    if (user.isEmpty()) {
        user = destinationUser(db, identification.trimmed());
        userWhy = QStringLiteral("dalla rubrica");
    }
    if (user.isEmpty())
        out << QStringLiteral("Utente: nessuno (il fax va al destinatario predefinito della linea)");
    else
        out << QStringLiteral("Utente: %1 (%2)").arg(user, userWhy);
    // The user's routing rule is consulted only when the pattern gave no rule and some user was
    // found.
    if (rule.isEmpty() && !user.isEmpty()) {
        if (const auto routing = userRouting(db, user); routing && !routing->rule.isEmpty()) {
            rule = routing->rule;
            ruleWhy = origin(routing->ruleFrom, user);
        }
    }
    if (rule.isEmpty()) {
        rule = QStringLiteral("qdmx");
        ruleWhy = QStringLiteral("regola standard");
    }
    if (!describeRule(db, rule, ruleWhy, out))
        return Answer::no(QStringLiteral("errore del database"));
    // The remote server is listed after the rule's operations and only for a matching pattern that
    // names one.
    if (p && !p->forwardTo.isEmpty())
        out << QStringLiteral("Server remoto: ") + p->forwardTo;
    return {true, out, {}, {}};
}

// The lines of a dial test for the number, by the properties of the dial-out type.
Answer testDial(Database &db, const QString &type, const QString &typeWhy, const QString &number, Medium medium)
{
    // The lines are loaded together with the properties, so a failure in either gives the same
    // database error.
    QList<DialProperty> properties;
    QList<LineRow> lines;
    if (!loadDialProperties(db, properties) || !loadLines(db, lines))
        return Answer::no(QStringLiteral("errore del database"));
    QStringList out;
    addWrapped(out, QStringLiteral("Tipo dial-out: %1 (%2)")
                        .arg(type.isEmpty() ? QStringLiteral("nessuno, valgono le proprietà senza tipo") : type, typeWhy));
    addWrapped(out, QStringLiteral("Numero: %1 (%2), confrontato come %3")
                        .arg(quoted(number), medium == Medium::Sms ? QStringLiteral("SMS") : QStringLiteral("FAX"),
                             quoted(dialableNumber(number))));
    out << QStringLiteral("Confronto: * = qualsiasi sequenza, ? = un carattere; spazi e ( ) - / . ignorati");
    // planDial picks the property and pattern, the number to dial and any remote server, using the
    // same matching as real dialling.
    const DialPlan plan = planDial(properties, type, number, medium);
    if (!plan.property) {
        out << QStringLiteral("Nessuna proprietà corrisponde: il numero viene composto così com'è");
    } else {
        out << QStringLiteral("Proprietà: %1 (priorità %2)").arg(plan.property->name, plan.property->priority);
        out << QStringLiteral("Pattern: ") + plan.pattern;
    }
    // When a remote server dials the number, the answer stops here, without transport or outgoing
    // lines.
    if (!plan.remote.isEmpty()) {
        out << QStringLiteral("Server remoto: ") + plan.remote;
        out << QStringLiteral("Il numero ") + plan.dialled + QStringLiteral(" viene composto dal server remoto");
        return {true, out, {}, {}};
    }
    out << QStringLiteral("Numero composto: ") + plan.dialled;
    // An SMS reports its transport only when a property matched. Outgoing fax lines do not apply
    // to it.
    if (medium == Medium::Sms) {
        if (plan.property)
            out << QStringLiteral("Transport: ") + plan.transport;
        return {true, out, {}, {}};
    }
    // Only lines flagged for output are listed, each with its device in parentheses when it has
    // one.
    QStringList sending;
    for (const LineRow &l : std::as_const(lines))
        if (l.out)
            sending << (l.device.isEmpty() ? l.name : QStringLiteral("%1 (%2)").arg(l.name, l.device));
    addWrapped(out, QStringLiteral("Linee in uscita: ")
                        + (sending.isEmpty() ? QStringLiteral("nessuna") : sending.join(QStringLiteral(", "))));
    return {true, out, {}, {}};
}

// The medium of a test ("FAX" or "SMS"); KO answered otherwise.
bool medium(Session &s, const QString &text, Medium &out)
{
    // The match is exact and case-sensitive. The bad value is cut to 20 characters in the KO.
    if (text == QLatin1String("FAX") || text == QLatin1String("SMS")) {
        out = text == QLatin1String("SMS") ? Medium::Sms : Medium::Fax;
        return true;
    }
    s.ko(QStringLiteral("mezzo non valido (FAX o SMS): ") + text.left(20));
    return false;
}

// A number must be non-blank and at most 60 characters long.
bool number(Session &s, const QString &text)
{
    if (!text.trimmed().isEmpty() && text.size() <= 60)
        return true;
    s.ko(QStringLiteral("numero mancante o troppo lungo"));
    return false;
}

// The dial test for a user: his own dial-out type, else his department's.
Answer testDialForUser(Database &db, const QString &user, const QString &number, Medium medium)
{
    // PROPR is refused as a user even when a routing is found for it, so the dial test never runs
    // for the placeholder owner.
    const auto routing = userRouting(db, user);
    if (!routing || user == QLatin1String("PROPR"))
        return Answer::no(QStringLiteral("utente sconosciuto: ") + user.left(40));
    // With no dial-out type, testDial applies the properties that have no type, and the reason
    // line says the user has none.
    const QString why = routing->dialType.isEmpty() ? QStringLiteral("l'utente %1 non ne ha").arg(user)
                                                    : origin(routing->dialTypeFrom, user);
    return testDial(db, routing->dialType, why, number, medium);
}

// The arguments of a test, for an administrator only; KO answered otherwise.
bool administratorArgs(Session &s, const QString &args, int count, QStringList &values)
{
    // The administrator check comes before parsing, so a non-administrator gets NotAdministrator
    // rather than an argument error.
    if (administrator(s))
        return argsQ(s, args, count, values);
    s.ko(NotAdministrator);
    return false;
}

} // namespace

// The three arguments are the identification, the line and the remote server, which may be empty.
void numtestnew(Session &s, const QString &args)
{
    QStringList v;
    if (!administratorArgs(s, args, 3, v))
        return;
    // v is captured by value, so the lambda holds its own copy of the arguments.
    answerFromDb(s, [v](Database &db) { return testIncoming(db, v[0], v[1], v[2]); });
}

// The dial test runs for the session's own user: a number and a medium.
void dialtest(Session &s, const QString &args)
{
    QStringList v;
    Medium m = Medium::Fax;
    // Each check answers its own KO, so the first failure stops the command.
    if (!administratorArgs(s, args, 2, v) || !number(s, v[0]) || !medium(s, v[1], m))
        return;
    answerFromDb(s, [user = s.user().user, v, m](Database &db) { return testDialForUser(db, user, v[0], m); });
}

// There are four arguments: U or D, then a user name or dial-out type, then the number and the
// medium.
void dialtestnew(Session &s, const QString &args)
{
    QStringList v;
    Medium m = Medium::Fax;
    if (!administratorArgs(s, args, 4, v) || !number(s, v[2]) || !medium(s, v[3], m))
        return;
    // The test kind is checked before any database work.
    if (v[0] != QLatin1String("U") && v[0] != QLatin1String("D")) {
        s.ko(QStringLiteral("tipo di test non valido (U o D): ") + v[0].left(20));
        return;
    }
    answerFromDb(s, [v, m](Database &db) {
        if (v[0] == QLatin1String("U"))
            return testDialForUser(db, v[1], v[2], m);
        // For D, an empty type is allowed and means the properties without a type. A named type
        // must exist.
        if (!v[1].isEmpty() && !dialTypeExists(db, v[1]))
            return Answer::no(QStringLiteral("tipo dial-out sconosciuto: ") + v[1].left(40));
        return testDial(db, v[1], QStringLiteral("scelto per il test"), v[2], m);
    });
}

} // namespace qdserver::handlers
