// The pictures of the fax list window's buttons and toolbar, kept in the program's resources as
// drawings and rendered sharp at every screen scale.
#pragma once

#include <QIcon>
#include <QString>

namespace qdfaxlist {

// The picture with the given name ("rubrica", "inviafax", "cestino", ...); a null icon for an
// unknown name.
QIcon listWinIcon(const QString &name);

} // namespace qdfaxlist
