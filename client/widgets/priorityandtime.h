// The priority and sending time controls of the windows that schedule a fax: the send dialogs and
// the schedule dialog of a resend or a priority change.
#pragma once

#include <QDateTime>

class QDateEdit;
class QGridLayout;
class QLabel;
class QSlider;
class QTimeEdit;
class QWidget;

namespace qdsend {

// "Priorità" (TrackBar1, 0 to 255, preset to the user's default, its value in Label5) and
// "Data/ora spedizione" (dtpData, dtpOra, preset to `now`), as rows of the parameter grid from
// `row` on, the controls spanning `span` columns after their captions; returns the next free row.
struct PriorityAndTime {
    QSlider *TrackBar1 = nullptr;
    QLabel *Label5 = nullptr;
    QDateEdit *dtpData = nullptr;
    QTimeEdit *dtpOra = nullptr;

    int addTo(QGridLayout *grid, int row, int span, QWidget *parent, int defaultPriority, const QDateTime &now);
    QDateTime requested() const;
};

} // namespace qdsend
