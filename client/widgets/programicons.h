// The pictures of the windows' buttons and toolbars, kept in the program's resources as
// drawings and rendered sharp at every screen scale.
#pragma once

#include <QIcon>
#include <QString>

namespace qdwidgets {

// The picture with the given name ("rubrica", "inviafax", "cestino", ...); a null icon for an
// unknown name.
QIcon programIcon(const QString &name);

} // namespace qdwidgets
