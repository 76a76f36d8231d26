// Reading and rewriting ODBC connection strings: "key=value" attributes separated by ";", where a
// value may be enclosed in braces to hold ";" itself.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qddb {

struct OdbcAttribute {
    QString key;    // as written, without surrounding blanks
    QString value;  // as written, braces included
};

QList<OdbcAttribute> parseConnectionString(const QString &text);
QString joinConnectionString(const QList<OdbcAttribute> &attributes);

// The text with the value of every password attribute (PWD, Password) replaced by "***", fit
// for messages.
QString redactConnectionString(const QString &text);

// The password values of a connection string, so driver messages can be scrubbed of them.
QStringList connectionStringPasswords(const QString &text);

// A -b value as "name=value" lines to show: a data source name alone is "DSN=name"; a
// connection string gives its attributes, passwords masked.
QStringList connectionParameterLines(const QString &source);

} // namespace qddb
