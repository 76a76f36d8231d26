/*
 * Removes only the first "&" of a caption and leaves any later ones, so a caption can serve as
 * plain text.
 */
#include "accelerator.h"

namespace qdcore {

QString StripAccelerator(const QString &caption)
{
    QString text = caption;
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

} // namespace qdcore
