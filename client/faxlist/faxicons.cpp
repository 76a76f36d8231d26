/*
 * Turns the SVG pictures in the program's resources into pixmaps and icons. renderer registers the
 * resources once and then keeps one QSvgRenderer per known name for the life of the program.
 * faxPixmap draws through that renderer into a second cache keyed by name, size and device pixel
 * ratio, and faxIcon and drawFaxIcon are built on faxPixmap. A name outside faxIconNames, or a
 * file that fails to load, gives a null pixmap and an empty icon.
 */
#include "faxicons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

static void initFaxIconResources()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, so it sits in this free function
    // outside qdfaxlist.
    Q_INIT_RESOURCE(faxicons);
}

namespace qdfaxlist {

namespace {

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/qdmx_faxlist/icons/") + name + QStringLiteral(".svg");
}

// One renderer per picture, made on first use (on the interface thread, like all drawing).
QSvgRenderer *renderer(const QString &name)
{
    // The resources are registered once, before the first renderer is made.
    static bool initialised = false;
    if (!initialised) {
        initFaxIconResources();
        initialised = true;
    }
    static QHash<QString, QSvgRenderer *> renderers;
    if (QSvgRenderer *r = renderers.value(name))
        return r;
    // Only listed names get a renderer. A listed name that fails to load is not stored, so it is
    // loaded again on every call.
    if (!faxIconNames().contains(name))
        return nullptr;
    auto *r = new QSvgRenderer(resourcePath(name));
    if (!r->isValid()) {
        delete r;
        return nullptr;
    }
    renderers.insert(name, r);
    return r;
}

} // namespace

QStringList faxIconNames()
{
    return {QLatin1String(FaxIcon),        QLatin1String(MailIcon),         QLatin1String(SmsIcon),
            QLatin1String(VoiceIcon),      QLatin1String(RemoteIcon),       QLatin1String(DoneIcon),
            QLatin1String(QueuedIcon),     QLatin1String(AbortedIcon),      QLatin1String(FailedIcon),
            QLatin1String(PreparingIcon),  QLatin1String(WorkingIcon),      QLatin1String(TransmittingIcon),
            QLatin1String(EmptySilverIcon), QLatin1String(EmptyGrayIcon),   QLatin1String(EmptyIcon),
            QLatin1String(SortAscendingIcon), QLatin1String(SortDescendingIcon)};
}

bool hasFaxIcon(const QString &name)
{
    return renderer(name) != nullptr;
}

QPixmap faxPixmap(const QString &name, const QSize &size, qreal devicePixelRatio)
{
    if (size.isEmpty())
        return QPixmap();
    QSvgRenderer *r = renderer(name);
    if (!r)
        return QPixmap();
    static QHash<QString, QPixmap> made;
    // The key has the form "ImgOK/17x17@2", so the same picture at another size or ratio is drawn
    // and stored separately.
    const QString key = QStringLiteral("%1/%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    if (const auto it = made.constFind(key); it != made.constEnd())
        return it.value();
    // The pixmap is in device pixels. For example, 17 x 17 at ratio 2 is drawn at 34 x 34, then
    // tagged with ratio 2 so that it paints over 17 x 17 logical pixels.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        r->render(&p, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A few sizes per picture are ever asked for (the row height changes rarely); keep it bounded.
    if (made.size() > 512)
        made.clear();
    made.insert(key, pixmap);
    return pixmap;
}

QIcon faxIcon(const QString &name)
{
    if (!hasFaxIcon(name))
        return QIcon();
    QIcon icon;
    // This adds two pixmaps at ratio 1, 17 and 34 pixels square, so QIcon has a larger drawing to
    // pick from.
    for (int size : {FaxIconSize, FaxIconSize * 2})
        icon.addPixmap(faxPixmap(name, QSize(size, size)));
    return icon;
}

void drawFaxIcon(QPainter *painter, const QRect &rect, const QString &name)
{
    if (!painter || rect.isEmpty())
        return;
    // Without a paint device, ratio 1 is used.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = faxPixmap(name, rect.size(), ratio);
    if (!pixmap.isNull())
        painter->drawPixmap(rect, pixmap);
}

} // namespace qdfaxlist
