// The routing tables as the server reads them: incoming-fax patterns, dial-out properties, lines,
// rules with their operations, and the dial-out type and rule that apply to a user. Each loader
// returns false on a database failure (the error in the database's last error).
#pragma once

#include "dialplan.h"
#include "incomingpattern.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace qdserver {

class Database;

// One row of qdlines.
struct LineRow {
    QString name;      // qdname
    QString device;    // qdline: the line as the server knows it
    bool in = false;   // qdin "S"
    bool out = false;  // qdout "S"
};

// One operation of a rule (qdrulerow).
struct RuleOperation {
    int row = 0;
    QString type;          // qdtype
    QString typeText;      // its description in qdtyrule (empty when unknown)
    QStringList events;    // the names of the events it fires on
    QString command;       // qdcmdname
    QString parameters;    // qdparam: the command's parameters, or the user list
    QString condition;     // qdtest
};

bool loadPatterns(Database &db, QList<IncomingPattern> &out);
bool loadDialProperties(Database &db, QList<DialProperty> &out);
bool loadLines(Database &db, QList<LineRow> &out);
// The operations of a rule in qdrow order; *exists tells whether the rule has a head.
bool loadRule(Database &db, const QString &rule, QList<RuleOperation> &out, bool *exists);
// True when the dial-out type is in qdtydial.
bool dialTypeExists(Database &db, const QString &type);

// What a user carries for routing: the dial-out type and the rule, each the user's own or else
// his department's.
struct UserRouting {
    QString dialType, dialTypeFrom;   // from: "utente" or "reparto <name>" (empty when none)
    QString rule, ruleFrom;
};
std::optional<UserRouting> userRouting(Database &db, const QString &user);

// The names a line goes by (qdname and device) when the text names a line in the table, else the
// text alone.
QStringList lineNames(const QList<LineRow> &lines, const QString &line);
// The line a fax is sent on: the one it asked for when that is a line that sends, else the first
// line that sends (by name); the requested text when no line sends.
QString sendingLine(const QList<LineRow> &lines, const QString &requested);

// The active pattern that recognises a fax with that identification, arriving on that line (a name
// in qdlines or a device) from that remote server (empty: by modem); *pattern stays empty when none
// does. False on a database failure.
bool matchIncoming(Database &db, const QString &identification, const QString &line, const QString &remote,
                   std::optional<IncomingPattern> *pattern);

// Dial plans for many faxes at once (the simulated line's batches): the tables are read once, the
// users' dial-out types as they come.
class DialPlanner {
public:
    explicit DialPlanner(Database &db) : m_db(db) {}
    // False on a database failure.
    bool load();
    DialPlan plan(const QString &user, const QString &number, Medium medium);
    const QList<LineRow> &lines() const { return m_lines; }

private:
    Database &m_db;
    QList<DialProperty> m_properties;
    QList<LineRow> m_lines;
    QHash<QString, QString> m_types;
};

} // namespace qdserver
