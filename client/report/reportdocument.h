// A report laid out on its pages: every band where it lands, with its texts already evaluated
// and every position in millimetres from the sheet's top-left corner. Nothing here depends on a
// paint device, so what a report prints can be read as data.
#pragma once

#include "reportdefinition.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace qdreport {

enum class BandKind { PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct PlacedText {
    QRectF rect;        // mm on the sheet
    QString text;
    TextStyle style;
};

struct PlacedRule {
    QLineF line;        // mm on the sheet
    double thickness = 0.2;
    QColor colour = Qt::black;
};

struct PlacedBand {
    BandKind kind = BandKind::Detail;
    int groupLevel = -1;    // group headers and footers: their level
    QRectF rect;            // mm on the sheet, from margin to margin
    QColor background;      // invalid: none
    QList<PlacedText> texts;
    QList<PlacedRule> rules;
};

struct ReportPage {
    QList<PlacedBand> bands;    // top to bottom, the page footer last

    // Every non-empty text of the page, band after band, each band's in its items' order.
    QStringList texts() const;
    // The texts of one band, joined by single spaces.
    static QString bandText(const PlacedBand &band);
};

struct ReportDocument {
    QString title;
    PageSetup page;
    int zoomPercent = 100;
    QStringList fontFamilies;
    QList<ReportPage> pages;    // never empty

    // Every text of the report, page after page.
    QStringList texts() const;
};

} // namespace qdreport
