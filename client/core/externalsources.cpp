/*
 * Builds and runs the select statement that reads an external ODBC source into contact entries.
 * SqlIdentifier splits each configured name into dotted parts with nameParts, passes plain parts
 * through and quotes the rest with the quote character that identifierQuote asks of the open
 * connection's driver. ExternalSourceStatement joins those identifiers into one statement.
 * ReadExternalSource opens a connection, runs the statement, collects the rows and records a
 * message and a detail when something fails.
 */
#include "externalsources.h"

#include "connection.h"
#include "connectionstring.h"
#include "sqlexec.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace qdcore {

namespace {

// A part goes in unquoted only when it is non-empty, does not start with a digit and holds only
// letters, digits and "_": "tab_1" passes, while "1tab" and "my tab" do not.
bool isPlainName(const QString &part)
{
    if (part.isEmpty() || part.front().isDigit())
        return false;
    for (const QChar c : part) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// The name inside an enclosed part ("x""y" -> x"y, [x] -> x, `x` -> x); the part itself otherwise.
QString enclosedName(const QString &part)
{
    // At least the two enclosing characters are needed, so a lone quote comes back as it stands;
    // "[x" has no matching close, is kept whole and is later quoted as an ordinary name.
    if (part.size() >= 2) {
        const QChar open = part.front();
        const QChar close = part.back();
        if (open == QLatin1Char('"') && close == open)
            return part.mid(1, part.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (open == QLatin1Char('`') && close == open)
            return part.mid(1, part.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
        if (open == QLatin1Char('[') && close == QLatin1Char(']'))
            return part.mid(1, part.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    }
    return part;
}

// The parts of a dotted name; a "." inside an enclosed part does not split it.
QStringList nameParts(const QString &name)
{
    QStringList parts;
    QString current;
    QChar closing;     // the character that ends the enclosed part being read
    QChar lastClosed;  // the one that just ended it: doubled, it stands for itself
    for (const QChar c : name) {
        // Inside an enclosed part every character is copied, a "." included, until the closing
        // character ends the part for now.
        if (!closing.isNull()) {
            current += c;
            if (c == closing) {
                lastClosed = closing;
                closing = QChar();
            }
            continue;
        }
        // The closing character seen again right after it is a doubled one, so the enclosed part
        // goes on instead of ending: "x""y".z splits into "x""y" and z.
        if (!lastClosed.isNull() && c == lastClosed) {
            current += c;
            closing = lastClosed;
            lastClosed = QChar();
            continue;
        }
        lastClosed = QChar();
        if (c == QLatin1Char('.')) {
            parts << current;
            current.clear();
            continue;
        }
        // An enclosing character opens a part only at its start, with blanks allowed before it; in
        // ab"c it is an ordinary character.
        if (current.trimmed().isEmpty() && (c == QLatin1Char('"') || c == QLatin1Char('`')))
            closing = c;
        else if (current.trimmed().isEmpty() && c == QLatin1Char('['))
            closing = QLatin1Char(']');
        current += c;
    }
    // The last part is always pushed, so a name without "." gives one part, and a trailing "."
    // gives an empty last part, which SqlIdentifier refuses.
    parts << current;
    return parts;
}

// Asks the driver how it escapes the name "a" and takes the first character of the answer as the
// quote, when the answer has at least three characters, "a" second and a first character that is
// not a letter, digit or blank. With no driver or any other answer, the double quote is used.
QChar identifierQuote(const QSqlDatabase &db)
{
    const QString quoted = db.driver() ? db.driver()->escapeIdentifier(QStringLiteral("a"), QSqlDriver::FieldName)
                                       : QString();
    if (quoted.size() >= 3 && quoted.at(1) == QLatin1Char('a') && !quoted.front().isLetterOrNumber()
        && !quoted.front().isSpace())
        return quoted.front();
    return QLatin1Char('"');
}

} // namespace

QString ExternalRead::UserText() const
{
    // A success, or a failure before any row, shows the message alone; otherwise the row count is
    // added, so three rows read give the message followed by "Letti 3 contatti prima
    // dell'errore.".
    if (!failed() || entries.isEmpty())
        return message;
    return message + QStringLiteral("\nLetti %1 contatti prima dell'errore.").arg(entries.size());
}

QString SqlIdentifier(const QString &name, QChar quote, QString *error)
{
    const QString trimmed = name.trimmed();
    QStringList out;
    // Each dotted part is trimmed and handled alone, and the results are joined with ".", so
    // schema.table stays two identifiers.
    for (const QString &raw : nameParts(trimmed)) {
        const QString part = raw.trimmed();
        if (isPlainName(part)) {
            out << part;
            continue;
        }
        const QString inner = enclosedName(part);
        // An empty inner name, from "", [] or an empty part as in a..b, counts like a control
        // character and makes the whole name unusable.
        bool control = inner.isEmpty();
        for (const QChar c : inner)
            control = control || c.category() == QChar::Other_Control;
        if (control) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a usable table or column name").arg(name);
            return QString();
        }
        // Doubling the quote keeps it from ending the identifier: with the quote '"', my"tab
        // becomes "my""tab".
        QString quoted = inner;
        quoted.replace(quote, QString(2, quote));
        out << quote + quoted + quote;
    }
    return out.join(QLatin1Char('.'));
}

QString ExternalSourceStatement(const ExternalSource &source, QChar quote, QString *error)
{
    const QString desc = SqlIdentifier(source.Desc, quote, error);
    const QString table = SqlIdentifier(source.Table, quote, error);
    if (desc.isEmpty() || table.isEmpty())
        return QString();
    QString sql = QStringLiteral("select ") + desc + QStringLiteral(" as nome");
    // Field k, counted from 0, is aliased f(k+1), so two fields give ", a as f1, b as f2";
    // ReadExternalSource reads them back by position 1..n.
    for (qsizetype k = 0; k < source.Fields.size(); ++k) {
        const QString field = SqlIdentifier(source.Fields.at(k), quote, error);
        if (field.isEmpty())
            return QString();
        sql += QStringLiteral(", %1 as f%2").arg(field).arg(k + 1);
    }
    return sql + QStringLiteral(" from ") + table + QStringLiteral(" order by ") + desc;
}

ExternalRead ReadExternalSource(const ExternalSource &source, int number)
{
    // A name of its own for every read, so two windows reading the same source never share one.
    static int reads = 0;
    ExternalRead out;
    qddb::QDDatabase db;
    QString error;
    // The connection name joins the source number and a counter raised on every call, so source 2
    // on the fifth read is "ODBCext-2-5".
    if (!db.open(source.OdbcName, QStringLiteral("ODBCext-%1-%2").arg(number).arg(++reads), &error)) {
        out.message = ExternalConnectFailed;
        out.detail = error;
        return out;
    }
    {
        // The quote comes from the open connection's driver, so the statement can only be built
        // after the connection is open.
        const QString sql = ExternalSourceStatement(source, identifierQuote(db.db), &error);
        QSqlQuery q(db.db);
        // An unusable name and a failed execution both end as ExternalQueryFailed; the detail
        // starts with the ODBC name as qddb::redactConnectionString returns it.
        if (sql.isEmpty() || !qddb::execBound(q, sql, {}, &error)) {
            out.message = ExternalQueryFailed;
            out.detail = qddb::redactConnectionString(source.OdbcName) + QStringLiteral(": ") + error;
            return out;
        }
        // Column 0 holds the name and columns 1..n the fields, as the aliases set them. Blank
        // field values are left out, so an entry's values need not line up with the fields.
        const int columns = int(source.Fields.size());
        while (q.next()) {
            ExternalEntry entry;
            entry.name = q.value(0).toString().trimmed();
            for (int k = 1; k <= columns; ++k) {
                const QString value = q.value(k).toString().trimmed();
                if (!value.isEmpty())
                    entry.values << value;
            }
            out.entries << entry;
        }
        // An error while fetching keeps the rows read so far and writes their count into the
        // detail.
        if (q.lastError().isValid()) {
            out.message = ExternalQueryFailed;
            out.detail = qddb::redactConnectionString(source.OdbcName)
                + QStringLiteral(": after %1 rows: ").arg(out.entries.size()) + qddb::errorText(q);
        }
    }
    db.close();
    return out;
}

} // namespace qdcore
