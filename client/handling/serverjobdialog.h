// What the windows that start a long job of the server share (the maintenance jobs, the XML and
// HTML exports, the XML import): the progress bar with its two labels, "Avvia" and "Annulla", and
// the run of the job — its command sent, the step count read, the progress followed to the last
// reply, "Fine elaborazione" with the server's closing lines, and the window closed.
//
// While the job runs both buttons are disabled and the window cannot be closed: the server's
// replies must be read to the end, or the connection would be out of step.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TDmDB;

class ServerJobDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString DoneMessage = QStringLiteral("Fine elaborazione");

    // True once a job ran to its end.
    bool Completed() const { return m_completed; }
    bool Running() const { return m_running; }

    void reject() override;

protected:
    ServerJobDialog(TDmDB &dm, QWidget *parent);

    // The window's own controls go here, above the progress bar and the buttons.
    QVBoxLayout *content() const { return m_content; }

    // Sends the job's command and follows it. The upper label shows the step count divided by
    // labelDivisor. A reply that is no step count leaves the window as it was (the reason shown),
    // so the user may try again or close it; otherwise the window closes at the end.
    void runJob(const QString &command, int labelDivisor = 1);

    TDmDB &m_dm;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LblFrom = nullptr;
    QLabel *LblTo = nullptr;
    QPushButton *bbOK = nullptr;
    QPushButton *bbAnnulla = nullptr;

private:
    QVBoxLayout *m_content = nullptr;
    bool m_completed = false;
    bool m_running = false;
};
