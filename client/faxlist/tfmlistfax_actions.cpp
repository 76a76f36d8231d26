// The fax list's actions on faxes: resend, new recipients, remote servers, trash, seen and not
// seen, kill, priority, catalogue, section, and in the trash delete, empty and restore; the
// administrator's special operations. Every change goes to the server as a command; the list
// learns of it through its poll (RefreshFaxList) like any other change.
//
// The actions work on the chosen faxes: the selected rows, else the current row. Rows that an
// action does not apply to (by state) are skipped without a word, as are rows that could not be
// read. A connection lost part way through ends the run and says how many faxes were done.
#include "tfmlistfax.h"
#include "tfmstathistory.h"

#include "actionrun.h"
#include "faxfacts.h"
#include "faxlistmodel.h"
#include "tfmlistfax_grid.h"

#include "accelerator.h"
#include "dmdb.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "newrecipients.h"
#include "qdmxconn.h"
#include "reschedule.h"
#include "tfmmodpri.h"
#include "tfmmodtipi.h"
#include "tfmstatus.h"
#include "tfmtoolprocess.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>

using namespace qdfaxlist;

namespace {

// Compares a state or type field with a one-letter code such as "R" or "Q" without building a
// QString for the code.
bool isState(const QString &value, const char *code)
{
    return value == QLatin1String(code);
}

} // namespace

// The grid gives the selected rows, or the current row when nothing is selected. The flag tells
// callers which case it was, so they can treat a real selection differently from the lone current
// row.
QList<int> TfmListFax::chosenRows(bool *selection) const
{
    const QList<int> rows = xdbgFax->chosenRows();
    if (selection)
        *selection = xdbgFax->selectionModel() && xdbgFax->selectionModel()->hasSelection();
    return rows;
}

// Only a lost connection is reported here; stopped and skipped outcomes are left to the caller.
// The message carries the counts, e.g. 3 done of 10, then each failure line.
void TfmListFax::reportRun(const RunOutcome &outcome)
{
    if (!outcome.connectionLost)
        return;
    QStringList lines{ActionInterruptedMessage.arg(outcome.done).arg(outcome.total)};
    lines << outcome.failureLines;
    m_dm.Ui().ShowReply(this, QDUiServices::TransmissionErrorCaption, lines);
}

// Builds an ActionRun on the message panel and progress bar for each action, runs the step on the
// facts read for each row, then reports a lost connection. The outcome is returned so callers can
// check stopped or connectionLost.
RunOutcome TfmListFax::runOnChosen(const QList<int> &rows, const QString &waitingText,
                                   const std::function<StepResult(const FaxFacts &)> &step)
{
    ActionRun run(PanelMess, actionProgress, m_dm.Conn);
    const RunOutcome outcome = run.run(*m_model, rows, waitingText, step);
    reportRun(outcome);
    return outcome;
}

// Same as runOnChosen, but the faxes are given by id instead of by grid row, as emptyTrash does
// with every id the model's query yields.
RunOutcome TfmListFax::runOnIds(const QList<qlonglong> &ids, const QString &waitingText,
                                const std::function<StepResult(const FaxFacts &)> &step)
{
    ActionRun run(PanelMess, actionProgress, m_dm.Conn);
    const RunOutcome outcome = run.runIds(ids, waitingText, step);
    reportRun(outcome);
    return outcome;
}

// ---- Resend and new recipients -----------------------------------------------------------------

void TfmListFax::resendChosen()
{
    bool selection = false;
    const QList<int> rows = chosenRows(&selection);
    if (rows.isEmpty())
        return;
    // A selection may hold no received fax; a single fax must be a sent one.
    for (int row : rows) {
        const FaxFacts fax = ReadFaxFacts(*m_model, row);
        // With a selection, any received ("R") fax refuses the whole action; a single fax must
        // pass isSent. One bad row ends the action before the schedule is asked for.
        if (selection ? isState(fax.type, "R") : !fax.isSent()) {
            m_dm.Ui().ShowMessage(this, selection ? AllSentMessage : SentOnlyMessage);
            return;
        }
    }
    const QDateTime now = m_dm.Ui().Now();
    // One schedule is asked for, starting from the user's default priority and the current time,
    // and is used for every chosen fax.
    const auto schedule = qdhandling::AskSchedule(m_dm.Ui(), this, m_dm.UserConfig.DefaultPriority, now);
    if (!schedule)
        return;
    bool lastOk = false;
    // lastOk is overwritten at each step, so the message afterwards follows the last fax only.
    // Every step returns Done, so a refused reschedule does not end the run.
    const RunOutcome outcome = runOnChosen(rows, QString(), [&](const FaxFacts &fax) {
        lastOk = qdhandling::SendReschedule(m_dm.Conn, fax.sto, *schedule, m_dm.Ui().Now());
        return StepResult::Done;
    });
    // A lost connection was already reported by runOnChosen.
    if (outcome.connectionLost)
        return;
    if (!lastOk)
        m_dm.ShowTransmissionError(this);
    else
        m_dm.Ui().ShowMessage(this, selection ? ResentAllMessage : ResentMessage);
}

void TfmListFax::sendToNewRecipients()
{
    // The model row is one less than CurrentRowNumber; a result below zero means there is no
    // current row.
    const int row = CurrentRowNumber() - 1;
    if (row < 0)
        return;
    const FaxFacts fax = ReadFaxFacts(*m_model, row);
    qdsend::SendToNewRecipients(m_dm, this, {fax.sto, fax.isSms(), fax.comment, fax.hasDocumentPages()});
}

// The remote servers that take faxes, offered again at each opening of the context menu.
void TfmListFax::fillRemoteServers()
{
    // The submenu is found by object name. Without it, or without the REM module, the menu is left
    // as it was.
    QMenu *menu = findChild<QMenu *>(QStringLiteral("mnServerRemoto"));
    if (!menu || !m_dm.HasModule(QStringLiteral("REM")))
        return;
    // Cleared first so that each opening rebuilds the entries without duplicates.
    menu->clear();
    const qddb::LookupList servers = qddb::LoadSubmitServers(m_dm.ODBCqdmx);
    // After a failed load the error is shown, but the loop still adds whatever items the list
    // holds.
    if (servers.failed())
        qdwidgets::ShowDatabaseError(servers.message, servers.detail, this, m_dm.Ui());
    for (const QString &name : servers.items) {
        QAction *action = menu->addAction(name);
        action->setObjectName(QStringLiteral("miRemoto_") + name);
        // The action is captured so the server name is read from its text when it is triggered.
        connect(action, &QAction::triggered, this, [this, action] { forceRemote(action->text()); });
    }
}

void TfmListFax::forceRemote(const QString &caption)
{
    // The menu text may carry an accelerator mark, which is stripped so that only the server name
    // is sent.
    const QString server = TDmDB::StripAccelerator(caption);
    runOnChosen(chosenRows(), QString(), [&](const FaxFacts &fax) {
        m_dm.Conn.ForceRemote(fax.sto, server);
        return StepResult::Done;
    });
}

// ---- Trash, seen, kill, section ----------------------------------------------------------------

void TfmListFax::trashChosen()
{
    // In the trash view, the same command deletes for good.
    if (m_trashView) {
        deleteChosen();
        return;
    }
    // The row is noted before the question, so the list comes back to it whether the user confirms
    // or not.
    const int current = CurrentRowNumber();
    if (m_dm.Ui().AskYesNo(this, ConfirmCaption, TrashQuestion)) {
        runOnChosen(chosenRows(), TrashWaitingText, [&](const FaxFacts &fax) {
            // Busy faxes are skipped; each other fax gets handle "C".
            if (fax.isBusy())
                return StepResult::Skipped;
            m_dm.Conn.ChangeHandle(QStringLiteral("C"), fax.sto);
            return StepResult::Done;
        });
    }
    RefreshFaxList(current);
}

void TfmListFax::markChosen(const QString &state, const QString &failure)
{
    const int current = CurrentRowNumber();
    runOnChosen(chosenRows(), QString(), [&](const FaxFacts &fax) {
        // Faxes already in the target state are skipped. A failed change shows the message only
        // when the server replied. The step still returns Done, so the run goes on and the message
        // can appear once per failing fax.
        if (fax.handled == state)
            return StepResult::Skipped;
        if (!m_dm.Conn.ChangeHandle(state, fax.sto) && m_dm.Conn.ReplyFromServer())
            m_dm.Ui().ShowMessage(this, failure);
        return StepResult::Done;
    });
    RefreshFaxList(current);
}

void TfmListFax::markSeen()
{
    markChosen(QStringLiteral("T"), SeenErrorMessage);
}

void TfmListFax::markUnseen()
{
    markChosen(QStringLiteral("F"), UnseenErrorMessage);
}

void TfmListFax::killChosen()
{
    const int current = CurrentRowNumber();
    runOnChosen(chosenRows(), QString(), [&](const FaxFacts &fax) {
        // Only queued faxes can be aborted.
        if (!fax.isQueued())
            return StepResult::Skipped;
        m_dm.Conn.AbortJob(fax.sto);
        return StepResult::Done;
    });
    RefreshFaxList(current);
}

void TfmListFax::swapSection()
{
    const int current = CurrentRowNumber();
    // From the historic view faxes move to "O", otherwise to "A". Queued faxes are skipped.
    const QString where = m_historicView ? QStringLiteral("O") : QStringLiteral("A");
    runOnChosen(chosenRows(), SwapWaitingText, [&](const FaxFacts &fax) {
        if (fax.isQueued())
            return StepResult::Skipped;
        m_dm.Conn.SwapStorage(where, fax.sto);
        return StepResult::Done;
    });
    RefreshFaxList(current);
}

// ---- One fax: priority and types ---------------------------------------------------------------

void TfmListFax::changePriority()
{
    const int current = CurrentRowNumber();
    // Zero or less means there is no current row. Only a fax in state "Q" can be rescheduled.
    if (current <= 0)
        return;
    const FaxFacts fax = ReadFaxFacts(*m_model, current - 1);
    if (!isState(fax.stat, "Q"))
        return;
    // The schedule starts from the fax's own priority and last date and time. The time argument of
    // SendReschedule is nullopt here, where resend passes the current time.
    const auto schedule = qdhandling::AskSchedule(m_dm.Ui(), this, fax.priority, fax.dateLast, fax.timeLast);
    if (schedule) {
        if (qdhandling::SendReschedule(m_dm.Conn, fax.sto, *schedule, std::nullopt))
            m_dm.Ui().ShowMessage(this, TfmStatus::RescheduledMessage);
        else
            m_dm.ShowTransmissionError(this);
    }
    RefreshFaxList(current);
}

void TfmListFax::changeTypes()
{
    const int current = CurrentRowNumber();
    if (current <= 0)
        return;
    const FaxFacts fax = ReadFaxFacts(*m_model, current - 1);
    TfmModTipi form(m_dm, fax.catalogue, fax.archiving, this);
    if (m_dm.Ui().Exec(form) == QDialog::Accepted && form.Confirmed()) {
        // Both changes must succeed. Since && stops at the first refusal, a refused catalogue
        // change means the archiving type is never sent.
        if (m_dm.Conn.ChangeDocType(form.Catalogue(), fax.sto) && m_dm.Conn.ChangeTimeType(form.ArchivingType(), fax.sto))
            m_dm.Ui().ShowMessage(this, TypesChangedMessage);
        else
            m_dm.ShowTransmissionError(this);
    }
    RefreshFaxList(current);
}

// ---- The trash ---------------------------------------------------------------------------------

// Deletes a fax for good; a refusal ends the run.
StepResult TfmListFax::deleteStep(const FaxFacts &fax)
{
    // Returning Stop ends the run at the first refusal; faxes handled before it stay deleted.
    return m_dm.Conn.DeleteFax(fax.sto) ? StepResult::Done : StepResult::Stop;
}

void TfmListFax::deleteChosen()
{
    const int current = CurrentRowNumber();
    // The stopped message appears only when the user confirmed and a delete was refused. A lost
    // connection is reported inside runOnChosen.
    if (m_dm.Ui().AskYesNo(this, DeleteCaption, DeleteQuestion)
        && runOnChosen(chosenRows(), DeleteWaitingText, [this](const FaxFacts &fax) { return deleteStep(fax); }).stopped)
        m_dm.Ui().ShowMessage(this, DeleteStoppedMessage);
    RefreshFaxList(current);
}

void TfmListFax::emptyTrash()
{
    if (m_dm.Ui().AskYesNo(this, DeleteCaption, EmptyTrashQuestion)) {
        // Exactly the faxes the trash view shows: its conditions hold the trash's own.
        QString error;
        // The ids come from the model's query, and a non-empty error marks a failed read, in which
        // case nothing is deleted.
        const QList<qlonglong> ids = m_model->allIds(&error);
        if (!error.isEmpty())
            qdwidgets::ShowDatabaseError(TrashCountErrorMessage, error, this, m_dm.Ui());
        else if (runOnIds(ids, EmptyTrashWaitingText, [this](const FaxFacts &fax) { return deleteStep(fax); }).stopped)
            m_dm.Ui().ShowMessage(this, DeleteStoppedMessage);
    }
    // The list goes back to row 0, since the trash it showed has been emptied.
    RefreshFaxList(0);
}

void TfmListFax::restoreChosen()
{
    const int current = CurrentRowNumber();
    const RunOutcome outcome = runOnChosen(chosenRows(), RestoreWaitingText, [&](const FaxFacts &fax) {
        // Restores with handle "T", the same code markSeen sends. A refusal stops the run.
        return m_dm.Conn.ChangeHandle(QStringLiteral("T"), fax.sto) ? StepResult::Done : StepResult::Stop;
    });
    if (outcome.stopped)
        m_dm.Ui().ShowMessage(this, RestoreStoppedMessage);
    RefreshFaxList(current);
}

// ---- Special operations and the queue ----------------------------------------------------------

void TfmListFax::recoverQueue()
{
    bool ok = false;
    // No progress bar here. The waiting text shows while the lambda runs, and ok is set inside it.
    ActionRun(PanelMess, nullptr, m_dm.Conn).wait(RecoverWaitingText, [&] { ok = m_dm.Conn.AdjustQueue(); });
    if (!ok)
        m_dm.ShowTransmissionError(this);
    else
        m_dm.ShowTransmissionMessage(this);
    RefreshFaxList(CurrentRowNumber());
}

void TfmListFax::recheckAll()
{
    bool ok = false;
    // Asks the server to recheck with the argument "ALL"; only a failure is reported.
    ActionRun(PanelMess, nullptr, m_dm.Conn).wait(RecheckWaitingText, [&] { ok = m_dm.Conn.Recheck(QStringLiteral("ALL")); });
    if (!ok)
        m_dm.ShowTransmissionError(this);
    RefreshFaxList(CurrentRowNumber());
}

void TfmListFax::openToolProcess(const QString &job)
{
    // The tool window runs modally with the given job code; the list is refreshed once it closes.
    TfmToolProcess window(m_dm, job, this);
    m_dm.Ui().Exec(window);
    RefreshFaxList(CurrentRowNumber());
}

void TfmListFax::recomputeChecksums()
{
    openToolProcess(QStringLiteral("MD5"));
}

void TfmListFax::restructureFaxes()
{
    openToolProcess(QStringLiteral("PATH"));
}

void TfmListFax::openStatus()
{
    qdhandling::ShowQueueStatus(m_dm, this);
    RefreshFaxList(CurrentRowNumber());
}

void TfmListFax::openReport()
{
    // Unlike the other windows, the report is not followed by a refresh of the list.
    TfmStatHistory::Run(m_dm, ListTable(), this);
}
