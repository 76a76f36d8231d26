/*
 * Draws each button icon with QPainter on a 16 x 16 logical grid, so every drawing function uses
 * fixed coordinates and render() supplies the scale. glyph() asks render() for a 1x and a 2x
 * pixmap of the same name and puts both into one QIcon. render() returns a null pixmap for a name
 * it does not know, and glyph() then gives up with an empty icon.
 */
#include "qdpreview_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qdpreview {

namespace {

const QColor Ink(40, 40, 40);
const QColor Arrow(0, 110, 160);
const QColor Green(30, 140, 60);

void drawArrow(QPainter &p, bool left)
{
    // A left-pointing arrow with its tip at x 2.5 and its shaft ending at 13.5; replacing x with
    // 16 - x gives the right arrow, whose tip moves to 13.5.
    QPolygonF shape{{2.5, 8}, {8, 2.5}, {8, 6}, {13.5, 6}, {13.5, 10}, {8, 10}, {8, 13.5}};
    if (!left) {
        for (QPointF &pt : shape)
            pt.setX(16 - pt.x());
    }
    p.setPen(QPen(Arrow.darker(140), 1));
    p.setBrush(Arrow);
    p.drawPolygon(shape);
}

void drawRotate(QPainter &p)
{
    const QRectF circle(3, 3, 10, 10);
    p.setPen(QPen(Green, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // QPainter angles are in sixteenths of a degree: the arc starts at 100 degrees and runs 290
    // degrees counter-clockwise to 30 degrees, leaving a 70-degree gap.
    p.drawArc(circle, 100 * 16, 290 * 16);
    // The arrow head at the arc's start (top of the circle), pointing along the turn.
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPolygon(QPolygonF{{5.5, 0.5}, {10.5, 3}, {5.5, 5.8}});
}

void drawMagnifier(QPainter &p)
{
    p.setPen(QPen(Ink, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn first, so the filled lens drawn over it hides the handle's rounded inner
    // end.
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
    p.setPen(QPen(Ink, 1.4));
    p.setBrush(QColor(220, 236, 250));
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    p.setPen(QPen(Arrow, 1.6));
    // A plus sign across the lens.
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
}

void drawFill(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    // Arrows from the centre out to the four corners: the page stretched to the whole box.
    p.setPen(QPen(Arrow, 1.3));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(Arrow);
    // One triangular head at each corner, at the outer ends of the two diagonals.
    p.drawPolygon(QPolygonF{{3, 3}, {7, 3}, {3, 7}});
    p.drawPolygon(QPolygonF{{13, 3}, {9, 3}, {13, 7}});
    p.drawPolygon(QPolygonF{{3, 13}, {7, 13}, {3, 9}});
    p.drawPolygon(QPolygonF{{13, 13}, {9, 13}, {13, 9}});
}

void drawBinoculars(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(2.5, 3, 4, 6), 1, 1);
    p.drawRoundedRect(QRectF(9.5, 3, 4, 6), 1, 1);
    p.drawRect(QRectF(6.5, 6, 3, 2.5));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(4.5, 11), 3.5, 3.5);
    p.drawEllipse(QPointF(11.5, 11), 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 200, 240));
    p.drawEllipse(QPointF(4.5, 11), 1.8, 1.8);
    p.drawEllipse(QPointF(11.5, 11), 1.8, 1.8);
}

void drawPrinter(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9);
}

QPixmap render(const QString &resource, int scale)
{
    // The pixmap has 16 x scale device pixels per side. With the device pixel ratio set, the
    // painter still sees a 16 x 16 logical area, so one drawing serves both scales.
    QPixmap pixmap(16 * scale, 16 * scale);
    pixmap.setDevicePixelRatio(scale);
    // Starts transparent, so only the drawn shape covers what lies behind the button.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (resource == QLatin1String("ARROW1L"))
        drawArrow(p, true);
    else if (resource == QLatin1String("ARROW1R"))
        drawArrow(p, false);
    else if (resource == QLatin1String("RETRY"))
        drawRotate(p);
    else if (resource == QLatin1String("ZOOMIN"))
        drawMagnifier(p);
    else if (resource == QLatin1String("BAKING"))
        drawFill(p);
    else if (resource == QLatin1String("BINOCULR"))
        drawBinoculars(p);
    else if (resource == QLatin1String("PRINTER"))
        drawPrinter(p);
    else
        return QPixmap();
    return pixmap;
}

} // namespace

QIcon glyph(const QString &resource)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        const QPixmap pixmap = render(resource, scale);
        // A null pixmap means the name is unknown, so the whole icon is empty rather than partly
        // filled.
        if (pixmap.isNull())
            return QIcon();
        // Both scales go into the same icon, which then holds a pixmap for each screen density.
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace qdpreview
