/*
 * Reads and writes ODBC connection strings as ordered key/value lists. parseConnectionString
 * splits the text, joinConnectionString puts a list back together, and the redaction helpers build
 * on both to hide the values of PWD and Password keys.
 */
#include "connectionstring.h"

#include <QStringList>

namespace qddb {

namespace {

bool isPasswordKey(const QString &key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<OdbcAttribute> parseConnectionString(const QString &text)
{
    QList<OdbcAttribute> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A piece without "=": keep it as a key without value.
            const qsizetype end = semi < 0 ? n : semi;
            const QString piece = text.mid(i, end - i).trimmed();
            if (!piece.isEmpty())
                out.append({piece, QString()});
            i = end + 1;
            continue;
        }
        OdbcAttribute a;
        a.key = text.mid(i, eq - i).trimmed();
        qsizetype v = eq + 1;
        qsizetype end;
        // A value starting with '{' may hold ';': "PWD={a;b};UID=u" gives PWD the value "{a;b}",
        // braces kept.
        if (v < n && text.at(v) == QLatin1Char('{')) {
            // Braced value: runs to the matching "}" ("}}" stands for one "}").
            qsizetype j = v + 1;
            while (j < n) {
                if (text.at(j) == QLatin1Char('}')) {
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('}')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // After the closing brace the value still runs to the next ';'; an unclosed brace
            // takes the rest of the text.
            end = text.indexOf(QLatin1Char(';'), qMin(j, n));
            if (end < 0)
                end = n;
        } else {
            end = text.indexOf(QLatin1Char(';'), v);
            if (end < 0)
                end = n;
        }
        a.value = text.mid(v, end - v).trimmed();
        // A piece such as "=x" has an empty key and is dropped.
        if (!a.key.isEmpty())
            out.append(a);
        i = end + 1;
    }
    return out;
}

QString joinConnectionString(const QList<OdbcAttribute> &attributes)
{
    QStringList parts;
    // A key parsed without '=' has a null value and is written back bare, so parse followed by
    // join keeps such pieces as they were.
    for (const OdbcAttribute &a : attributes)
        parts << (a.value.isNull() ? a.key : a.key + QLatin1Char('=') + a.value);
    return parts.join(QLatin1Char(';'));
}

QString redactConnectionString(const QString &text)
{
    // A bare data source name has no password and is returned unchanged.
    if (!text.contains(QLatin1Char('=')))
        return text;
    QList<OdbcAttribute> attributes = parseConnectionString(text);
    for (OdbcAttribute &a : attributes) {
        if (isPasswordKey(a.key))
            a.value = QStringLiteral("***");
    }
    return joinConnectionString(attributes);
}

QStringList connectionStringPasswords(const QString &text)
{
    QStringList out;
    for (const OdbcAttribute &a : parseConnectionString(text)) {
        if (!isPasswordKey(a.key) || a.value.isEmpty())
            continue;
        out << a.value;
        // The inner text of a braced password is listed too, so either spelling is masked in an
        // error text; "{}" adds nothing.
        if (a.value.startsWith(QLatin1Char('{')) && a.value.endsWith(QLatin1Char('}')) && a.value.size() > 2)
            out << a.value.mid(1, a.value.size() - 2);
    }
    return out;
}

QStringList connectionParameterLines(const QString &source)
{
    // A bare name is shown as the DSN key it stands for; a full string is listed one attribute per
    // line, with passwords already masked.
    if (!source.contains(QLatin1Char('=')))
        return {QStringLiteral("DSN=") + source};
    QStringList lines;
    for (const OdbcAttribute &a : parseConnectionString(redactConnectionString(source)))
        lines << a.key + QLatin1Char('=') + a.value;
    return lines;
}

} // namespace qddb
