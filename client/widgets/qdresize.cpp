/*
 * Creates the component as a named child of its window.
 */
#include "qdresize.h"

#include <QWidget>

TQDResize::TQDResize(QWidget *form)
    : QObject(form)
{
    setObjectName(QStringLiteral("QDResize1"));
}
