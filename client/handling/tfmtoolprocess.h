// TfmToolProcess: the window of a maintenance job of the server. "MD5" ("Ricalcolo MD5
// immagini") has the server recompute the checksum of every stored fax image, "PATH"
// ("Ristruttura fax") the storage path of every stored fax. "Avvia" starts the job and follows it
// with the progress bar; at the end "Fine elaborazione" and the window closes.
#pragma once

#include "serverjobdialog.h"

class TfmToolProcess : public ServerJobDialog
{
    Q_OBJECT

public:
    // job: "MD5" or "PATH".
    TfmToolProcess(TDmDB &dm, const QString &job, QWidget *parent = nullptr);

    QString Job() const { return m_job; }
    // The job's caption and command; empty for an unknown job.
    static QString JobCaption(const QString &job);
    static QString JobCommand(const QString &job);

    // "Avvia".
    void start();

private:
    QString m_job;
};
