// Minimised, the fax list leaves the screen for the desktop's notification area, where a slower
// poll watches the server: new received faxes make the icon blink with their number in the tip,
// messages from other users open the editor at once. The icon's menu brings the list back, opens
// the messages window or ends the program.
//
// A desktop without a notification area keeps the window minimised instead (it must stay
// reachable): the slower poll runs all the same, and new faxes are announced in the status line
// and by the window asking for attention.
#include "tfmlistfax.h"

#include "dmdb.h"
#include "pollreply.h"
#include "programicons.h"
#include "tfmmess.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// The frames of the icon's animation, 32 pixels high: the program's picture, then tinted in turn
// strongly and lightly so that it blinks.
QList<QIcon> trayFrames()
{
    QIcon base = QApplication::windowIcon();
    if (base.isNull())
        base = qdwidgets::programIcon(QStringLiteral("inviafax"));
    const QPixmap plain = base.pixmap(QSize(32, 32));
    QList<QIcon> frames{QIcon(plain)};
    for (int step = 1; step < qdfaxlist::TrayState::FrameCount; ++step) {
        QPixmap frame = plain;
        QPainter painter(&frame);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(frame.rect(), QColor(220, 30, 30, step % 2 ? 170 : 70));
        painter.end();
        frames << QIcon(frame);
    }
    return frames;
}

} // namespace

void TfmListFax::buildTray()
{
    trayPollTimer->setInterval(qdfaxlist::TrayState::PollMs);
    trayBlinkTimer->setInterval(qdfaxlist::TrayState::BlinkMs);
    connect(trayPollTimer, &QTimer::timeout, this, &TfmListFax::trayPollTick);
    connect(trayBlinkTimer, &QTimer::timeout, this, &TfmListFax::trayBlinkTick);
    ImageList1 = trayFrames();

    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *list = trayMenu->addAction(QStringLiteral("Lista fax"), this, &TfmListFax::ShowListFromTray);
    list->setObjectName(QStringLiteral("miListaFax"));
    trayMenu->addAction(QStringLiteral("Servizio di messaggistica"), this, &TfmListFax::openMessages)
        ->setObjectName(QStringLiteral("miServizioMessaggi"));
    trayMenu->addSeparator();
    // The window is hidden: closing it would not end the program by itself.
    trayMenu->addAction(QStringLiteral("Esci"), this, [this] {
        if (trayIcon)
            trayIcon->hide();
        if (close())
            QCoreApplication::quit();
    })->setObjectName(QStringLiteral("miEsci"));
}

// "Messaggi" and "Servizio di messaggistica".
void TfmListFax::openMessages()
{
    qdmessages::TfmMess window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_closed)
        return;
    if (isMinimized() && !m_watching)
        startWatching();
    else if (!isMinimized() && isVisible() && m_watching)
        stopWatching();     // brought back by the desktop itself
}

std::optional<int> TfmListFax::CountReceivedFaxes()
{
    QString error;
    const std::optional<int> count = qdfaxlist::CountReceivedFaxes(m_dm.ODBCqdmxList.db, ListTable(), m_dm.UserType,
                                                                   m_dm.User, m_dm.UserGroup, &error);
    if (!count) {
        qWarning("qdmx: counting the received faxes: %s", qPrintable(error));
        m_dm.Ui().ShowMessage(this, ReceivedCountErrorMessage);
    }
    return count;
}

void TfmListFax::startWatching()
{
    m_watching = true;
    refreshTimer->stop();
    trayPollTimer->start();
    m_tray.enter(CountReceivedFaxes().value_or(m_tray.CurrentCount));
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!trayIcon) {
        trayIcon = new QSystemTrayIcon(this);
        trayIcon->setObjectName(QStringLiteral("TrayIcon"));
        trayIcon->setContextMenu(trayMenu);
        connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                ShowListFromTray();
        });
    }
    trayIcon->setIcon(ImageList1.value(0));
    trayIcon->setToolTip(qdfaxlist::TrayState::idleTip(
        QStringLiteral("%1.%2.%3").arg(m_dm.ReleaseMajor).arg(m_dm.ReleaseMinor).arg(m_dm.ReleaseBuild),
        m_dm.ServerName));
    trayIcon->show();
    // Off the screen and the taskbar once the minimising is through.
    QTimer::singleShot(0, this, [this] {
        if (m_watching && trayIcon && trayIcon->isVisible())
            hide();
    });
}

// Back to the list: its own poll again and a poll at once.
void TfmListFax::stopWatching()
{
    m_watching = false;
    trayPollTimer->stop();
    // An announcement under way ends here, or it would start the slower poll again afterwards.
    trayBlinkTimer->stop();
    m_tray.BlinkStep = 0;
    refreshTimer->start();
    if (trayIcon)
        trayIcon->hide();
    m_tray.leave();
    RefreshFaxList(CurrentRowNumber());
}

void TfmListFax::ShowListFromTray()
{
    if (!m_watching)
        return;
    m_watching = false;     // the state change below is ours
    showNormal();
    raise();
    activateWindow();
    m_watching = true;
    stopWatching();
}

void TfmListFax::trayPollTick()
{
    // Not while a modal window (the editor among them) or another poll is under way.
    if (m_polling || m_editorOpen || QApplication::activeModalWidget())
        return;
    if (!m_dm.Conn.GetNewTransmissions()) {
        m_dm.Ui().ShowMessage(this, RefreshErrorMessage);
        return;
    }
    const qdcore::PollReply reply = qdcore::ReadPollReply(m_dm.Conn.ReplyLines());
    for (int number : reply.changeNumbers) {
        // The list's number stays: each tick recounts until the list itself has seen the change.
        if (number == m_lastTransNumber || !m_tray.recount(CountReceivedFaxes()))
            continue;
        trayPollTimer->stop();
        trayBlinkTimer->start();
        if (!trayIcon || !trayIcon->isVisible()) {
            PanelMess->setText(m_tray.announcement());
            QApplication::alert(this);
        }
    }
    if (!reply.messages.isEmpty()) {
        const bool polling = trayPollTimer->isActive();
        trayPollTimer->stop();
        showReceivedMessages(reply.messages);
        if (polling && m_watching)
            trayPollTimer->start();
    }
}

// One frame a second: 1, 2, 3, 4, 5 and back to 0, then the slower poll again.
void TfmListFax::trayBlinkTick()
{
    if (m_tray.blink()) {
        trayBlinkTimer->stop();
        if (m_watching)
            trayPollTimer->start();
    }
    if (trayIcon && trayIcon->isVisible()) {
        trayIcon->setToolTip(qdfaxlist::TrayState::tip(m_tray.announcement()));
        trayIcon->setIcon(ImageList1.value(m_tray.BlinkStep));
    }
}
