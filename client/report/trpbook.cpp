/*
 * Builds the phonebook report from the rows of its print query. reportRow copies each TrpBookRow
 * into a ReportRow under the column names that the value functions read. The definition groups the
 * rows by contact through AddScopedGroup: the company and the telephone are captioned values, and
 * the numbers columns give one line per row. Document converts the rows with ReportRows and lays
 * them out with a fresh definition.
 */
#include "trpbook.h"

#include "listreport.h"
#include "reportlayout.h"

namespace qdreport {

namespace {

ReportRow reportRow(const TrpBookRow &row)
{
    // The number's own telephone goes under "rowPhone", so it stays apart from the contact's
    // "qdphone" in the same row.
    return ReportRow{{QStringLiteral("qdname"), row.qdname},       {QStringLiteral("qdtyown"), row.qdtyown},
                     {QStringLiteral("qdowner"), row.qdowner},     {QStringLiteral("qdcompany"), row.qdcompany},
                     {QStringLiteral("qdphone"), row.qdphone},     {QStringLiteral("qdnumfax"), row.qdnumfax},
                     {QStringLiteral("qddest"), row.qddest},       {QStringLiteral("qdbranch"), row.qdbranch},
                     {QStringLiteral("rowPhone"), row.rowPhone},   {QStringLiteral("qdout"), row.qdout}};
}

} // namespace

ReportDefinition TrpBook::Definition(const QString &appCaption, const QDateTime &now)
{
    ReportDefinition definition =
        ListReport(QStringLiteral("Rubrica"), appCaption, now, QStringLiteral("Nessun contatto da stampare."));
    // The preview opens at this zoom rather than its own default.
    definition.zoomPercent = 80;

    const QList<ListColumn> numbers{
        {QStringLiteral("Identificativo FAX:"), ColumnValue(QStringLiteral("qdnumfax")), 1.5, 40},
        {QStringLiteral("Destinatario:"), ColumnValue(QStringLiteral("qddest")), 43, 50},
        {QStringLiteral("Reparto:"), ColumnValue(QStringLiteral("qdbranch")), 95, 37},
        {QStringLiteral("Telefono:"), ColumnValue(QStringLiteral("rowPhone")), 134, 34},
        {QStringLiteral("Out"),
         [](const BandContext &context) {
             // Only "T", after trimming, prints "U"; any other value leaves the column blank.
             return ColumnText(context, QStringLiteral("qdout")).trimmed() == QLatin1String("T") ? QStringLiteral("U")
                                                                                                 : QString();
         },
         168, 10.5, Qt::AlignHCenter},
    };

    // The contact's captioned values make up the group's heading, and the numbers columns fill one
    // line for each row under it.
    AddScopedGroup(definition,
                   {CaptionedValue{QStringLiteral("Azienda:"), ColumnValue(QStringLiteral("qdcompany")), 1.5, 15, 105},
                    CaptionedValue{QStringLiteral("Telefono:"), ColumnValue(QStringLiteral("qdphone")), 110, 16, 70}},
                   numbers);
    return definition;
}

ReportDocument TrpBook::Document(const QList<Row> &rows, const QString &appCaption, const QDateTime &now)
{
    return LayOutReport(Definition(appCaption, now), ReportRows(rows, reportRow));
}

} // namespace qdreport
