// Where a row is still used: before a row of an administration table is deleted, the tables
// that name it are asked, so the administrator learns what would be left pointing at nothing.
#pragma once

#include "connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qddb {

// A column of another table that holds the key of the row.
struct TableUse {
    QString table;
    QString column;
    QString what;        // how the message calls those rows ("utenti", "pattern")
    QString nameColumn;  // the column that names one of them in the message
    QString condition;   // fixed extra condition with no marks, or empty (dial-out via remote)
};

struct UseFound {
    QString what;
    int count = 0;
    QStringList names;   // the first few, by name
};

// The uses of `value`, only those that have rows. False with *error on a database error.
bool FindTableUses(const QDDatabase &db, const QList<TableUse> &uses, const QString &value,
                   QList<UseFound> *found, QString *error);

// "Il record è ancora usato da:" with one line per use, e.g. "- utenti (2): mrossi, vbianchi".
QString TableUseMessage(const QList<UseFound> &found);

} // namespace qddb
