// The pictures on the viewer's buttons, drawn in code and known by their resource names
// ("ARROW1L", "ARROW1R", "RETRY", "ZOOMIN", "BAKING", "BINOCULR", "PRINTER"). The disabled look
// of each comes from the style.
#pragma once

#include <QIcon>
#include <QString>

namespace qdpreview {

// The glyph of that name; an empty icon for an unknown name.
QIcon glyph(const QString &resource);

} // namespace qdpreview
