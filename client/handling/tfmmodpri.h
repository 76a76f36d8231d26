// TfmModPri ("Modifica priorità"): asks for the priority and the sending date and time of a fax
// that is sent again or rescheduled. The priority comes as a number, the date and time as the
// texts of the history row ("yyyy?MM?dd", "HH?mm?ss", read by position whatever the separators).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTime>

#include <memory>
#include <optional>

class QDUiServices;

namespace qdsend {
struct PriorityAndTime;
}

class TfmModPri : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Modifica priorità");

    // A date or time text that does not read as one leaves the pickers at `now`.
    TfmModPri(int priority, const QString &dateText, const QString &timeText, const QDateTime &now,
              QWidget *parent = nullptr);
    ~TfmModPri() override;

    bool Confirmed() const { return m_confirmed; }
    QDate ChosenDate() const { return m_date; }
    QTime ChosenTime() const { return m_time; }
    int ChosenPriority() const { return m_priority; }

    // The pickers and the track bar, for tests and for the caller's preset.
    qdsend::PriorityAndTime &Controls() { return *m_controls; }

private:
    void confirm();

    std::unique_ptr<qdsend::PriorityAndTime> m_controls;
    bool m_confirmed = false;
    QDate m_date;
    QTime m_time;
    int m_priority = 0;
};

namespace qdhandling {

// What the user chose in TfmModPri.
struct Schedule {
    QDate date;
    QTime time;
    int priority = 0;
};

// Opens TfmModPri through the UI services; the choice when the user pressed "OK".
std::optional<Schedule> AskSchedule(QDUiServices &ui, QWidget *parent, int priority, const QString &dateText,
                                    const QString &timeText);
// The same preset with a moment (a resend: the default priority and now).
std::optional<Schedule> AskSchedule(QDUiServices &ui, QWidget *parent, int priority, const QDateTime &when);

} // namespace qdhandling
