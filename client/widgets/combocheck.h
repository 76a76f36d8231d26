// Checks a combo box's value each time the focus leaves it for another control of its window.
// The check runs once the focus change is complete: when it refuses the value (and has told the
// user so), the focus goes back to the combo box. Leaving for another window or for the combo
// box's own drop-down list is not checked, nor is a hidden or disabled combo box.
#pragma once

#include <QObject>

#include <functional>

class QComboBox;

class ComboCheck : public QObject
{
    Q_OBJECT

public:
    // Becomes a child of the combo box and lives as long as it. `check` returns false when the
    // value is refused.
    ComboCheck(QComboBox *combo, std::function<bool(QComboBox *)> check);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QComboBox *m_combo;
    std::function<bool(QComboBox *)> m_check;
    bool m_pending = false;
    bool m_running = false;
};
