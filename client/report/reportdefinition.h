// What a printed report is made of, before any row is seen: the page (size, orientation,
// margins), the bands and the groups. A band is a strip of fixed height across the page holding
// labels, fields and horizontal rules placed in millimetres from the band's top-left corner.
//
// The layout (reportlayout.h) runs the rows through the definition and gives the pages as data;
// the painter (reportpainter.h) draws those pages. Reports build a definition with the small
// helpers at the end of this file.
#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <span>

namespace qdreport {

// One row of the report's data, by column name.
using ReportRow = QVariantMap;

// What a band's fields may look at when they are evaluated.
struct BandContext {
    // Detail: its row. Group header: the group's first row; group footer: its last one. Page
    // header, column header, page footer and summary: none.
    const ReportRow *row = nullptr;
    // The rows the band stands for: a detail its own row, a group header or footer the whole
    // group (for totals), the summary every row of the report; the page bands none.
    std::span<const ReportRow> rows;
    int page = 0;        // the page the band lands on, from 1
    int pageCount = 0;   // pages of the whole report; known to the page bands only (else 0)
    int detailIndex = 0;        // details before this one in the report (details only)
    int detailInGroup = 0;      // details before this one in its innermost group (details only)
    QList<int> groupIndex;      // per group level, the groups of that level begun so far - 1
};

using FieldText = std::function<QString(const BandContext &)>;
using BandColour = std::function<QColor(const BandContext &)>;
using BandCondition = std::function<bool(const BandContext &)>;

// How a text is written. Sizes in points; the family comes from the report.
struct TextStyle {
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft;
    QColor colour = Qt::black;
};

// A label, a field or a horizontal rule of a band.
struct BandItem {
    enum class Kind { Text, Rule };
    Kind kind = Kind::Text;
    // Millimetres from the band's top-left corner. A text is written inside its rectangle (cut
    // short with an ellipsis when it is longer); a rule runs along the rectangle's top edge and is
    // rect.height() thick.
    QRectF rect;
    QString text;       // a label's fixed text
    FieldText value;    // a field's text; when set it is used instead of `text`
    TextStyle style;    // texts; a rule takes style.colour
};

struct Band {
    double heightMm = 0;
    QList<BandItem> items;
    BandColour background;  // none: the band stays white
    // When set and false the band is left out: a band of the rows takes no room then (its
    // context has no page yet), a page band keeps its room.
    BandCondition printIf;
};

// A grouping level: consecutive rows with the same key form one group. Levels nest: the first
// level is the outermost, and a new group of an outer level begins a new group on every inner
// level too.
struct GroupLevel {
    std::function<QString(const ReportRow &)> key;
    std::optional<Band> header;  // kept on the page of the band that follows it
    std::optional<Band> footer;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 12, 15, 12};

    // The sheet as it lies, in millimetres (landscape: the long side across).
    QSizeF sheetMm() const;
};

struct ReportDefinition {
    QString title;                  // the document's name (print job, PDF title)
    PageSetup page;
    int zoomPercent = 100;          // the preview's zoom when it opens
    // Font families in order of preference; fontconfig chooses the nearest installed font of
    // the first, the others stand in when it has nothing to offer.
    QStringList fontFamilies{QStringLiteral("DejaVu Sans")};

    std::optional<Band> pageHeader;     // top of every page
    std::optional<Band> columnHeader;   // under the page header, on every page
    QList<GroupLevel> groups;           // outermost first
    std::optional<Band> detail;         // one per row; none: rows only feed the groups
    std::optional<Band> summary;        // once, after the last row
    std::optional<Band> pageFooter;     // bottom of every page
};

// ---- Building bands --------------------------------------------------------------------------

// The height of one line of text of that size, in millimetres.
double LineHeightMm(double pointSize);

// A fixed text at x, y (mm) in a box `width` wide and one line high.
BandItem Label(double x, double y, double width, const QString &text, const TextStyle &style = {});
// A computed text, laid out like a label.
BandItem Field(double x, double y, double width, FieldText value, const TextStyle &style = {});
// The value of the row's column `column` as text (nothing when the band has no row).
BandItem Column(double x, double y, double width, const QString &column, const TextStyle &style = {});
// A horizontal rule from x to x + width at y, `thickness` mm thick.
BandItem Rule(double x, double y, double width, double thickness = 0.2, const QColor &colour = Qt::black);

// The value of a column of the band's row as text, without the blanks that pad it on the right.
QString ColumnText(const BandContext &context, const QString &column);
// The same as a field's text.
FieldText ColumnValue(const QString &column);

// Backgrounds that alternate between two colours, one detail after the other: through the whole
// report, or starting again with `first` in each innermost group.
BandColour AlternatingByDetail(const QColor &first, const QColor &second, bool restartInGroup);
// The same, one group of `level` after the other (every band of a group takes its colour).
BandColour AlternatingByGroup(int level, const QColor &first, const QColor &second);

} // namespace qdreport
