#include "osname.h"

#include <QFile>

namespace qdutil {

namespace {

// The value part of one assignment, with its quoting and escapes resolved. Text after a closing
// quote is read on, as a shell would join it ("a"'b' is ab).
QString unquote(QStringView value)
{
    QString result;
    QChar quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (quote == QLatin1Char('\'')) {
            if (c == quote)
                quote = QChar();
            else
                result += c;
        } else if (c == QLatin1Char('\\') && i + 1 < value.size()
                   && (quote.isNull() || QStringView(u"$`\"\\").contains(value.at(i + 1)))) {
            result += value.at(++i);    // in double quotes only $ ` " \ are escaped
        } else if (quote == QLatin1Char('"')) {
            if (c == quote)
                quote = QChar();
            else
                result += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c.isSpace()) {
            break;                  // an unquoted blank ends the value
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

QString ParseOsRelease(const QString &text)
{
    static const QString key = QStringLiteral("PRETTY_NAME=");
    QString name;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(key))
            name = unquote(QStringView(line).mid(key.size()));
    }
    return name;
}

QString GetOsName(const QStringList &files)
{
    for (const QString &path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return ParseOsRelease(QString::fromUtf8(file.readAll()));
    }
    return {};
}

QString GetOsName()
{
    return GetOsName({QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")});
}

} // namespace qdutil
