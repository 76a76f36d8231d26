/*
 * Builds the printed lists of users and of departments and lays rows out with them. Both
 * Definition methods go through tableList, which starts from ListReport and fills the column
 * header and the detail band from one column list. Each Document builds a fresh definition and
 * hands it to LayOutReport with the rows unchanged. The users list then makes its detail band
 * taller by one line for the full name and moves its rules to the new bottom edge.
 */
#include "trpadmin.h"

#include "listreport.h"
#include "reportlayout.h"

namespace qdreport {

namespace {

// A list of one line per row under the captions repeated on every page.
ReportDefinition tableList(const QString &title, const QString &appCaption, const QDateTime &now,
                           const QString &emptyText, QPageLayout::Orientation orientation,
                           const QList<ListColumn> &columns)
{
    ReportDefinition definition = ListReport(title, appCaption, now, emptyText, orientation);
    // Header and detail come from the same column list, so each caption has the same left edge and
    // width as the values under it.
    definition.columnHeader = ListColumnHeader(definition, columns);
    definition.detail = ListDetail(definition, columns);
    return definition;
}

} // namespace

QString PrintedUserType(const QString &code)
{
    // Trimmed, so a code padded with spaces still matches. Any other code, the empty one included,
    // prints as "Utente".
    const QString c = code.trimmed();
    if (c == QLatin1String("A"))
        return QStringLiteral("Amministratore");
    if (c == QLatin1String("S"))
        return QStringLiteral("Supervisore");
    if (c == QLatin1String("R"))
        return QStringLiteral("Capo Reparto");
    return QStringLiteral("Utente");
}

ReportDefinition TrpUsers::Definition(const QString &appCaption, const QDateTime &now)
{
    // After each value come the column's left edge and its width. Each column starts just past the
    // one before: 1.5 + 40 ends at 41.5, and the next starts at 43.
    const QList<ListColumn> columns{
        {QStringLiteral("Utente"), ColumnValue(QStringLiteral("qduser")), 1.5, 40},
        {QStringLiteral("Tipo"),
         [](const BandContext &context) { return PrintedUserType(ColumnText(context, QStringLiteral("qdtype"))); }, 43,
         30},
        {QStringLiteral("Gruppo/Reparto"), ColumnValue(QStringLiteral("qdgroup")), 75, 45},
        {QStringLiteral("E-mail"), ColumnValue(QStringLiteral("qdemail")), 122, 70},
        {QStringLiteral("Stringa di configurazione"), ColumnValue(QStringLiteral("qdconf")), 194, 72},
    };
    ReportDefinition definition = tableList(QStringLiteral("Elenco Utenti"), appCaption, now,
                                            QStringLiteral("Nessun utente da stampare."), QPageLayout::Landscape,
                                            columns);
    // The full name on a line of its own under the user.
    Band &detail = *definition.detail;
    // The second line starts 0.5 above the band's earlier bottom edge, so it follows straight on
    // from the first line.
    const double nameY = detail.heightMm - 0.5;
    TextStyle caption{7.5, true, false, Qt::AlignLeft, ListCaptionInk};
    // The caption is 0.4 lower than the value next to it, as with the other captions in these
    // reports.
    detail.items << Label(1.5, nameY + 0.4, 12, QStringLiteral("Nome:"), caption);
    detail.items << Column(14, nameY, 120, QStringLiteral("qdname"));
    // The band grows by one line of 9-point text to hold the name.
    detail.heightMm += LineHeightMm(9);
    // Rules keep the place they had in the shorter band. Each one moves to 0.15 above the new
    // bottom, below the name line.
    for (BandItem &item : detail.items) {
        if (item.kind == BandItem::Kind::Rule)
            item.rect.moveTop(detail.heightMm - 0.15);
    }
    return definition;
}

ReportDocument TrpUsers::Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now)
{
    return LayOutReport(Definition(appCaption, now), rows);
}

ReportDefinition TrpDepart::Definition(const QString &appCaption, const QDateTime &now)
{
    // "Stringa di configurazione" heads a column that departments have no value for.
    const QList<ListColumn> columns{
        {QStringLiteral("Gruppo/Reparto"), ColumnValue(QStringLiteral("qdgroup")), 1.5, 42},
        {QStringLiteral("Descrizione"), ColumnValue(QStringLiteral("qddesc")), 45, 62},
        {QStringLiteral("Regola associata"), ColumnValue(QStringLiteral("qdrule")), 109, 35},
        {QStringLiteral("Stringa di configurazione"), [](const BandContext &) { return QString(); }, 146, 34},
    };
    // Unlike the users, departments fit in portrait and need no second line.
    return tableList(QStringLiteral("Elenco Gruppi/Reparti"), appCaption, now,
                     QStringLiteral("Nessun reparto da stampare."), QPageLayout::Portrait, columns);
}

ReportDocument TrpDepart::Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now)
{
    return LayOutReport(Definition(appCaption, now), rows);
}

} // namespace qdreport
