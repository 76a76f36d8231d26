/*
 * Collects the non-empty evaluated texts of laid-out pages, so what a report prints can be read or
 * compared without painting it.
 */
#include "reportdocument.h"

namespace qdreport {

QStringList ReportPage::texts() const
{
    QStringList all;
    for (const PlacedBand &band : bands) {
        for (const PlacedText &text : band.texts) {
            if (!text.text.isEmpty())
                all << text.text;
        }
    }
    return all;
}

QString ReportPage::bandText(const PlacedBand &band)
{
    QStringList parts;
    for (const PlacedText &text : band.texts) {
        if (!text.text.isEmpty())
            parts << text.text;
    }
    // Empty texts are dropped before the join, so the result has no doubled spaces.
    return parts.join(QLatin1Char(' '));
}

QStringList ReportDocument::texts() const
{
    QStringList all;
    for (const ReportPage &page : pages)
        all << page.texts();
    return all;
}

} // namespace qdreport
