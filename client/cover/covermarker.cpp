/*
 * A coloured frame stands for one cover variable on the editor's picture, with its name, hint and
 * colour taken from the variable table entry for its number. It never moves itself. Mouse drags,
 * arrow keys, focus and context-menu requests become signals that carry its number. The receiver
 * clamps and applies each requested position and decides when to show the frame, which starts
 * hidden.
 */
#include "covermarker.h"

#include "coverdesign.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qdcover {

CoverMarker::CoverMarker(int number, QWidget *picture) : QFrame(picture), m_number(number)
{
    const qdcore::CoverVariableInfo &info = qdcore::CoverVariableOf(number);
    setObjectName(QLatin1String(info.panel));
    setToolTip(QString::fromUtf8(info.hint));
    setAccessibleName(QString::fromUtf8(info.caption));
    setAccessibleDescription(QString::fromUtf8(info.hint));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeAllCursor);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor::fromRgb(info.colour));
    setPalette(look);
    setAutoFillBackground(true);
    hide();
}

void CoverMarker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit taken(m_number);
        m_dragging = true;
        // The press point inside the marker is kept so that a drag keeps that point under the
        // cursor: pressed at (5,3) and moved to picture point (105,53), it asks for top left
        // (100,50).
        m_grab = event->position().toPoint();
    }
    event->accept();
}

void CoverMarker::mouseMoveEvent(QMouseEvent *event)
{
    // mapToParent turns the cursor position into picture coordinates before the grab offset is
    // taken off.
    if (m_dragging)
        emit moveWanted(m_number, mapToParent(event->position().toPoint()) - m_grab);
    event->accept();
}

void CoverMarker::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->accept();
}

void CoverMarker::contextMenuEvent(QContextMenuEvent *event)
{
    emit taken(m_number);
    // A menu opened from the keyboard has no pointer position, so it opens at the marker's centre
    // in screen coordinates.
    emit menuWanted(m_number, event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                           : mapToGlobal(rect().center()));
    event->accept();
}

void CoverMarker::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // Reaching the marker with Tab selects its field just as a click does; update() redraws it
    // with the dotted frame.
    emit taken(m_number);
    update();
}

void CoverMarker::keyPressEvent(QKeyEvent *event)
{
    // One pixel a press, ten with Shift.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint by;
    switch (event->key()) {
    case Qt::Key_Left: by = {-step, 0}; break;
    case Qt::Key_Right: by = {step, 0}; break;
    case Qt::Key_Up: by = {0, -step}; break;
    case Qt::Key_Down: by = {0, step}; break;
    // Any other key goes on to QFrame's own handling and moves nothing.
    default: QFrame::keyPressEvent(event); return;
    }
    // pos() is already in picture coordinates, so the request is the current top left shifted by
    // the step.
    emit moveWanted(m_number, pos() + by);
}

void CoverMarker::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    // The marker with the keyboard focus shows a dotted frame.
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The rectangle is shrunk by one pixel so the pen's right and bottom edges fall inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qdcover
