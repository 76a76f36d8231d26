/*
 * Builds the frame that the long-job windows share and runs their job. runJob sends the command,
 * reads the count with JobStepCount and follows the job with FollowJob while the bar advances,
 * then shows the closing summary. m_running stays set across FollowJob, so reject refuses to close
 * the window. Subclasses put their controls into m_content and connect bbOK themselves.
 */
#include "serverjobdialog.h"

#include "dmdb.h"
#include "formlook.h"
#include "qdmxconn.h"
#include "serverjob.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ServerJobDialog::ServerJobDialog(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    ProgressBar1 = qdform::Named(new QProgressBar(this), "ProgressBar1");
    // A range of 0..1 at 0 shows an empty bar until a step count is known.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAccessibleName(QStringLiteral("Avanzamento"));
    LblFrom = qdform::Named(new QLabel(QStringLiteral("1"), this), "LblFrom");
    LblFrom->setAccessibleName(QStringLiteral("Primo passo"));
    LblTo = qdform::Named(new QLabel(this), "LblTo");
    LblTo->setAccessibleName(QStringLiteral("Ultimo passo"));
    LblTo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bbOK = qdform::Named(new QPushButton(QStringLiteral("Avvia"), this), "bbOK");
    bbOK->setDefault(true);
    bbAnnulla = qdform::Named(new QPushButton(QStringLiteral("Annulla"), this), "bbAnnulla");
    connect(bbAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    m_content = new QVBoxLayout;
    auto *progress = new QGridLayout;
    progress->addWidget(ProgressBar1, 0, 0, 1, 2);
    progress->addWidget(LblFrom, 1, 0);
    progress->addWidget(LblTo, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_content, 1);
    layout->addLayout(progress);
    layout->addLayout(buttons);
}

// While runJob is inside FollowJob, Annulla, Escape and closing are all ignored, because the
// remaining replies still have to be read.
void ServerJobDialog::reject()
{
    if (!m_running)
        QDialog::reject();
}

void ServerJobDialog::runJob(const QString &command, int labelDivisor)
{
    TQDMXConn &conn = m_dm.Conn;
    conn.SendCommand(command);
    const std::optional<int> steps = qdhandling::JobStepCount(conn);
    if (!steps) {
        m_dm.ShowTransmissionError(this);
        return;
    }
    m_running = true;
    bbOK->setEnabled(false);
    bbAnnulla->setEnabled(false);
    // max with 1 keeps the range valid for a zero count: 0 steps gives a range of 1..1.
    ProgressBar1->setRange(1, std::max(*steps, 1));
    ProgressBar1->setValue(1);
    // Example: 30 steps with divisor 3 shows 10; a divisor below 1 is treated as 1.
    LblTo->setText(QString::number(*steps / std::max(labelDivisor, 1)));

    const bool ended = qdhandling::FollowJob(
        conn, [this] { ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum())); },
        [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    m_running = false;
    if (ended) {
        m_completed = true;
        // The server closes the job with a summary (what was done, what was left out and why).
        QStringList lines{DoneMessage};
        if (!conn.ReplyLines().isEmpty())
            lines << QString() << conn.ReplyLines();
        m_dm.Ui().ShowMessage(this, lines.join(QLatin1Char('\n')));
    } else {
        m_dm.ShowTransmissionError(this);
    }
    // The window closes both after a finished job and after a lost one; only a missing count
    // returns earlier and keeps it open.
    accept();
}
