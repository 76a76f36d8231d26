#include "formlook.h"

#include <QPalette>
#include <QWidget>

namespace qdform {

void SetSilver(QWidget *field, bool silver)
{
    QPalette palette = field->palette();
    const QColor base = silver ? Silver : QColor(Qt::white);
    // Disabled fields keep the colour too: a disabled combo box is "disabled and silver".
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, base);
    field->setPalette(palette);
}

} // namespace qdform
