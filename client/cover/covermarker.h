// The marker of one field on the cover editor's picture: a coloured panel of the field's size
// that the mouse drags (left button), whose pop-up menu opens with the right button or the menu
// key, and that the keyboard reaches with Tab and moves with the arrow keys.
#pragma once

#include <QFrame>
#include <QPoint>

namespace qdcover {

class CoverMarker : public QFrame
{
    Q_OBJECT

public:
    CoverMarker(int number, QWidget *picture);
    int number() const { return m_number; }

signals:
    // The user took the marker (a press or the focus).
    void taken(int number);
    // The marker should go to `topLeft` (picture coordinates, not yet kept inside).
    void moveWanted(int number, QPoint topLeft);
    void menuWanted(int number, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number;
    bool m_dragging = false;
    QPoint m_grab;   // where the marker was taken, in its own coordinates
};

} // namespace qdcover
