/*
 * Runs the updater window. The constructor builds the banner, the status label and an OK button
 * that starts disabled. The first show centres the window and queues start, which asks
 * m_replacement for work and prepares it. On success it waits m_waitMs before Replace. finish then
 * shows the replacement's message and enables OK; in unattended runs it also logs the text and
 * clicks OK itself. OK restarts the client and closes the window.
 */
#include "tfmupdate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace qdupdate {

TfmUpdate::TfmUpdate(const QStringList &arguments, const QString &keyFile, int waitMs, QWidget *parent)
    : QWidget(parent), m_replacement(arguments, keyFile), m_waitMs(waitMs)
{
    setObjectName(QStringLiteral("TfmUpdate"));
    setWindowTitle(QStringLiteral("QDUpdate"));

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setPixmap(Banner());
    banner->setAlignment(Qt::AlignCenter);
    banner->setFixedSize(banner->pixmap().size());
    banner->setAccessibleName(QStringLiteral("Q.D.M.X."));

    // The label shows the state of the work: its text is what a screen reader reads.
    Label1 = new QLabel(QStringLiteral("Aggiornamento in corso..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Label1->setAccessibleDescription(QStringLiteral("Stato dell'aggiornamento"));
    // Reserves three lines of text before layout, so a short status does not leave the window too
    // small for a wrapped message later.
    Label1->setMinimumHeight(Label1->fontMetrics().lineSpacing() * 3);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Stays disabled until finish, so the client cannot be restarted while the replacement is
    // still pending.
    BitBtn1->setEnabled(false);
    BitBtn1->setDefault(true);
    BitBtn1->setMinimumWidth(90);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmUpdate::okClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(banner);
    layout->addWidget(Label1, 1);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    // Banner width plus the left margin counted twice: with 9 px margins that is 360 + 18 = 378
    // px. The fixed width makes long messages wrap instead of widening the window.
    setFixedWidth(Banner().width() + 2 * layout->contentsMargins().left());
    adjustSize();
    // The first laid-out height becomes the floor, so later adjustSize calls can only grow the
    // window.
    setMinimumHeight(height());
}

int TfmUpdate::ConfiguredWaitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QDUPDATE_WAIT_MS", &ok);
    // Non-numeric or negative values fall back: "abc" or "-5" give 3000, while "0" gives no wait
    // at all.
    return ok && ms >= 0 ? ms : DefaultWaitMs;
}

bool TfmUpdate::ConfiguredUnattended()
{
    // Only the exact text "1" counts; "true" or "yes" leave unattended mode off.
    return qEnvironmentVariable("QDUPDATE_UNATTENDED") == QLatin1String("1");
}

QPixmap TfmUpdate::Banner()
{
    QPixmap picture(360, 90);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, picture.width(), picture.height());
    band.setColorAt(0, QColor(0, 45, 110));
    band.setColorAt(1, QColor(40, 120, 200));
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(picture.rect(), 8, 8);

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(38);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect().adjusted(0, 6, 0, -22), Qt::AlignCenter, QStringLiteral("Q.D.M.X."));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(13);
    painter.setFont(subtitle);
    painter.setPen(QColor(210, 228, 250));
    painter.drawText(picture.rect().adjusted(0, 0, 0, -10), Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Aggiornamento del programma"));
    return picture;
}

void TfmUpdate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent fires again after the window is hidden and shown; m_started keeps the replacement
    // to a single run.
    if (m_started)
        return;
    m_started = true;
    centre();
    // Let the window paint before any work.
    QTimer::singleShot(0, this, &TfmUpdate::start);
}

void TfmUpdate::centre()
{
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfmUpdate::start()
{
    // With no work, or a failed preparation, the wait and Replace are skipped and finish shows
    // whatever message was set.
    if (!m_replacement.HasWork() || !m_replacement.Prepare(QDateTime::currentDateTime())) {
        finish();
        return;
    }
    // The client is ending now; its executable can be renamed once it has gone.
    QTimer::singleShot(m_waitMs, this, [this] {
        // The timer has this as its context, so the lambda is dropped if the window is destroyed
        // during the wait.
        m_replacement.Replace();
        finish();
    });
}

void TfmUpdate::finish()
{
    // An empty message keeps the initial "in corso" text.
    if (!m_replacement.Message().isEmpty()) {
        Label1->setText(m_replacement.Message());
        adjustSize();       // a long path may need more lines
        centre();
    }
    BitBtn1->setEnabled(true);
    BitBtn1->setFocus();
    if (m_unattended) {
        // Nobody reads the window: what it says goes to the log as well.
        std::fprintf(stderr, "qdupdate: %s\n", qUtf8Printable(Label1->text()));
        // The click is queued, so finish returns first and the label is painted before okClicked
        // restarts the client and closes the window.
        QTimer::singleShot(0, BitBtn1, &QPushButton::click);
    }
}

void TfmUpdate::okClicked()
{
    m_replacement.Restart();    // a program that does not start is not reported
    close();
}

} // namespace qdupdate
