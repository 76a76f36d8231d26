// The widget that shows the viewer's display picture at its own size inside the scroll box and
// reports the mouse actions the viewer reacts to (double click, press-move-release for panning).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

class QDPreviewCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit QDPreviewCanvas(QWidget *parent = nullptr);

    // Shows the image and takes its size (in the image's device-independent pixels); a null
    // image empties and hides the canvas.
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

signals:
    void doubleClicked();
    void pressed(const QPoint &globalPos);
    void moved(const QPoint &globalPos);
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    // Converted once per picture, so scrolling repaints without converting 1-bit pages again.
    QPixmap m_pixmap;
};
