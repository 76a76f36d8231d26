/*
 * Sets up the window of one server maintenance job and maps the job word to its caption and server
 * command. Pressing OK hands that command to ServerJobDialog::runJob, so the base class does the
 * running and the progress.
 */
#include "tfmtoolprocess.h"

#include <QPushButton>

TfmToolProcess::TfmToolProcess(TDmDB &dm, const QString &job, QWidget *parent)
    : ServerJobDialog(dm, parent), m_job(job)
{
    setObjectName(QStringLiteral("fmToolProcess"));
    setWindowTitle(JobCaption(job));
    bbOK->setToolTip(QStringLiteral("Avvia il ricalcolo"));
    connect(bbOK, &QPushButton::clicked, this, &TfmToolProcess::start);
    setFixedSize(400, 130);
    // Without a parent the window stays where the window system puts it; with one it is centred on
    // the parent's top-level frame.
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
    runJob(JobCommand(m_job));
}
