#include "tfmtoolprocess.h"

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

TfmToolProcess::TfmToolProcess(TDmDB &dm, const QString &job, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_job(job)
{
    setObjectName(QStringLiteral("fmToolProcess"));
    setWindowTitle(JobCaption(job));
    ProgressBar1 = qdform::Named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAccessibleName(QStringLiteral("Avanzamento"));
    LblFrom = qdform::Named(new QLabel(QStringLiteral("1"), this), "LblFrom");
    LblTo = qdform::Named(new QLabel(this), "LblTo");
    LblTo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bbOK = qdform::Named(new QPushButton(QStringLiteral("Avvia"), this), "bbOK");
    bbOK->setToolTip(QStringLiteral("Avvia il ricalcolo"));
    bbOK->setDefault(true);
    bbAnnulla = qdform::Named(new QPushButton(QStringLiteral("Annulla"), this), "bbAnnulla");
    connect(bbOK, &QPushButton::clicked, this, &TfmToolProcess::start);
    connect(bbAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(ProgressBar1, 0, 0, 1, 2);
    grid->addWidget(LblFrom, 1, 0);
    grid->addWidget(LblTo, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(400, 130);
    if (parent) {
        const QRect area = parent->window()->frameGeometry();
        move(area.center() - rect().center());
    }
}

QString TfmToolProcess::JobCaption(const QString &job)
{
    if (job == QLatin1String("MD5"))
        return QStringLiteral("Ricalcolo MD5 immagini");
    if (job == QLatin1String("PATH"))
        return QStringLiteral("Ristruttura fax");
    return {};
}

QString TfmToolProcess::JobCommand(const QString &job)
{
    if (job == QLatin1String("MD5"))
        return QStringLiteral("qdmd5recheck");
    if (job == QLatin1String("PATH"))
        return QStringLiteral("qdpathrecalc");
    return {};
}

void TfmToolProcess::start()
{
    TQDMXConn &conn = m_dm.Conn;
    conn.SendCommand(JobCommand(m_job));
    const std::optional<int> steps = qdhandling::JobStepCount(conn);
    if (!steps) {
        // No count: the job did not start (a refusal or an error text). The window stays as it
        // is, so the user may try again or close it.
        m_dm.ShowTransmissionError(this);
        return;
    }
    bbOK->setEnabled(false);
    bbAnnulla->setEnabled(false);
    ProgressBar1->setRange(1, std::max(*steps, 1));
    ProgressBar1->setValue(1);
    LblTo->setText(QString::number(*steps));

    const bool ended = qdhandling::FollowJob(
        conn, [this] { ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum())); },
        [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    if (ended)
        m_dm.Ui().ShowMessage(this, DoneMessage);
    else
        m_dm.ShowTransmissionError(this);
    accept();
}
