/*
 * Reads one fax row from a history table and adds a fax number to a phonebook contact. ReadFaxRow
 * accepts only the two table names that IsHistoryTable knows. AddBookNumber runs three steps in
 * order: an existence check, NextBookRowIndex for a new qdindex, and then the insert. It stops at
 * the first step that fails, with that step's message.
 */
#include "faxdetail.h"

#include "bookrowindex.h"
#include "sqlexec.h"

namespace qddb {

bool IsHistoryTable(const QString &table)
{
    return table == QLatin1String(CurrentHistoryTable) || table == QLatin1String(HistoricHistoryTable);
}

LookupValue<QSqlRecord> ReadFaxRow(const QDDatabase &db, const QString &table, qint64 faxId)
{
    LookupValue<QSqlRecord> out;
    // Any other table returns an empty record and no message, the same as a missing row.
    if (!IsHistoryTable(table))
        return out;
    // The table name comes from the fixed pair above, never from outside.
    const QString sql = QStringLiteral("select * from %1 where qdsto = ?").arg(table);
    const bool ok = eachRow(db.db, sql, {faxId},
                            [&](const QSqlQuery &q) {
                                // Only the first row's record is kept should qdsto match more than
                                // one row.
                                if (out.value.isEmpty())
                                    out.value = q.record();
                            },
                            &out.detail);
    if (!ok) {
        // A failure empties the record even when a row was read before it.
        out.value = QSqlRecord();
        out.message = QStringLiteral("Errore nel caricamento dati fax");
    }
    return out;
}

BookNumberOutcome AddBookNumber(QDDatabase &db, const QString &name, const QString &tyown, const QString &owner,
                                const QString &faxNumber)
{
    BookNumberOutcome out;
    bool exists = false;
    if (!eachRow(db.db,
                 QStringLiteral("select qdindex from qdbookrow where qdname = ? and qdtyown = ? and qdowner = ? "
                                "and qdnumfax = ?"),
                 {name, tyown, owner, faxNumber}, [&](const QSqlQuery &) { exists = true; }, &out.detail)) {
        out.message = QStringLiteral("Errore in controllo se esistente");
        return out;
    }
    // An existing number is not an error: the result is Exists and the message stays empty.
    if (exists) {
        out.result = BookNumberResult::Exists;
        return out;
    }
    const LookupValue<qlonglong> index = NextBookRowIndex(db);
    if (index.failed()) {
        out.message = QStringLiteral("Errore in progressivo rubrica");
        out.detail = index.detail;
        return out;
    }
    QSqlQuery insert(db.db);
    if (!execBound(insert,
                   QStringLiteral("insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qdnumfax) "
                                  "values (?, ?, ?, ?, ?)"),
                   {index.value, name, tyown, owner, faxNumber}, &out.detail)) {
        out.message = QStringLiteral("Errore in aggiornamento rubrica");
        return out;
    }
    out.result = BookNumberResult::Added;
    return out;
}

} // namespace qddb
