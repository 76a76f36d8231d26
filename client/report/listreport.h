// The look the printed lists share: an A4 sheet with the application caption, the title and the
// date and time on top of every page, "Pag." and the page number at the bottom; groups that open
// with a title line, a line or two of the group's data and the captions of the columns; one
// line per row with the values under their captions, on alternating backgrounds, over a hairline.
#pragma once

#include "reportdefinition.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qdreport {

// The colours of the printed lists.
inline const QColor ListInk{0x1f, 0x3a, 0x5f};          // titles and strong rules
inline const QColor ListCaptionInk{0x5a, 0x64, 0x70};   // captions
inline const QColor ListHairline{0xc0, 0xc6, 0xcc};     // the rule under each row
inline const QColor ListPaleYellow{254, 255, 206};      // every other row
inline const QColor ListWhite{Qt::white};

// The date and time as the lists print them: 31/12/2024 23:59.
QString PrintedDateTime(const QDateTime &when);

// The scope of a phonebook contact or of a distribution list: "Aziendale", or "Di gruppo" and
// "Personale" with the owner in parentheses; an unknown code as it is.
QString ScopeLevelText(const QString &tyown, const QString &owner);

// A column of a list: its caption over its values.
struct ListColumn {
    QString caption;
    FieldText value;
    double x = 0;       // mm from the band's left edge
    double width = 0;
    Qt::Alignment align = Qt::AlignLeft;
};

// A caption with its value beside it, on a line of a group's head.
struct CaptionedValue {
    QString caption;
    FieldText value;
    double x = 0;
    double captionWidth = 0;    // the value begins after it
    double width = 0;           // caption and value together
};

// The phonebook and the distribution lists group their rows on the owner's key: name, scope
// and owner (columns qdname, qdtyown, qdowner).
QString ScopedNameKey(const ReportRow &row);
// "Livello:" with the scope of the row's qdtyown and qdowner, at x, `width` wide.
CaptionedValue ScopeLevel(double x, double width);

// The frame of a printed list: the page as the lists have it, the page header with the
// application caption, `title` and `now`, the page footer with the page number, and a summary
// that shows `emptyText` when there is nothing to print.
ReportDefinition ListReport(const QString &title, const QString &appCaption, const QDateTime &now,
                            const QString &emptyText,
                            QPageLayout::Orientation orientation = QPageLayout::Portrait);

// The width the bands of a list have, margin to margin.
double ListWidthMm(const ReportDefinition &definition);

// The head of a group: `title` in large type on the left of the first line with `beside` on its
// right, each of `lines` on a line of its own, then the captions of `columns` over a rule.
Band ListGroupHeader(const ReportDefinition &definition, FieldText title, const CaptionedValue &beside,
                     const QList<QList<CaptionedValue>> &lines, const QList<ListColumn> &columns);

// The captions of `columns` over a rule, for the top of every page of a list without groups.
Band ListColumnHeader(const ReportDefinition &definition, const QList<ListColumn> &columns);

// One row: the values of `columns` on alternating backgrounds, the hairline under them.
Band ListDetail(const ReportDefinition &definition, const QList<ListColumn> &columns);

// The grouping of the phonebook and of the distribution lists: a group per name, scope and owner
// whose head shows the name with "Livello:" beside it and `headLine` under it, then a line per
// row with `columns`.
void AddScopedGroup(ReportDefinition &definition, const QList<CaptionedValue> &headLine,
                    const QList<ListColumn> &columns);

// The rows of a report from rows of another type.
template <class Row, class Convert>
QList<ReportRow> ReportRows(const QList<Row> &rows, Convert convert)
{
    QList<ReportRow> converted;
    converted.reserve(rows.size());
    for (const Row &row : rows)
        converted << convert(row);
    return converted;
}

} // namespace qdreport
