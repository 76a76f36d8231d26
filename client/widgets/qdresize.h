// TQDResize: the form component every window of the client carries. The Windows client used it to
// scale a window by the screen's pixels per inch; Qt already scales every window for its screen
// (and for QT_SCALE_FACTOR), and our windows are built with layouts, so the component only keeps
// its published property for windows and tools that look it up. Active is false and not consulted.
#pragma once

#include <QObject>

class QWidget;

class TQDResize : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    // Owned by the window; named "QDResize1" like the component of a designed form.
    explicit TQDResize(QWidget *form);

    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    bool m_active = false;
};
