/*
 * Builds the report of the distribution lists from the rows of its print query. reportRow copies
 * each TrpDistRow into a ReportRow under the names the columns read. The definition groups rows by
 * list through AddScopedGroup, with the description as its captioned value and one member line per
 * row. Document converts the rows and lays them out with a fresh definition.
 */
#include "trpdist.h"

#include "listreport.h"
#include "reportlayout.h"

namespace qdreport {

namespace {

ReportRow reportRow(const TrpDistRow &row)
{
    // "bookName" holds the contact's name, so it stays apart from the list's own name under
    // "qdname".
    return ReportRow{{QStringLiteral("qdname"), row.qdname},     {QStringLiteral("qdtyown"), row.qdtyown},
                     {QStringLiteral("qdowner"), row.qdowner},   {QStringLiteral("qddescr"), row.qddescr},
                     {QStringLiteral("qdnumfax"), row.qdnumfax}, {QStringLiteral("qddest"), row.qddest},
                     {QStringLiteral("qdbranch"), row.qdbranch}, {QStringLiteral("qdphone"), row.qdphone},
                     {QStringLiteral("bookName"), row.bookName}};
}

} // namespace

ReportDefinition TrpDist::Definition(const QString &appCaption, const QDateTime &now)
{
    ReportDefinition definition = ListReport(QStringLiteral("Liste di Distribuzione"), appCaption, now,
                                             QStringLiteral("Nessuna lista da stampare."));
    definition.zoomPercent = 80;
    // Two families are given, Verdana first.
    definition.fontFamilies = QStringList{QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")};

    const QList<ListColumn> members{
        {QStringLiteral("Identificativo FAX:"), ColumnValue(QStringLiteral("qdnumfax")), 1.5, 34},
        {QStringLiteral("Destinatario:"), ColumnValue(QStringLiteral("qddest")), 37, 42},
        {QStringLiteral("Reparto:"), ColumnValue(QStringLiteral("qdbranch")), 81, 30},
        {QStringLiteral("Telefono:"), ColumnValue(QStringLiteral("qdphone")), 113, 30},
        {QStringLiteral("Rubrica:"), ColumnValue(QStringLiteral("bookName")), 145, 35},
    };

    // The description is the list's only captioned value, and it spans nearly the whole width.
    AddScopedGroup(definition,
                   {CaptionedValue{QStringLiteral("Descrizione:"), ColumnValue(QStringLiteral("qddescr")), 1.5, 18, 178}},
                   members);
    return definition;
}

ReportDocument TrpDist::Document(const QList<Row> &rows, const QString &appCaption, const QDateTime &now)
{
    return LayOutReport(Definition(appCaption, now), ReportRows(rows, reportRow));
}

} // namespace qdreport
