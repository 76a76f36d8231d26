// The external address sources of the local settings: a table on another database reached through
// ODBC, whose rows are offered as contacts (the name column) with their numbers or addresses (the
// additional columns). Each read opens a connection of its own, reads the whole table in name
// order and closes it again.
//
// The table and column names come from the settings file, so they are never pasted into the
// statement as they stand: each must be a plain name (letters, digits, "_"), which goes in as
// written, or it is quoted as one identifier, so no setting can change what the statement does.
#pragma once

#include "runstate.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qdcore {

inline const QString ExternalConnectFailed = QStringLiteral("Connessione ODBC non riuscita");
inline const QString ExternalQueryFailed = QStringLiteral("Errore in apertura ODBC");

// One row of a source: its name ("nome") and the values of its additional columns ("f1", ...)
// that are not empty, in column order. Blanks around values (fixed-width columns) are dropped.
struct ExternalEntry {
    QString name;
    QStringList values;
};

struct ExternalRead {
    QList<ExternalEntry> entries;  // what was read, also when the read failed half-way
    QString message;               // ExternalConnectFailed / ExternalQueryFailed; empty on success
    QString detail;                // the driver's text, for stderr
    bool failed() const { return !message.isEmpty(); }
    // The message for the user: the message, and when some rows came before the failure, how many.
    QString UserText() const;
};

// The identifier as it goes into a statement: a plain name (Unicode letters, digits and "_", not
// starting with a digit) as written, so the database's own case rules apply; anything else
// between `quote` characters with the quote doubled inside. A dotted name (schema.table) is
// taken part by part; a part already enclosed in double quotes, brackets or back quotes is
// taken as the name inside. Empty, with *error, for an empty name or one holding control
// characters.
QString SqlIdentifier(const QString &name, QChar quote, QString *error = nullptr);

// "select <desc> as nome, <field 1> as f1, ... from <table> order by <desc>"; empty, with
// *error, when a name is not usable.
QString ExternalSourceStatement(const ExternalSource &source, QChar quote, QString *error = nullptr);

// Reads the source. `number` (from 1) names its connection; the connection is closed before
// returning.
ExternalRead ReadExternalSource(const ExternalSource &source, int number);

} // namespace qdcore
