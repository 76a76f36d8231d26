/*
 * Loads the routing tables into plain rows and answers routing questions from them: which pattern
 * an incoming fax matches, which line sends, what dial type and rule a user inherits, and the
 * operations of a rule. Each loader appends to the caller's list and returns false when its query
 * fails; flags stored as "S" or "T" become bools. DialPlanner loads dial properties and lines in
 * load, caches each user's dial type, and passes them to planDial.
 */
#include "routingtables.h"

#include "serverdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qdserver {

namespace {

QString text(const QSqlQuery &q, int column)
{
    return q.value(column).toString();
}

} // namespace

bool loadPatterns(Database &db, QList<IncomingPattern> &out)
{
    QSqlQuery q(db.db());
    if (!execBound(db, q,
             QStringLiteral("select qdpattern, qdfirstcheck, qdactive, qdpri, qdregext, qdregmdm, qdregrem, qduser, "
                            "qdrule, qdremote from qdpattern")))
        return false;
    while (q.next())
        out << IncomingPattern{text(q, 0), text(q, 1) == QLatin1String("S"), text(q, 2) == QLatin1String("S"),
                               text(q, 3), text(q, 4), text(q, 5), text(q, 6), text(q, 7), text(q, 8), text(q, 9)};
    return true;
}

bool loadDialProperties(Database &db, QList<DialProperty> &out)
{
    QSqlQuery q(db.db());
    if (!execBound(db, q, QStringLiteral("select qdname, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial from qddialout")))
        return false;
    while (q.next())
        out << DialProperty{text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4) == QLatin1String("T"),
                            text(q, 5)};
    return true;
}

bool loadLines(Database &db, QList<LineRow> &out)
{
    QSqlQuery q(db.db());
    if (!execBound(db, q, QStringLiteral("select qdname, qdline, qdin, qdout from qdlines order by qdname")))
        return false;
    while (q.next())
        out << LineRow{text(q, 0), text(q, 1), text(q, 2) == QLatin1String("S"), text(q, 3) == QLatin1String("S")};
    return true;
}

bool loadRule(Database &db, const QString &rule, QList<RuleOperation> &out, bool *exists)
{
    QSqlQuery head(db.db());
    // The head count and the rows are read apart: a head with no rows gives exists true and an
    // empty list, and rows with no head are still listed with exists false.
    if (!execBound(db, head, QStringLiteral("select count(*) from qdrulehead where qdrule = ?"), {rule}) || !head.next())
        return false;
    *exists = head.value(0).toInt() > 0;
    QSqlQuery q(db.db());
    if (!execBound(db, q,
             QStringLiteral("select R.qdrow, R.qdtype, R.qdeinput, R.qdesubmit, R.qdesendok, R.qdesendko, R.qdesendrq, "
                            "R.qdetransfin, R.qdetransfout, R.qdcmdname, R.qdparam, R.qdtest, "
                            "(select min(T.qdtydesc) from qdtyrule T where T.qdtycode = R.qdtype) "
                            "from qdrulerow R where R.qdrule = ? order by R.qdrow"),
             {rule}))
        return false;
    static const char *const Events[] = {"Input", "Submit", "Send OK", "Send KO", "Send RQ", "Trasf. IN", "Trasf. OUT"};
    while (q.next()) {
        RuleOperation op;
        op.row = q.value(0).toInt();
        op.type = text(q, 1);
        // Columns 2 to 8 map in order onto Events; each "T" adds that name, e.g. qdeinput and
        // qdesendko both "T" give Input and Send KO.
        for (int e = 0; e < 7; ++e)
            if (text(q, 2 + e) == QLatin1String("T"))
                op.events << QString::fromLatin1(Events[e]);
        op.command = text(q, 9);
        op.parameters = text(q, 10);
        op.condition = text(q, 11);
        op.typeText = text(q, 12);
        out << op;
    }
    return true;
}

bool dialTypeExists(Database &db, const QString &type)
{
    QSqlQuery q(db.db());
    return execBound(db, q, QStringLiteral("select count(*) from qdtydial where qdtydial = ?"), {type}) && q.next()
           && q.value(0).toInt() > 0;
}

std::optional<UserRouting> userRouting(Database &db, const QString &user)
{
    QSqlQuery q(db.db());
    if (!execBound(db, q,
             QStringLiteral("select U.qdtydial, U.qdrule, U.qdgroup, G.qdtydial, G.qdrule from qdusers U "
                            "left join qdgroups G on G.qdgroup = U.qdgroup where U.qduser = ?"),
             {user})
        || !q.next())
        return std::nullopt;
    UserRouting r;
    // The left join still returns a user with no group, whose group columns then read as empty.
    const QString department = QStringLiteral("reparto ") + text(q, 2);
    // The user's own value wins when not empty, else the group's; from records "utente" or
    // "reparto " plus the group. When both are empty the field and its source stay empty.
    const auto pick = [&](int own, int group, QString &value, QString &from) {
        if (!text(q, own).isEmpty()) {
            value = text(q, own);
            from = QStringLiteral("utente");
        } else if (!text(q, group).isEmpty()) {
            value = text(q, group);
            from = department;
        }
    };
    pick(0, 3, r.dialType, r.dialTypeFrom);
    pick(1, 4, r.rule, r.ruleFrom);
    return r;
}

QStringList lineNames(const QList<LineRow> &lines, const QString &line)
{
    for (const LineRow &l : lines)
        if (!line.isEmpty() && (l.name == line || l.device == line))
            return l.device.isEmpty() || l.device == l.name ? QStringList{l.name} : QStringList{l.name, l.device};
    return {line};
}

// The request is kept only when it names an outbound line; otherwise the first outbound line in
// name order is used, e.g. A and B outbound with C requested give A. With no outbound line the
// request comes back unchanged.
QString sendingLine(const QList<LineRow> &lines, const QString &requested)
{
    QString first;
    for (const LineRow &l : lines) {
        if (!l.out)
            continue;
        if (l.name == requested)
            return requested;
        if (first.isEmpty())
            first = l.name;
    }
    return first.isEmpty() ? requested : first;
}

bool matchIncoming(Database &db, const QString &identification, const QString &line, const QString &remote,
                   std::optional<IncomingPattern> *pattern)
{
    QList<IncomingPattern> patterns;
    QList<LineRow> lines;
    if (!loadPatterns(db, patterns) || !loadLines(db, lines))
        return false;
    const IncomingPattern *p = recognise(patterns, identification, lineNames(lines, line), remote);
    *pattern = p ? std::optional<IncomingPattern>(*p) : std::nullopt;
    return true;
}

bool DialPlanner::load()
{
    // Clearing the type cache makes every user's dial type be read again after a reload.
    m_properties.clear();
    m_lines.clear();
    m_types.clear();
    return loadDialProperties(m_db, m_properties) && loadLines(m_db, m_lines);
}

DialPlan DialPlanner::plan(const QString &user, const QString &number, Medium medium)
{
    auto type = m_types.find(user);
    // A user's first plan queries userRouting; a user not found caches an empty type and is not
    // queried again until load.
    if (type == m_types.end()) {
        const auto routing = userRouting(m_db, user);
        type = m_types.insert(user, routing ? routing->dialType : QString());
    }
    return planDial(m_properties, *type, number, medium);
}

} // namespace qdserver
