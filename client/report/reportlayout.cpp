/*
 * Turns a definition and its rows into a ReportDocument in two passes. bandSequence walks the rows
 * once, works out where each group level begins and ends, and lists every row band with the
 * context its fields will see. LayOutReport then stacks that list page by page between the page
 * header and the page footer. Only once the page count is known does it add the page bands, whose
 * contexts carry both page and pageCount. Row bands are evaluated as they are placed, so they see
 * their page but pageCount stays 0 for them.
 */
#include "reportlayout.h"

namespace qdreport {

namespace {

// Tolerance for comparing sums of millimetre heights, so a band that fits exactly is not pushed to
// the next page by rounding.
constexpr double Epsilon = 1e-6;

// A band waiting for its place, with what its fields will see.
struct PendingBand {
    const Band *band = nullptr;
    BandKind kind = BandKind::Detail;
    int groupLevel = -1;
    BandContext context;
    // Set only for group headers, so the layout keeps each header on the page of the band after
    // it.
    bool keepWithNext = false;
};

double heightOf(const std::optional<Band> &band)
{
    return band ? band->heightMm : 0.0;
}

PlacedBand placeBand(const Band &band, BandKind kind, int groupLevel, const BandContext &context, double x,
                     double y, double width)
{
    PlacedBand placed;
    placed.kind = kind;
    placed.groupLevel = groupLevel;
    // The band spans the body from margin to margin, and its items are shifted by the band's
    // corner into sheet coordinates.
    placed.rect = QRectF(x, y, width, band.heightMm);
    if (band.background)
        placed.background = band.background(context);
    for (const BandItem &item : band.items) {
        const QRectF rect = item.rect.translated(x, y);
        // A rule becomes a line along its rectangle's top edge, with the rectangle's height as its
        // thickness; a text uses its field when one is set, else its fixed text.
        if (item.kind == BandItem::Kind::Rule)
            placed.rules << PlacedRule{QLineF(rect.topLeft(), rect.topRight()), rect.height(), item.style.colour};
        else
            placed.texts << PlacedText{rect, item.value ? item.value(context) : item.text, item.style};
    }
    return placed;
}

// The bands of the rows in print order: group footers and headers around the details, then the
// summary.
QList<PendingBand> bandSequence(const ReportDefinition &definition, const QList<ReportRow> &rows)
{
    const int count = int(rows.size());
    const int levels = int(definition.groups.size());
    const std::span<const ReportRow> all(rows.constData(), rows.size());

    // For every row, the outermost level whose group begins with it (`levels` for none).
    QList<int> firstNewLevel(count, levels);
    // With two levels and keys (A,x), (A,x), (A,y), (B,y), firstNewLevel comes out 0, 2, 1, 0: row
    // 1 begins no group, row 2 a new inner group, and row 3 a new outer group and so a new inner
    // one.
    QStringList previousKeys;
    for (int i = 0; i < count; ++i) {
        QStringList keys;
        for (const GroupLevel &group : definition.groups)
            keys << (group.key ? group.key(rows.at(i)) : QString());
        for (int level = 0; level < levels; ++level) {
            // Row 0 begins a group on every level; after it, the first level whose key differs is
            // the outermost that changes, and every inner level begins a group with it.
            if (i == 0 || keys.at(level) != previousKeys.at(level)) {
                firstNewLevel[i] = level;
                break;
            }
        }
        previousKeys = keys;
    }
    // A group on `level` runs until a row with firstNewLevel at or above it, so in the example
    // above groupEnd(2, 1) is 3.
    const auto groupEnd = [&](int start, int level) {
        int end = start + 1;
        while (end < count && firstNewLevel.at(end) > level)
            ++end;
        return end;
    };

    QList<PendingBand> sequence;
    const auto add = [&sequence](const Band &band, BandKind kind, int level, const BandContext &context,
                                 bool keepWithNext) {
        // A band whose printIf is false is never queued, so it takes no room and leaves no gap.
        if (!band.printIf || band.printIf(context))
            sequence << PendingBand{&band, kind, level, context, keepWithNext};
    };
    QList<int> groupStart(levels, 0);
    // Starts at -1 because a group is counted when it opens, so the first group of each level has
    // index 0.
    QList<int> groupIndex(levels, -1);
    int detailIndex = 0;
    int detailInGroup = 0;

    // Footers close innermost first. Each sees the group's last row (end - 1) and every row from
    // its start to end. groupIndex still holds the closing groups' indexes because the new groups
    // are not counted yet.
    const auto closeGroups = [&](int downToLevel, int end) {
        for (int level = levels - 1; level >= downToLevel; --level) {
            const GroupLevel &group = definition.groups.at(level);
            if (!group.footer)
                continue;
            BandContext context;
            context.row = &rows.at(end - 1);
            context.rows = all.subspan(groupStart.at(level), end - groupStart.at(level));
            context.groupIndex = groupIndex;
            add(*group.footer, BandKind::GroupFooter, level, context, false);
        }
    };

    for (int i = 0; i < count; ++i) {
        const int level = firstNewLevel.at(i);
        // Before the first row there is no group to close.
        if (i > 0)
            closeGroups(level, i);
        // Every level from the first one that changed inward opens a group. detailInGroup restarts
        // at 0 each time, so it counts within the innermost group; with no levels it never
        // restarts and equals detailIndex.
        for (int open = level; open < levels; ++open) {
            groupStart[open] = i;
            ++groupIndex[open];
            detailInGroup = 0;
            const GroupLevel &group = definition.groups.at(open);
            if (!group.header)
                continue;
            BandContext context;
            context.row = &rows.at(i);
            // The header's rows cover the whole group, found ahead with groupEnd, so a header can
            // show totals of rows not yet placed.
            context.rows = all.subspan(i, groupEnd(i, open) - i);
            context.groupIndex = groupIndex;
            add(*group.header, BandKind::GroupHeader, open, context, true);
        }
        if (definition.detail) {
            BandContext context;
            context.row = &rows.at(i);
            context.rows = all.subspan(i, 1);
            context.detailIndex = detailIndex;
            context.detailInGroup = detailInGroup;
            context.groupIndex = groupIndex;
            add(*definition.detail, BandKind::Detail, -1, context, false);
        }
        // Counted even when there is no detail band or its printIf leaves it out, so indexes
        // follow rows, not printed details.
        ++detailIndex;
        ++detailInGroup;
    }
    // With no rows there are no groups to close, but the summary still comes, with an empty span
    // of rows.
    if (count > 0)
        closeGroups(0, count);
    if (definition.summary) {
        BandContext context;
        context.rows = all;
        context.groupIndex = groupIndex;
        add(*definition.summary, BandKind::Summary, -1, context, false);
    }
    return sequence;
}

} // namespace

ReportDocument LayOutReport(const ReportDefinition &definition, const QList<ReportRow> &rows)
{
    const QSizeF sheet = definition.page.sheetMm();
    const QMarginsF &margins = definition.page.marginsMm;
    const double left = margins.left();
    const double width = sheet.width() - margins.left() - margins.right();
    // With a 10 mm page header, a 6 mm column header and an 8 mm footer on A4 portrait, the body
    // runs from 28 mm to 277 mm.
    const double bodyTop = margins.top() + heightOf(definition.pageHeader) + heightOf(definition.columnHeader);
    const double bodyBottom = sheet.height() - margins.bottom() - heightOf(definition.pageFooter);

    // The body of every page: the bands between the page's header and footer.
    const QList<PendingBand> sequence = bandSequence(definition, rows);
    // Starts with one empty body, so a report without rows still gets one page.
    QList<QList<PlacedBand>> bodies(1);
    double y = bodyTop;
    for (qsizetype k = 0; k < sequence.size(); ++k) {
        const PendingBand &pending = sequence.at(k);
        const double height = pending.band->heightMm;
        // A header needs room for itself and whatever it is kept with, as long as that much
        // fits on a page at all.
        double needed = 0;
        // The band plus every following band chained to it by keepWithNext, up to and including
        // the first one not kept with the next: a group header, any inner headers, then the first
        // detail.
        for (qsizetype next = k; next < sequence.size(); ++next) {
            needed += sequence.at(next).band->heightMm;
            if (!sequence.at(next).keepWithNext)
                break;
        }
        // When the chain cannot fit even on an empty page, only the band itself counts, so a chain
        // that is too long does not keep forcing new pages.
        if (needed > bodyBottom - bodyTop + Epsilon)
            needed = height;
        // With y at 270, bodyBottom at 277, an 8 mm header and a 5 mm detail, 283 exceeds 277 and
        // a new page starts. On a page that is still empty the band stays, even when it is taller
        // than the body.
        if (y + needed > bodyBottom + Epsilon && y > bodyTop + Epsilon) {
            bodies.append(QList<PlacedBand>());
            y = bodyTop;
        }
        BandContext context = pending.context;
        // The page is the number of bodies so far, counted from 1.
        context.page = int(bodies.size());
        bodies.last() << placeBand(*pending.band, pending.kind, pending.groupLevel, context, left, y, width);
        y += height;
    }

    ReportDocument document;
    document.title = definition.title;
    document.page = definition.page;
    document.zoomPercent = definition.zoomPercent;
    document.fontFamilies = definition.fontFamilies;
    const int pageCount = int(bodies.size());
    for (int p = 0; p < pageCount; ++p) {
        BandContext context;
        context.page = p + 1;
        context.pageCount = pageCount;
        ReportPage page;
        // Page bands see page and pageCount but no row. The body limits were computed from their
        // heights alone, so a page band that printIf leaves out still keeps its room.
        const auto addPageBand = [&](const std::optional<Band> &band, BandKind kind, double y) {
            if (band && (!band->printIf || band->printIf(context)))
                page.bands << placeBand(*band, kind, -1, context, left, y, width);
        };
        addPageBand(definition.pageHeader, BandKind::PageHeader, margins.top());
        addPageBand(definition.columnHeader, BandKind::ColumnHeader, margins.top() + heightOf(definition.pageHeader));
        page.bands << bodies.at(p);
        // The footer is placed at bodyBottom even when an oversized band ran past it.
        addPageBand(definition.pageFooter, BandKind::PageFooter, bodyBottom);
        document.pages << page;
    }
    return document;
}

} // namespace qdreport
