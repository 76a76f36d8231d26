#include "qdpreview_fit.h"

#include <QtGlobal>
#include <algorithm>

namespace qdpreview {

// The margin left around a fitted page, so the box never needs scroll bars for it.
static constexpr int Margin = 10;

// Fax pages have 1:1 or about 2:1 pixels (204 x 98 dpi); a file that claims more is not believed
// beyond this, so a bogus resolution cannot stretch a page to millions of rows.
static constexpr double MaxPixelAspect = 4.0;

QSize naturalSize(QSize pixels, double dpiX, double dpiY)
{
    if (!(dpiX > 0) || !(dpiY > 0) || qFuzzyCompare(dpiX, dpiY))
        return pixels;
    if (dpiX > dpiY)
        return QSize(pixels.width(), qMax(1, qRound(pixels.height() * std::min(dpiX / dpiY, MaxPixelAspect))));
    return QSize(qMax(1, qRound(pixels.width() * std::min(dpiY / dpiX, MaxPixelAspect))), pixels.height());
}

QSize displaySize(TQDVisualType mode, QSize box, QSize natural)
{
    QSize size;
    switch (mode) {
    case TQDVisualType::Scrolled:
        size = natural;
        break;
    case TQDVisualType::StretchProp: {
        if (natural.isEmpty() || box.isEmpty()) {
            size = box - QSize(Margin, Margin);
            break;
        }
        const double pageAspect = double(natural.width()) / natural.height();
        const double boxAspect = double(box.width()) / box.height();
        if (boxAspect >= pageAspect) {
            const int height = box.height() - Margin;
            size = QSize(int(pageAspect * height), height);
        } else {
            const int width = box.width() - Margin;
            size = QSize(width, int(width / pageAspect));
        }
        break;
    }
    case TQDVisualType::StretchFill:
    case TQDVisualType::Nothing:
        size = box - QSize(Margin, Margin);
        break;
    }
    return QSize(std::max(1, size.width()), std::max(1, size.height()));
}

TQDVisualType visualTypeFromName(const QString &name)
{
    if (name == QLatin1String("prop"))
        return TQDVisualType::StretchProp;
    if (name == QLatin1String("scro"))
        return TQDVisualType::Scrolled;
    return TQDVisualType::StretchFill;
}

QString visualTypeName(TQDVisualType mode)
{
    switch (mode) {
    case TQDVisualType::StretchProp:
        return QStringLiteral("prop");
    case TQDVisualType::Scrolled:
        return QStringLiteral("scro");
    default:
        return QStringLiteral("fill");
    }
}

} // namespace qdpreview
