// How big the viewer shows a page: the display modes and their fitting rules.
#pragma once

#include <QSize>
#include <QString>

// The viewer's display modes, in this order. Nothing: not chosen yet; a first load makes it
// StretchFill.
enum class TQDVisualType { Scrolled, StretchProp, StretchFill, Nothing };

namespace qdpreview {

// The page's size in square pixels. Fax pixels are not square (204 x 98 or 204 x 196 dpi): the
// axis with the lower resolution is stretched to the other's, so nothing of the page is lost.
// Without a resolution on both axes the pixels are taken as square.
QSize naturalSize(QSize pixels, double dpiX, double dpiY);

// The size a page of `natural` size is shown at in a box of `box` size:
// Scrolled: the natural size (the box scrolls);
// StretchProp: proportions kept, the box less 10 pixels on the limiting side;
// StretchFill (and Nothing): the box less 10 pixels each way.
// Never smaller than 1 x 1.
QSize displaySize(TQDVisualType mode, QSize box, QSize natural);

// The mode as the user's settings keep it: "prop" StretchProp, "scro" Scrolled, anything else
// StretchFill; and back ("fill" for StretchFill and Nothing).
TQDVisualType visualTypeFromName(const QString &name);
QString visualTypeName(TQDVisualType mode);

} // namespace qdpreview
