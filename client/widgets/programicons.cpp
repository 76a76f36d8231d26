/*
 * Renders the program's SVG pictures from compiled-in resources into multi-size icons and caches
 * each by name for the program's life. It also builds flat tool buttons that show them.
 */
#include "programicons.h"

#include <QToolButton>

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

static void initProgramIcons()
{
    Q_INIT_RESOURCE(programicons);
}

namespace qdwidgets {

QIcon programIcon(const QString &name)
{
    // The resource is registered on the first lookup, before any resource path is tested.
    static bool initialised = false;
    if (!initialised) {
        initProgramIcons();
        initialised = true;
    }
    static QHash<QString, QIcon> icons;
    if (const auto found = icons.constFind(name); found != icons.constEnd())
        return *found;

    const QString path = QStringLiteral(":/qdmx_icons/") + name + QStringLiteral(".svg");
    QIcon icon;
    // A name with no drawing gives an empty icon, which is cached too, so each name's path is
    // tested once.
    if (QFile::exists(path)) {
        QSvgRenderer renderer(path);
        // Drawn at the sizes the toolbar, the buttons and a doubled screen scale ask for.
        for (int size : {16, 24, 32, 48, 64}) {
            // A pixmap per size lets QIcon pick the nearest drawn size rather than scale one.
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter);
            painter.end();
            icon.addPixmap(pixmap);
        }
    }
    icons.insert(name, icon);
    return icon;
}

QToolButton *pictureButton(QWidget *parent, const char *name, const char *picture, const char *hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(programIcon(QLatin1String(picture)));
    // 24 is one of the rendered sizes, and 48 serves a doubled screen scale.
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(QString::fromUtf8(hint));
    button->setAccessibleName(QString::fromUtf8(hint));
    return button;
}

} // namespace qdwidgets
