/*
 * Runs the send-fax dialog. The constructor builds the widgets, seeds tries and series from the
 * user's configuration, fills the lookup combos, and wires every recipient, check box and combo
 * change to ApplyRules. Each time the dialog becomes active, activate places it (once), prepares
 * the document according to the send mode (once per opening), and applies the rules and the
 * preview. Send checks the button state and the group document, collect turns the controls and the
 * resolved recipients into a FaxJob, and Submit passes its steps to the connection. On success the
 * group is emptied in group mode and the dialog is accepted, and done stores the window's place
 * once.
 */
#include "tfmsendfax.h"

#include "addressbox.h"
#include "dmdb.h"
#include "tfmstatus.h"
#include "formlook.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "qdpreview.h"
#include "qdutil.h"
#include "recipientlist.h"
#include "sendmode.h"
#include "submission.h"
#include "tempfiles.h"
#include "tfmcover.h"
#include "tfmsound.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>

namespace qdsend {

namespace {

// Send-mode codes compared with m_sendMode: G prepares the joined print group and R the caller's
// SendFile, while E or any other code leaves the document empty in prepareDocument.
const QString ModeGroup = QStringLiteral("G");
const QString ModeEmpty = QStringLiteral("E");
const QString ModeResend = QStringLiteral("R");

} // namespace

TfmSendFax::TfmSendFax(TDmDB &dm, const QString &sendMode, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_sendMode(sendMode)
{
    // The widgets must exist before the defaults, combos and connections below touch them.
    buildWidgets();

    // Creation: the defaults, the combos, now as the requested time, nothing to add or remove.
    const qdcore::UserConfig &config = m_dm.UserConfig;
    eTempt->setValue(config.DefaultTries);
    eSerie->setValue(config.DefaultSeries);
    // The combos are filled before the ApplyRules connections exist, so filling them runs no rule
    // pass; the first pass comes from activate.
    fillCombos();
    connect(bbStatus, &QPushButton::clicked, this, [this] { qdhandling::ShowQueueStatus(m_dm, this); });

    // Every change that can alter what may be sent or which fields apply reruns the same rule
    // pass.
    connect(Recipients, &RecipientList::changed, this, &TfmSendFax::ApplyRules);
    for (QCheckBox *box : {cbxCopertina, cbxSfondo, cbxVoice})
        connect(box, &QCheckBox::toggled, this, &TfmSendFax::ApplyRules);
    for (QComboBox *combo : {cbCopertina, cbSfondo, cbLinea, cbTipoDocu, cbTipoSTO})
        connect(combo, &QComboBox::currentIndexChanged, this, &TfmSendFax::ApplyRules);
    connect(bbVoice, &QToolButton::clicked, this, &TfmSendFax::recordVoice);
    connect(bbCover, &QPushButton::clicked, this, &TfmSendFax::useAsCover);
    // bbON is visible while the preview is on, so clicking it turns the preview off; bbOFF does
    // the reverse.
    connect(bbON, &QToolButton::clicked, this, [this] { showPreview(false); });
    connect(bbOFF, &QToolButton::clicked, this, [this] { showPreview(true); });
    connect(bbSpedisci, &QPushButton::clicked, this, &TfmSendFax::Send);
}

TfmSendFax::~TfmSendFax() = default;

// Called again by useAsCover to reload the lists. A cover or background check box, or the line
// combo, whose list came back empty is disabled, and the line combo is also greyed.
void TfmSendFax::fillCombos()
{
    QDUiServices &ui = m_dm.Ui();
    qdwidgets::FillCombo(cbCopertina, qddb::LoadCovers(m_dm.ODBCqdmx), ui);
    qdwidgets::FillCombo(cbSfondo, qddb::LoadBackgrounds(m_dm.ODBCqdmx), ui);
    qdwidgets::FillCombo(cbLinea, qddb::LoadLines(m_dm.ODBCqdmx, QStringLiteral("O")), ui);
    cbxCopertina->setEnabled(cbCopertina->count() > 0);
    cbxSfondo->setEnabled(cbSfondo->count() > 0);
    cbLinea->setEnabled(cbLinea->count() > 0);
    qdform::SetSilver(cbLinea, cbLinea->count() == 0);
    // Archiving belongs to a module of the server.
    const bool archiving = m_dm.HasModule(QStringLiteral("STO"));
    cbTipoDocu->setEnabled(archiving);
    cbTipoSTO->setEnabled(archiving);
    // Without the module the two archiving combos stay disabled and are never loaded.
    if (archiving) {
        qdwidgets::FillCombo(cbTipoDocu, qddb::LoadDocTypes(m_dm.ODBCqdmx), ui);
        qdwidgets::FillCombo(cbTipoSTO, qddb::LoadTimeTypes(m_dm.ODBCqdmx), ui);
    }
}

void TfmSendFax::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show starts on the parameters rather than the address list, then runs the same
    // activation as a window activation.
    m_panels->showAddresses(false);
    activate();
}

void TfmSendFax::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only an activation gained by a visible dialog counts. A message box that takes the focus and
    // gives it back reruns activate, which is why its one-time steps are guarded by flags.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        activate();
}

// Each time the dialog becomes the active window: its place (the first time), the cover button
// for administrators, the document (the first time: the group is joined once per opening, not
// again after every message box), the enabling rules and the preview.
void TfmSendFax::activate()
{
    // m_placed applies the stored position and size on the first activation only, so later
    // activations don't undo the user's own moves.
    if (!m_placed) {
        m_placed = true;
        const qdcore::UserConfig &config = m_dm.UserConfig;
        const qdcore::WindowPos &pos = config.Pos(qdcore::UserConfig::SendWindow);
        const qdcore::WindowSize &size = config.Size(qdcore::UserConfig::SendWindow);
        if (pos.Found)
            move(pos.Left, pos.Top);
        // The stored size is raised to the dialog's minimum; for example, a stored 600 by 500
        // becomes 725 by 570.
        if (size.Found)
            resize(std::max(size.Width, MinimumWidth), std::max(size.Height, MinimumHeight));
    }
    // Recomputed on every activation; non-administrators never see the cover button.
    const bool administrator = m_dm.UserType == QLatin1String("A");
    bbCover->setVisible(administrator);
    bbCover->setEnabled(administrator);
    if (!m_documentReady) {
        m_documentReady = true;
        prepareDocument();
    }
    // In empty mode the cover is the whole fax. It is forced on and locked when any cover exists,
    // the background is forced off, and the document can't be saved as a cover.
    if (m_sendMode == ModeEmpty) {
        if (cbCopertina->count() > 0) {
            cbxCopertina->setChecked(true);
            cbxCopertina->setEnabled(false);
        }
        cbxSfondo->setChecked(false);
        cbxSfondo->setEnabled(false);
        bbCover->setEnabled(false);
    }
    ApplyRules();
    // Restores the preview state last saved in the configuration.
    showPreview(m_dm.UserConfig.SendPreview);
}

// For a group, the list read from GroupFile is joined by the server into a file under WorkDir. An
// empty result means the join failed; it is logged with the server's reply and reported, and Send
// later refuses to go out.
void TfmSendFax::prepareDocument()
{
    if (m_sendMode == ModeGroup) {
        QStringList group;
        qdutil::LoadListFromFile(m_dm.GroupFile, group);
        // The wait cursor covers only the blocking server call and is restored before any message
        // box.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_documentFile = m_dm.Conn.ConcatGroup(m_dm.WorkDir, group);
        QApplication::restoreOverrideCursor();
        if (m_documentFile.isEmpty()) {
            qWarning().noquote() << "send: the server did not join the print group:"
                                 << m_dm.Conn.ReplyLines().join(QLatin1Char(' '));
            m_dm.ShowTransmissionError(this);
        }
    } else if (m_sendMode == ModeResend) {
        m_documentFile = m_dm.SendFile;
    } else {
        m_documentFile.clear();
    }
}

void TfmSendFax::ApplyRules()
{
    const int recipients = Recipients->count();
    const bool coverChosen = cbCopertina->currentIndex() >= 0;
    // At least one recipient is needed, and in empty mode also a chosen cover. For example, empty
    // mode with two recipients and no selection (currentIndex -1) leaves Invia disabled.
    bool send = recipients > 0 && (m_sendMode != ModeEmpty || coverChosen);
    // A server whose faxes must carry a cover page.
    if (m_dm.HasModule(QStringLiteral("COO")) && (!coverChosen || !cbxCopertina->isChecked()))
        send = false;
    bbSpedisci->setEnabled(send);
    bbVoice->setEnabled(cbxVoice->isChecked());
    // Each field is enabled and greyed together, so its grey look matches its disabled state.
    const auto enable = [](QWidget *field, bool on) {
        field->setEnabled(on);
        qdform::SetSilver(field, !on);
    };
    enable(cbSfondo, cbxSfondo->isChecked());
    enable(cbCopertina, cbxCopertina->isChecked());
    // The cover texts: with a cover page (or the module that sends them without one); addressee,
    // department and name only for a single recipient, whose phonebook values they replace.
    const bool coverTexts = m_dm.HasModule(QStringLiteral("COV")) || cbxCopertina->isChecked();
    enable(eOggetto, coverTexts);
    enable(Memo1, coverTexts);
    for (QLineEdit *edit : {eDest, eRep, eEsterno})
        enable(edit, coverTexts && recipients <= 1);
}

void TfmSendFax::showPreview(bool on)
{
    // Saved into the configuration so that the next activation, and the next opening, restore it.
    m_dm.UserConfig.SendPreview = on;
    bbON->setVisible(on);
    bbOFF->setVisible(!on);
    if (on) {
        QDPreview1->setVisualtype(qdpreview::visualTypeFromName(m_dm.UserConfig.SendPreviewMode));
        // Loaded once: coming back from a message box leaves the page the user was reading.
        if (QDPreview1->filename() != m_documentFile || !QDPreview1->isLoaded())
            QDPreview1->setFilename(m_documentFile);
        // The cover button comes back only when activate made it visible (administrators), and
        // never in empty mode.
        if (m_sendMode != ModeEmpty)
            bbCover->setEnabled(bbCover->isVisible());
    } else {
        bbCover->setEnabled(false);
        // Clearing the name makes the filename differ from m_documentFile, so turning the preview
        // on again reloads the document.
        QDPreview1->setFilename(QString());
    }
}

void TfmSendFax::recordVoice()
{
    // Reuses the run's voice file while it exists; otherwise a new temporary wav becomes the run's
    // voice file.
    if (m_dm.VoiceFile.isEmpty() || !QFileInfo::exists(m_dm.VoiceFile))
        m_dm.VoiceFile = qdutil::MakeTempFile(QStringLiteral("qdmx"), QStringLiteral("wav"));
    const bool ok = TfmSound::Open(m_dm.Ui(), this, m_dm.VoiceFile, true);
    cbxVoice->setEnabled(true);
    // A failed recording unchecks Voce, and its toggled signal reruns ApplyRules, which then
    // disables the record button.
    cbxVoice->setChecked(ok);
}

void TfmSendFax::useAsCover()
{
    // Offers the current document to the cover dialog as a new cover; only an accepted dialog
    // reloads the lists.
    qdcover::TfmCover form(m_dm, this);
    form.SetNew(m_documentFile);
    if (m_dm.Ui().Exec(form) != QDialog::Accepted)
        return;
    // The new entry is offered at once.
    const QString cover = cbCopertina->currentText();
    const QString background = cbSfondo->currentText();
    fillCombos();
    cbCopertina->setCurrentIndex(cbCopertina->findText(cover));
    cbSfondo->setCurrentIndex(cbSfondo->findText(background));
    ApplyRules();
}

// Returns false before writing anything to job when the recipients can't be resolved or Voce is
// checked without a recording.
bool TfmSendFax::collect(FaxJob &job)
{
    // The three single-recipient fields are passed to the resolver whatever the recipient count.
    const FaxOverrides overrides{eDest->text(), eRep->text(), eEsterno->text()};
    const ResolvedRecipients resolved =
        ResolveFaxRecipients(m_dm.ODBCqdmx, m_dm.Scope(), Recipients->recipients(), overrides);
    if (resolved.failed()) {
        qdwidgets::ShowDatabaseError(resolved.message, resolved.detail, this, m_dm.Ui());
        return false;
    }
    // A missing file also fails here, since QFileInfo reports size 0 for a file that doesn't
    // exist.
    if (cbxVoice->isChecked() && QFileInfo(m_dm.VoiceFile).size() <= 0) {
        m_dm.Ui().ShowMessage(this, NoVoiceMessage);
        return false;
    }
    job.object = eOggetto->text();
    const QString memo = Memo1->toPlainText();
    // An empty memo leaves comments empty, because splitting an empty string would give one empty
    // line.
    if (!memo.isEmpty())
        job.comments = memo.split(QLatin1Char('\n'));
    job.recipients = resolved.commands;
    // Cover and background are taken only when their boxes are checked; the archiving and line
    // combos are read even when disabled.
    if (cbxCopertina->isChecked())
        job.cover = ChosenText(cbCopertina);
    if (cbxSfondo->isChecked())
        job.background = ChosenText(cbSfondo);
    job.requested = m_when.requested();
    job.now = m_dm.Ui().Now();
    job.priority = TrackBar1->value();
    job.tries = eSerie->value();
    job.dials = eTempt->value();
    job.docType = ChosenText(cbTipoDocu);
    job.timeType = ChosenText(cbTipoSTO);
    job.line = ChosenText(cbLinea);
    job.documentFile = m_documentFile;
    if (cbxVoice->isChecked())
        job.voiceFile = m_dm.VoiceFile;
    return true;
}

bool TfmSendFax::Send()
{
    // Checks the button state again, so a call that doesn't come from the button still obeys
    // ApplyRules.
    if (!bbSpedisci->isEnabled())
        return false;
    // A group the server could not join would go out without its document.
    if (m_sendMode == ModeGroup && m_documentFile.isEmpty()) {
        m_dm.Ui().ShowMessage(this, NoGroupDocumentMessage);
        return false;
    }
    FaxJob job;
    if (!collect(job))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the blocking submission.
    QApplication::processEvents();
    // The steps depend on the server's revision as well as on the job.
    const SubmitResult result = Submit(m_dm.Conn, FaxSteps(job, m_dm.ServerRevision));
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        // The dialog stays open with everything the user composed, to be corrected and sent again.
        m_dm.Ui().ShowReply(this, QDUiServices::TransmissionErrorCaption, result.lines);
        m_dm.Conn.ClearReply();
        return false;
    }
    m_dm.Ui().ShowMessage(this, SentMessage);
    // Only the group's own fax empties the group: a resend to new recipients carries another
    // document, and the group's documents wait for their own fax.
    if (m_sendMode == ModeGroup)
        emptyPrintGroup();
    // accept goes through done, which stores the window's place.
    accept();
    return true;
}

void TfmSendFax::emptyPrintGroup()
{
    QStringList group;
    // Reads the group list from GroupFile again rather than reusing the list read in
    // prepareDocument.
    qdutil::LoadListFromFile(m_dm.GroupFile, group);
    qdcore::EmptyGroup(m_dm, group);
}

void TfmSendFax::storePlace()
{
    m_dm.UserConfig.SetWindowPos(qdcore::UserConfig::SendWindow, pos().x(), pos().y());
    m_dm.UserConfig.SetWindowSize(qdcore::UserConfig::SendWindow, height(), width());
}

void TfmSendFax::done(int result)
{
    // m_closed stores the place only once, even if done runs more than once; both accept and
    // reject pass through here.
    if (!m_closed) {
        m_closed = true;
        storePlace();
    }
    QDialog::done(result);
}

} // namespace qdsend
