// Captions of menu items and buttons carry "&" before their shortcut letter; texts built from a
// caption (a window title, a message) drop it.
#pragma once

#include <QString>

namespace qdcore {

// The caption without its first "&" ("&File" gives "File", "Fax && Voice" gives "Fax & Voice").
QString StripAccelerator(const QString &caption);

} // namespace qdcore
