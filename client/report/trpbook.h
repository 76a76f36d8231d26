// The printed phonebook: a group per contact (name, scope and owner) with its scope, company and
// telephone, then a line per number with the fax number, addressee, department, telephone and
// "U" under "Out" for the numbers used for sending. A4 portrait, opening at 80%.
#pragma once

#include "reportdefinition.h"
#include "reportdocument.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace qdreport {

// One row of the phonebook's print query: a contact (qdbookhead, A) joined with one of its
// numbers (qdbookrow, B). Both tables have a qdphone column: the contact's goes into `qdphone`,
// the number's own into `rowPhone`. The rows come ordered by contact name, the numbers of one
// contact next to each other.
struct TrpBookRow {
    QString qdname;     // A.qdname
    QString qdtyown;    // A.qdtyown: "A", "G" or "P"
    QString qdowner;    // A.qdowner
    QString qdcompany;  // A.qdcompany
    QString qdphone;    // A.qdphone, the contact's telephone
    QString qdnumfax;   // B.qdnumfax
    QString qddest;     // B.qddest
    QString qdbranch;   // B.qdbranch
    QString rowPhone;   // B.qdphone, the number's own telephone
    QString qdout;      // B.qdout: "T" for a number used for sending
};

class TrpBook
{
public:
    using Row = TrpBookRow;

    // The report for the application's caption and the time of printing.
    static ReportDefinition Definition(const QString &appCaption, const QDateTime &now);
    // The report of these rows, laid out.
    static ReportDocument Document(const QList<Row> &rows, const QString &appCaption, const QDateTime &now);
};

} // namespace qdreport
