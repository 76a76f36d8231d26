// The printed distribution lists: a group per list (name, scope and owner) with its scope and
// description, then a line per member with the fax number, addressee, department, telephone and
// the phonebook contact it belongs to. A4 portrait in Verdana, opening at 80%.
#pragma once

#include "reportdefinition.h"
#include "reportdocument.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace qdreport {

// One row of the lists' print query: a list (qddistribhead, A) joined through its member rows
// (qddistribrow, B) with a phonebook number (qdbookrow, C). Both A and C have a qdname column:
// the list's name goes into `qdname`, the number's contact name into `bookName`. The rows come
// ordered by list name, the members of one list next to each other.
struct TrpDistRow {
    QString qdname;     // A.qdname, the list
    QString qdtyown;    // A.qdtyown: "A", "G" or "P"
    QString qdowner;    // A.qdowner
    QString qddescr;    // A.qddescr
    QString qdnumfax;   // C.qdnumfax
    QString qddest;     // C.qddest
    QString qdbranch;   // C.qdbranch
    QString qdphone;    // C.qdphone, the number's telephone
    QString bookName;   // C.qdname, the contact the number belongs to
};

class TrpDist
{
public:
    using Row = TrpDistRow;

    static ReportDefinition Definition(const QString &appCaption, const QDateTime &now);
    static ReportDocument Document(const QList<Row> &rows, const QString &appCaption, const QDateTime &now);
};

} // namespace qdreport
