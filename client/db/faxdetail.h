// What the fax detail window reads and writes in the database: one history row by its id, and a
// fax identifier added as a number of a phonebook contact.
#pragma once

#include "connection.h"
#include "lookupresult.h"

#include <QSqlRecord>

namespace qddb {

// The two history tables a fax is shown from: the current and the historic section.
inline constexpr char CurrentHistoryTable[] = "qdhistory";
inline constexpr char HistoricHistoryTable[] = "qdhistorysto";
bool IsHistoryTable(const QString &table);

// "select * from <table> where qdsto = ?": every column of the row, an empty record when there
// is no such row (or the table is not a history table). Message "Errore nel caricamento dati fax".
LookupValue<QSqlRecord> ReadFaxRow(const QDDatabase &db, const QString &table, qint64 faxId);

// Adding a fax identifier to a contact: it is there already, it was added, or a step failed
// (message: "Errore in controllo se esistente", "Errore in progressivo rubrica" or
// "Errore in aggiornamento rubrica").
enum class BookNumberResult { Exists, Added, Failed };
struct BookNumberOutcome {
    BookNumberResult result = BookNumberResult::Failed;
    QString message;
    QString detail;
};
BookNumberOutcome AddBookNumber(QDDatabase &db, const QString &name, const QString &tyown, const QString &owner,
                                const QString &faxNumber);

} // namespace qddb
