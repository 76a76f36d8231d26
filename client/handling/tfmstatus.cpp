/*
 * Shows the server's status and queues for a reference moment and lets the user act on one queued
 * job. List sends the pickers' moment as R and the current moment as W, asks for the queue status
 * and keeps the parsed lines in m_lines, row for row with the list widget. selectedJob maps the
 * current row back to its line and gates Kill, Prendi data/ora and Mod. priorità; each of these
 * ends by listing again. ShowQueueStatus runs the window modally.
 */
#include "tfmstatus.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "qdmxconn.h"
#include "reschedule.h"
#include "textdatetime.h"
#include "tfmmodpri.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TfmStatus::TfmStatus(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("fmStatus"));
    setWindowTitle(Caption);
    lbxStatus = qdform::Named(new QListWidget(this), "lbxStatus");
    lbxStatus->setAccessibleName(QStringLiteral("Status e code"));
    lbxStatus->setFont(QFont(QStringLiteral("Monospace")));
    // The menu is opened by hand at the click position mapped from the viewport.
    lbxStatus->setContextMenuPolicy(Qt::CustomContextMenu);
    bbKill = qdform::Named(new QPushButton(QStringLiteral("Kill"), this), "bbKill");
    bbPri = qdform::Named(new QPushButton(QStringLiteral("Mod. priorità"), this), "bbPri");
    dtpData = qdform::Named(new QDateEdit(this), "dtpData");
    dtpData->setCalendarPopup(true);
    dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpData->setAccessibleName(QStringLiteral("Data di riferimento"));
    dtpOra = qdform::Named(new QTimeEdit(this), "dtpOra");
    dtpOra->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtpOra->setAccessibleName(QStringLiteral("Ora di riferimento"));
    bbReload = qdform::Named(new QPushButton(QStringLiteral("Aggiorna"), this), "bbReload");
    bbNow = qdform::Named(new QPushButton(QStringLiteral("Data/ora attuali"), this), "bbNow");

    popup = qdform::Named(new QMenu(this), "PopupMenu1");
    miPrendi = popup->addAction(QStringLiteral("Prendi data/ora"), this, &TfmStatus::TakeDateTime);
    miPrendi->setObjectName(QStringLiteral("miPrendi"));
    miPriorita = popup->addAction(QStringLiteral("Modifica priorità"), this, &TfmStatus::ChangePriority);
    miPriorita->setObjectName(QStringLiteral("miPriorita"));

    connect(lbxStatus, &QListWidget::currentRowChanged, this, &TfmStatus::selectionChanged);
    // A double click takes the date and time only on a job line.
    connect(lbxStatus, &QListWidget::itemDoubleClicked, this, [this] {
        if (selectedJob())
            TakeDateTime();
    });
    connect(lbxStatus, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        popup->popup(lbxStatus->viewport()->mapToGlobal(pos));
    });
    connect(bbKill, &QPushButton::clicked, this, &TfmStatus::Kill);
    connect(bbPri, &QPushButton::clicked, this, &TfmStatus::ChangePriority);
    connect(bbReload, &QPushButton::clicked, this, &TfmStatus::List);
    connect(bbNow, &QPushButton::clicked, this, &TfmStatus::setNow);

    auto *when = new QHBoxLayout;
    when->addWidget(bbKill);
    when->addWidget(bbPri);
    when->addStretch(1);
    when->addWidget(dtpData);
    when->addWidget(dtpOra);
    when->addWidget(bbNow);
    when->addWidget(bbReload);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbxStatus, 1);
    layout->addLayout(when);
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(720, 360);
    // Runs once before any listing, so the buttons and menu entries start disabled.
    selectionChanged();
}

// Only the first show sets the reference moment to now and lists; later shows keep the user's
// pickers and the list as they were.
void TfmStatus::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    setNow();
    List();
}

void TfmStatus::setNow()
{
    const QDateTime now = m_dm.Ui().Now();
    dtpData->setDate(now.date());
    dtpOra->setTime(now.time());
}

void TfmStatus::List()
{
    lbxStatus->clear();
    TQDMXConn &conn = m_dm.Conn;
    const QDateTime now = m_dm.Ui().Now();
    // R carries the reference moment the queue is computed for, and W carries the current moment.
    conn.SendDateTime(QStringLiteral("R"), TQDMXConn::WireDate(dtpData->date()), TQDMXConn::WireTime(dtpOra->time()), 0);
    conn.SendDateTime(QStringLiteral("W"), TQDMXConn::WireDate(now.date()), TQDMXConn::WireTime(now.time()), 0);
    // A failing listing still shows what its reply holds (normally the server's reason).
    conn.QueueStatus();
    // m_lines and the widget rows are filled in the same order, so a row index is an index into
    // m_lines.
    m_lines = qdcore::ParseStatusReply(conn.ReplyLines());
    for (const qdcore::StatusLine &line : m_lines)
        lbxStatus->addItem(line.text);
    // Clearing the widget may not reset the current row, so the buttons are rechecked after the
    // refill.
    selectionChanged();
}

const qdcore::StatusLine *TfmStatus::selectedJob() const
{
    const int row = lbxStatus->currentRow();
    // currentRow can stay set after the selection is cleared, so the item's selected state is
    // checked too; lines that are not jobs give null.
    if (row < 0 || row >= m_lines.size() || !lbxStatus->currentItem()->isSelected() || !m_lines[row].isJob())
        return nullptr;
    return &m_lines[row];
}

void TfmStatus::selectionChanged()
{
    const bool job = selectedJob() != nullptr;
    bbKill->setEnabled(job);
    bbPri->setEnabled(job);
    miPrendi->setEnabled(job);
    miPriorita->setEnabled(job);
}

void TfmStatus::Kill()
{
    const qdcore::StatusLine *job = selectedJob();
    if (!job)
        return;
    // An id text that is not a number becomes 0 with toLongLong.
    m_dm.Conn.AbortJob(job->id.toLongLong());
    List();
}

void TfmStatus::TakeDateTime()
{
    const qdcore::StatusLine *job = selectedJob();
    if (!job)
        return;
    // The fax's stored schedule moves the reference pickers to its sending moment.
    const auto schedule = qddb::ReadFaxSchedule(m_dm.ODBCqdmx, job->id.toLongLong());
    if (schedule.failed()) {
        qdwidgets::ShowDatabaseError(schedule.message, schedule.detail, this, m_dm.Ui());
    } else if (schedule.value.found) {
        const QDate date = qdcore::DateByPosition(schedule.value.date);
        const QTime time = qdcore::TimeByPosition(schedule.value.time);
        if (date.isValid())
            dtpData->setDate(date);
        if (time.isValid())
            dtpOra->setTime(time);
    }
    // Lists again at the new reference moment, also after an error.
    List();
}

void TfmStatus::ChangePriority()
{
    const qdcore::StatusLine *job = selectedJob();
    if (!job)
        return;
    const qlonglong id = job->id.toLongLong();
    const auto schedule = qddb::ReadFaxSchedule(m_dm.ODBCqdmx, id);
    if (schedule.failed()) {
        qdwidgets::ShowDatabaseError(schedule.message, schedule.detail, this, m_dm.Ui());
    } else {
        // The dialog is preset from the stored row. No request time is passed, so W goes out
        // empty, which marks a schedule change rather than a resend.
        const auto chosen = qdhandling::AskSchedule(m_dm.Ui(), this, schedule.value.priority, schedule.value.date,
                                                    schedule.value.time);
        if (chosen) {
            if (qdhandling::SendReschedule(m_dm.Conn, id, *chosen, std::nullopt))
                m_dm.Ui().ShowMessage(this, RescheduledMessage);
            else
                m_dm.ShowTransmissionError(this);
        }
    }
    // The list is refreshed in every case so the job's new state shows.
    List();
}

void qdhandling::ShowQueueStatus(TDmDB &dm, QWidget *parent)
{
    // The window is stack-owned and modal, and it is destroyed when Exec returns.
    TfmStatus window(dm, parent);
    dm.Ui().Exec(window);
}
