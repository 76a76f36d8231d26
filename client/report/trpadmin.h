// The printed lists of the administration: users (landscape, with the full name on a second line
// of each user) and departments (portrait). Each row is a ReportRow with the table's columns.
#pragma once

#include "reportdefinition.h"
#include "reportdocument.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace qdreport {

// The access type as the printed list of users writes it: "Amministratore", "Supervisore",
// "Capo Reparto", and "Utente" for anything else.
QString PrintedUserType(const QString &code);

class TrpUsers
{
public:
    // Rows with qduser, qdtype, qdgroup, qdemail, qdconf and qdname.
    static ReportDefinition Definition(const QString &appCaption, const QDateTime &now);
    static ReportDocument Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now);
};

class TrpDepart
{
public:
    // Rows with qdgroup, qddesc and qdrule.
    static ReportDefinition Definition(const QString &appCaption, const QDateTime &now);
    static ReportDocument Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now);
};

} // namespace qdreport
