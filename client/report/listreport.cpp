/*
 * Builds the parts of the list-style reports. ListReport sets up an A4 definition with a page
 * header, a page footer and a summary shown for an empty list. The band builders lay out group
 * headers, column captions and detail rows in millimetres across the printable width that
 * ListWidthMm returns. Within a band, items are stacked down the page by adding the LineHeightMm
 * of each font size plus small gaps to y, and the band's height ends under its last rule.
 * AddScopedGroup combines these for rows grouped by name, scope type and owner.
 */
#include "listreport.h"

namespace qdreport {

namespace {

const TextStyle CaptionStyle{7.5, false, false, Qt::AlignLeft, ListCaptionInk};
const TextStyle ValueStyle{9};
const TextStyle SmallGrey{8, false, false, Qt::AlignLeft, ListCaptionInk};

// The caption fills the first captionWidth mm in small grey type and the bold value fills the rest
// of item.width; the caption is placed 0.4 mm lower than the value.
void addCaptioned(Band &band, const CaptionedValue &item, double y)
{
    band.items << Label(item.x, y + 0.4, item.captionWidth, item.caption, CaptionStyle);
    band.items << Field(item.x + item.captionWidth, y, item.width - item.captionWidth, item.value,
                        TextStyle{9, true});
}

} // namespace

QString PrintedDateTime(const QDateTime &when)
{
    // Day first with a 24-hour clock, to the minute.
    return when.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

QString ScopeLevelText(const QString &tyown, const QString &owner)
{
    // Maps scope code A, G or P to its wording, adding the trimmed owner for the group and
    // personal codes; any other code is shown trimmed, so an empty code gives an empty text.
    const QString code = tyown.trimmed();
    if (code == QLatin1String("A"))
        return QStringLiteral("Aziendale");
    if (code == QLatin1String("G"))
        return QStringLiteral("Di gruppo (%1)").arg(owner.trimmed());
    if (code == QLatin1String("P"))
        return QStringLiteral("Personale (%1)").arg(owner.trimmed());
    return code;
}

QString ScopedNameKey(const ReportRow &row)
{
    // The 0x1f separator keeps the parts distinct, so name "ab" with scope "c" cannot collide with
    // name "a" with scope "bc".
    const QChar separator(0x1f);
    return row.value(QStringLiteral("qdname")).toString() + separator + row.value(QStringLiteral("qdtyown")).toString()
        + separator + row.value(QStringLiteral("qdowner")).toString();
}

CaptionedValue ScopeLevel(double x, double width)
{
    // The caption takes 16 mm from x, and the value gets the remaining width minus 16.
    return CaptionedValue{QStringLiteral("Livello:"),
                          [](const BandContext &context) {
                              return ScopeLevelText(ColumnText(context, QStringLiteral("qdtyown")),
                                                    ColumnText(context, QStringLiteral("qdowner")));
                          },
                          x, 16, width};
}

ReportDefinition ListReport(const QString &title, const QString &appCaption, const QDateTime &now,
                            const QString &emptyText, QPageLayout::Orientation orientation)
{
    ReportDefinition definition;
    definition.title = title;
    definition.page.size = QPageSize::A4;
    definition.page.orientation = orientation;
    definition.page.marginsMm = QMarginsF(15, 12, 15, 12);
    // Computed after the size, orientation and margins are set, because it derives from them.
    const double width = ListWidthMm(definition);

    Band header;
    header.heightMm = 20;
    // The application caption fills the left 65% and the print time sits right-aligned in the
    // other 35% of the same line.
    header.items << Label(0, 0, width * 0.65, appCaption, SmallGrey);
    header.items << Label(width * 0.65, 0, width * 0.35, PrintedDateTime(now),
                          TextStyle{8, false, false, Qt::AlignRight, ListCaptionInk});
    header.items << Label(0, 5, width, title, TextStyle{16, true, false, Qt::AlignLeft, ListInk});
    header.items << Rule(0, 14, width, 0.6, ListInk);
    definition.pageHeader = header;

    Band footer;
    footer.heightMm = 9;
    footer.items << Rule(0, 3, width, 0.2, ListHairline);
    footer.items << Label(0, 4.5, width / 2, title, SmallGrey);
    // The page number comes from the rendering context at draw time and is right-aligned in the
    // right half.
    footer.items << Field(width / 2, 4.5, width / 2,
                          [](const BandContext &context) { return QStringLiteral("Pag. %1").arg(context.page); },
                          TextStyle{8, false, false, Qt::AlignRight, ListCaptionInk});
    definition.pageFooter = footer;

    Band summary;
    summary.heightMm = 12;
    // Printed only when there are no rows, so emptyText appears just for an empty list.
    summary.printIf = [](const BandContext &context) { return context.rows.empty(); };
    summary.items << Label(0, 5, width, emptyText, TextStyle{10, false, true, Qt::AlignLeft, ListCaptionInk});
    definition.summary = summary;
    return definition;
}

double ListWidthMm(const ReportDefinition &definition)
{
    return definition.page.sheetMm().width() - definition.page.marginsMm.left() - definition.page.marginsMm.right();
}

namespace {

// The captions of the columns from y down, over a rule; the band ends under the rule.
void addColumnCaptions(Band &band, const QList<ListColumn> &columns, double y, double width)
{
    for (const ListColumn &column : columns) {
        band.items << Label(column.x, y, column.width, column.caption,
                            TextStyle{7.5, true, false, column.align, ListCaptionInk});
    }
    // Moves y below the caption line, which is one 7.5-point line height, plus 0.3 mm before the
    // rule.
    y += LineHeightMm(7.5) + 0.3;
    band.items << Rule(0, y, width, 0.35, ListInk);
    // The band ends at the rule's lower edge. For example, from ListColumnHeader's y = 1.5 the
    // height is 1.5 + LineHeightMm(7.5) + 0.3 + 0.35.
    band.heightMm = y + 0.35;
}

} // namespace

Band ListGroupHeader(const ReportDefinition &definition, FieldText title, const CaptionedValue &beside,
                     const QList<QList<CaptionedValue>> &lines, const QList<ListColumn> &columns)
{
    const double width = ListWidthMm(definition);
    Band band;
    double y = 3;   // a little air above every group
    // The title starts 1.5 mm in and is 3 mm narrower than the gap before beside.x, so it ends 1.5
    // mm short of the beside item.
    band.items << Field(1.5, y, beside.x - 3, std::move(title), TextStyle{11, true, false, Qt::AlignLeft, ListInk});
    addCaptioned(band, beside, y + 0.6);
    y += LineHeightMm(11) + 1;
    for (const QList<CaptionedValue> &line : lines) {
        for (const CaptionedValue &item : line)
            addCaptioned(band, item, y);
        // Each line of captioned values moves down one 9-point line height plus 0.6 mm.
        y += LineHeightMm(9) + 0.6;
    }
    y += 0.8;
    // The column captions close the band and so set its height.
    addColumnCaptions(band, columns, y, width);
    return band;
}

Band ListColumnHeader(const ReportDefinition &definition, const QList<ListColumn> &columns)
{
    Band band;
    addColumnCaptions(band, columns, 1.5, ListWidthMm(definition));
    return band;
}

Band ListDetail(const ReportDefinition &definition, const QList<ListColumn> &columns)
{
    const double width = ListWidthMm(definition);
    Band band;
    band.heightMm = 6.2;
    band.background = AlternatingByDetail(ListPaleYellow, ListWhite, true);
    for (const ListColumn &column : columns) {
        TextStyle style = ValueStyle;
        style.align = column.align;
        band.items << Field(column.x, 0.9, column.width, column.value, style);
    }
    // The hairline lies along the bottom edge: it starts 0.15 mm above the 6.2 mm height and is
    // 0.15 mm thick.
    band.items << Rule(0, band.heightMm - 0.15, width, 0.15, ListHairline);
    return band;
}

void AddScopedGroup(ReportDefinition &definition, const QList<CaptionedValue> &headLine,
                    const QList<ListColumn> &columns)
{
    GroupLevel group;
    group.key = ScopedNameKey;
    // The header shows the group's name with its scope level captioned beside it at 110 mm, 70 mm
    // wide.
    group.header = ListGroupHeader(definition, ColumnValue(QStringLiteral("qdname")), ScopeLevel(110, 70),
                                   {headLine}, columns);
    definition.groups << group;
    // The detail band is replaced rather than added, so the columns of the last call decide the
    // detail layout.
    definition.detail = ListDetail(definition, columns);
}

} // namespace qdreport
