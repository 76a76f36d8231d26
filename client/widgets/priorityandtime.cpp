/*
 * Builds the priority slider and the sending date and time controls into a caller's grid, then
 * reads the chosen moment back. addTo must run first, because it creates the widgets that the
 * struct's pointers hold and that requested reads.
 */
#include "priorityandtime.h"

#include "formlook.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimeEdit>

namespace qdsend {

int PriorityAndTime::addTo(QGridLayout *grid, int row, int span, QWidget *parent, int defaultPriority,
                           const QDateTime &now)
{
    TrackBar1 = qdform::Named(new QSlider(Qt::Horizontal, parent), "TrackBar1");
    // QSlider clamps a defaultPriority outside 0 to 255 to the nearest end.
    TrackBar1->setRange(0, 255);
    TrackBar1->setValue(defaultPriority);
    Label5 = qdform::Named(new QLabel(QString::number(TrackBar1->value()), parent), "Label5");
    // The label is as wide as four digits, so it keeps its width as the value moves between one
    // and three digits.
    Label5->setMinimumWidth(parent->fontMetrics().horizontalAdvance(QStringLiteral("2555")));
    // The label is the connection's context, so the connection ends if the label is deleted.
    QObject::connect(TrackBar1, &QSlider::valueChanged, Label5, [label = Label5](int value) {
        label->setText(QString::number(value));
    });
    dtpData = qdform::Named(new QDateEdit(now.date(), parent), "dtpData");
    dtpData->setCalendarPopup(true);
    dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpOra = qdform::Named(new QTimeEdit(now.time(), parent), "dtpOra");
    dtpOra->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtpOra->setAccessibleName(QStringLiteral("Ora spedizione"));

    auto *priorityRow = new QHBoxLayout;
    priorityRow->addWidget(new QLabel(QStringLiteral("0"), parent));
    priorityRow->addWidget(TrackBar1, 1);
    priorityRow->addWidget(new QLabel(QStringLiteral("255"), parent));
    priorityRow->addWidget(Label5);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Priorità"), TrackBar1, parent), row, 0);
    // row is used and then advanced, so priority takes row and date/time takes row+1. Starting at
    // row 3, the function returns 5.
    grid->addLayout(priorityRow, row++, 1, 1, span);
    auto *whenRow = new QHBoxLayout;
    whenRow->addWidget(dtpData);
    whenRow->addWidget(dtpOra);
    whenRow->addStretch(1);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Data/ora spedizione"), dtpData, parent), row, 0);
    grid->addLayout(whenRow, row++, 1, 1, span);
    return row;
}

QDateTime PriorityAndTime::requested() const
{
    // Joins the two controls' values into one local date-time, with seconds taken from dtpOra.
    return QDateTime(dtpData->date(), dtpOra->time());
}

} // namespace qdsend
