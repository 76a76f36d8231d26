// The pictures of the windows' buttons and toolbars, kept in the program's resources as
// drawings and rendered sharp at every screen scale.
#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

namespace qdwidgets {

// The picture with the given name ("rubrica", "inviafax", "cestino", ...); a null icon for an
// unknown name.
QIcon programIcon(const QString &name);

// A flat button showing a picture; its hint is its tool tip and its accessible name.
QToolButton *pictureButton(QWidget *parent, const char *name, const char *picture, const char *hint);

// The question every list asks before it deletes a row.
inline constexpr char DeleteQuestion[] = "Eliminare il record ?";
inline constexpr char DeleteCaption[] = "CANCELLAZIONE";

} // namespace qdwidgets
