/*
 * Builds the priority and schedule dialog and wraps it. The constructor presets the shared
 * priority and time controls from a number and the row texts. confirm copies the chosen values and
 * accepts. AskSchedule runs the dialog modally through the UI services and returns a Schedule only
 * when OK was pressed; the moment overload formats its moment into the same texts.
 */
#include "tfmmodpri.h"

#include "formlook.h"
#include "priorityandtime.h"
#include "textdatetime.h"
#include "uiservices.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>

TfmModPri::TfmModPri(int priority, const QString &dateText, const QString &timeText, const QDateTime &now,
                     QWidget *parent)
    : QDialog(parent), m_controls(std::make_unique<qdsend::PriorityAndTime>())
{
    setObjectName(QStringLiteral("fmModPri"));
    setWindowTitle(Caption);
    auto *grid = new QGridLayout;
    // The preset priority is clamped to 0..255, so for example 300 is shown as 255.
    m_controls->addTo(grid, 0, 1, this, std::clamp(priority, 0, 255), now);
    const QDate date = qdcore::DateByPosition(dateText);
    const QTime time = qdcore::TimeByPosition(timeText);
    if (date.isValid())
        m_controls->dtpData->setDate(date);
    if (time.isValid())
        m_controls->dtpOra->setTime(time);

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(qdform::OkCancelRow(this, ok, cancel));
    connect(ok, &QPushButton::clicked, this, &TfmModPri::confirm);
    setMinimumWidth(360);
}

// Defined here, where PriorityAndTime is a complete type, because unique_ptr needs it to delete
// the controls.
TfmModPri::~TfmModPri() = default;

void TfmModPri::confirm()
{
    m_date = m_controls->dtpData->date();
    m_time = m_controls->dtpOra->time();
    m_priority = m_controls->TrackBar1->value();
    // Only OK sets this; Cancel or closing leaves it false, and AskSchedule checks it along with
    // the exec result.
    m_confirmed = true;
    accept();
}

namespace qdhandling {

std::optional<Schedule> AskSchedule(QDUiServices &ui, QWidget *parent, int priority, const QString &dateText,
                                    const QString &timeText)
{
    // The form lives on the stack, so it is destroyed when this function returns.
    TfmModPri form(priority, dateText, timeText, ui.Now(), parent);
    if (ui.Exec(form) != QDialog::Accepted || !form.Confirmed())
        return std::nullopt;
    return Schedule{form.ChosenDate(), form.ChosenTime(), form.ChosenPriority()};
}

} // namespace qdhandling

std::optional<qdhandling::Schedule> qdhandling::AskSchedule(QDUiServices &ui, QWidget *parent, int priority,
                                                         const QDateTime &when)
{
    // The moment is formatted into the same date and time texts that the position reader parses.
    return AskSchedule(ui, parent, priority, when.toString(QStringLiteral("yyyy-MM-dd")),
                       when.toString(QStringLiteral("HH:mm:ss")));
}
