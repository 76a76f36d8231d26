/*
 * Filters focus-out events of a combo box and its line edit and queues one run for each focus
 * change. The check then runs only after Qt has finished moving the focus, so run can see where
 * the focus landed.
 */
#include "combocheck.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

ComboCheck::ComboCheck(QComboBox *combo, std::function<bool(QComboBox *)> check)
    : QObject(combo)
    , m_combo(combo)
    , m_check(std::move(check))
{
    combo->installEventFilter(this);
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

bool ComboCheck::eventFilter(QObject *watched, QEvent *event)
{
    // m_pending stops the combo box and its line edit, which lose focus together, from queuing two
    // runs. m_running ignores focus lost to the check's own message box.
    if (event->type() == QEvent::FocusOut && !m_pending && !m_running) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            m_pending = true;
            // Queued, so that QApplication::focusWidget already names the widget taking the focus
            // when run reads it.
            QMetaObject::invokeMethod(this, &ComboCheck::run, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ComboCheck::run()
{
    m_pending = false;
    if (!m_combo->isVisible() || !m_combo->isEnabled())
        return;
    const QWidget *focus = QApplication::focusWidget();
    if (m_combo->hasFocus() || (focus && m_combo->isAncestorOf(focus)))
        return;                         // the focus came back, or moved inside the combo box
    if (focus && focus->window() != m_combo->window())
        return;                         // it went to another window
    m_running = true;
    const bool accepted = m_check(m_combo);
    m_running = false;
    if (!accepted)
        m_combo->setFocus(Qt::OtherFocusReason);
}
