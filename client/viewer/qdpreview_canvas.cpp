/*
 * Shows one picture at its device-independent size and turns left-button mouse input into signals:
 * a double click, a press and a drag with global screen positions, and a release. setImage
 * converts the image to a pixmap once, and paintEvent only draws that pixmap.
 */
#include "qdpreview_canvas.h"

#include <QMouseEvent>
#include <QPainter>

QDPreviewCanvas::QDPreviewCanvas(QWidget *parent)
    : QWidget(parent)
{
    // Qt does not erase the widget before paintEvent, so paintEvent must cover the exposed area
    // itself; with no image the canvas stays hidden.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void QDPreviewCanvas::setImage(const QImage &image)
{
    m_image = image;
    m_pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    if (image.isNull()) {
        hide();
        resize(0, 0);
        return;
    }
    // Device-independent size: an image 2000 pixels wide with a device pixel ratio of 2 makes the
    // canvas 1000 wide.
    resize(image.deviceIndependentSize().toSize());
    show();
    update();
}

void QDPreviewCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The widget paints every pixel itself: under a transparent picture that is the background.
    if (m_pixmap.hasAlphaChannel())
        painter.fillRect(event->rect(), palette().color(backgroundRole()));
    painter.drawPixmap(QPoint(0, 0), m_pixmap);
}

void QDPreviewCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void QDPreviewCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed(event->globalPosition().toPoint());
}

void QDPreviewCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // buttons() and not button(): a move event has no triggering button, so the held-button state
    // decides.
    if (event->buttons() & Qt::LeftButton)
        emit moved(event->globalPosition().toPoint());
}

void QDPreviewCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit released();
}
