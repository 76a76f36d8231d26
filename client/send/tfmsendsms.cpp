/*
 * Runs the send-SMS dialog. The constructor builds the widgets, loads the archiving combos when
 * the server has the module, and wires recipient and message changes. It then puts the caller's
 * text in the editor, which passes it through messageChanged. messageChanged keeps m_accepted as
 * the last text within the limits and reverts any edit beyond them, and ApplyRules enables Invia
 * for a non-empty message with recipients. Send resolves the recipients, builds an SmsJob from
 * m_accepted and the controls, submits it, and on success reports and accepts.
 */
#include "tfmsendsms.h"

#include "addressbox.h"
#include "dmdb.h"
#include "tfmstatus.h"
#include "formlook.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "recipientlist.h"
#include "sendpanels.h"
#include "submission.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTextCursor>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdsend {

QString TfmSendSMS::LineLimitMessage()
{
    // The per-line figure is whatever CommentCapacity returns, the same capacity that CommentFits
    // checks.
    return QStringLiteral("Una riga del messaggio può contenere al massimo %1 caratteri: andare a capo per continuare.")
        .arg(CommentCapacity());
}

TfmSendSMS::TfmSendSMS(TDmDB &dm, const QString &text, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    buildWidgets();
    // Creation: nothing to send yet, the default priority, now as the requested time.
    edCaratteri->setText(QString::number(MaxLength));
    connect(bbStatus, &QPushButton::clicked, this, [this] { qdhandling::ShowQueueStatus(m_dm, this); });
    const bool archiving = m_dm.HasModule(QStringLiteral("STO"));
    cbTipoDocu->setEnabled(archiving);
    cbTipoSTO->setEnabled(archiving);
    if (archiving) {
        qdwidgets::FillCombo(cbTipoDocu, qddb::LoadDocTypes(m_dm.ODBCqdmx), m_dm.Ui());
        qdwidgets::FillCombo(cbTipoSTO, qddb::LoadTimeTypes(m_dm.ODBCqdmx), m_dm.Ui());
    }

    connect(Recipients, &RecipientList::changed, this, &TfmSendSMS::ApplyRules);
    connect(meMess, &QPlainTextEdit::textChanged, this, &TfmSendSMS::messageChanged);
    connect(bbSpedisci, &QPushButton::clicked, this, &TfmSendSMS::Send);

    // Set after the connection, so the text goes through messageChanged: a text within the limits
    // becomes m_accepted, and one beyond them is replaced by the still-empty accepted text.
    meMess->setPlainText(text);
    ApplyRules();
}

TfmSendSMS::~TfmSendSMS() = default;

void TfmSendSMS::buildWidgets()
{
    setObjectName(QStringLiteral("TfmSendSMS"));
    setWindowTitle(QStringLiteral("Invio SMS"));
    setMinimumSize(MinimumWidth, MinimumHeight);

    gbSMS = qdform::Named(new QGroupBox(QStringLiteral("Parametri SMS "), this), "gbSMS");
    meMess = qdform::Named(new QPlainTextEdit(gbSMS), "meMess");
    meMess->setTabChangesFocus(true);
    edCaratteri = qdform::Named(new QLineEdit(gbSMS), "edCaratteri");
    edCaratteri->setReadOnly(true);
    qdform::SetSilver(edCaratteri, true);
    // Wide enough for five digits plus the frame.
    edCaratteri->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    lbLimite = qdform::Named(new QLabel(gbSMS), "lbLimite");
    lbLimite->setWordWrap(true);
    lbLimite->setStyleSheet(QStringLiteral("color: #a00000"));
    cbTipoDocu = qdform::Named(new QComboBox(gbSMS), "cbTipoDocu");
    cbTipoSTO = qdform::Named(new QComboBox(gbSMS), "cbTipoSTO");

    auto *grid = new QGridLayout(gbSMS);
    int row = 0;
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Messaggio"), meMess, gbSMS), row++, 0, 1, 2);
    grid->addWidget(meMess, row++, 0, 1, 2);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(qdform::CaptionLabel(QStringLiteral("Caratteri disponibili"), edCaratteri, gbSMS));
    countRow->addWidget(edCaratteri);
    countRow->addStretch(1);
    grid->addLayout(countRow, row++, 0, 1, 2);
    grid->addWidget(lbLimite, row++, 0, 1, 2);
    // PriorityAndTime adds its rows from row onward and returns the row after them.
    row = m_when.addTo(grid, row, 1, gbSMS, m_dm.UserConfig.DefaultPriority, m_dm.Ui().Now());
    TrackBar1 = m_when.TrackBar1;
    Label5 = m_when.Label5;
    dtpData = m_when.dtpData;
    dtpOra = m_when.dtpOra;
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Catalogo"), cbTipoDocu, gbSMS), row, 0);
    grid->addWidget(cbTipoDocu, row++, 1);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Storicizz."), cbTipoSTO, gbSMS), row, 0);
    grid->addWidget(cbTipoSTO, row++, 1);
    // Row 1 holds the message editor, so it takes the extra height.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // The panels receive gbSMS and are built after it, then supply the recipient controls.
    m_panels = new SendPanels(m_dm, AddressTree::Flavour::Sms, this, gbSMS);
    gbDest = m_panels->gbDest;
    Recipients = m_panels->recipients;
    sbRubrica = m_panels->sbRubrica;
    gbLista = m_panels->gbLista;

    bbStatus = qdform::Named(new QPushButton(QStringLiteral("&Status e Code"), this), "bbStatus");
    bbSpedisci = qdform::Named(new QPushButton(QStringLiteral("Invia"), this), "bbSpedisci");
    bbSpedisci->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    for (QPushButton *button : {bbStatus, bbSpedisci})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbStatus);
    buttons->addStretch(1);
    buttons->addWidget(bbSpedisci);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbDest, 2);
    layout->addWidget(m_panels->stack, 3);
    layout->addLayout(buttons);
}

void TfmSendSMS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show starts on the parameters rather than the address list.
    m_panels->showAddresses(false);
    ApplyRules();
}

void TfmSendSMS::ApplyRules()
{
    // Reads the editor, which after messageChanged always holds m_accepted.
    bbSpedisci->setEnabled(Recipients->count() > 0 && !meMess->toPlainText().isEmpty());
}

// Keeps the message within 160 characters and each line within what one command carries: a
// change past either limit is taken back, and the limit is said beside the counter.
void TfmSendSMS::messageChanged()
{
    const QString text = meMess->toPlainText();
    bool fits = text.size() <= MaxLength;
    for (const QString &line : text.split(QLatin1Char('\n')))
        fits = fits && CommentFits(line);
    if (!fits) {
        // The cursor is clamped to the accepted text. For example, with 160 accepted characters
        // and a 161st typed at the end, the position of 161 becomes 160 and the text is reverted.
        const int position = std::min(int(m_accepted.size()), meMess->textCursor().position());
        // Blocking signals keeps the revert from re-entering messageChanged.
        const QSignalBlocker block(meMess);
        meMess->setPlainText(m_accepted);
        QTextCursor cursor = meMess->textCursor();
        cursor.setPosition(std::min(position, int(m_accepted.size())));
        meMess->setTextCursor(cursor);
        // The whole-message limit is reported first; the per-line message appears only when the
        // total fits.
        lbLimite->setText(text.size() > MaxLength
                              ? QStringLiteral("Il messaggio può contenere al massimo %1 caratteri.").arg(MaxLength)
                              : LineLimitMessage());
    } else {
        m_accepted = text;
        lbLimite->clear();
    }
    // The count comes from m_accepted, so a reverted edit doesn't change it. For example, 150
    // accepted characters under a limit of 160 leave 10.
    edCaratteri->setText(QString::number(MaxLength - m_accepted.size()));
    ApplyRules();
}

bool TfmSendSMS::Send()
{
    if (!bbSpedisci->isEnabled())
        return false;
    // Unlike the fax dialog, no single-recipient overrides are passed.
    const ResolvedRecipients resolved = ResolveSmsRecipients(m_dm.ODBCqdmx, m_dm.Scope(), Recipients->recipients());
    if (resolved.failed()) {
        qdwidgets::ShowDatabaseError(resolved.message, resolved.detail, this, m_dm.Ui());
        return false;
    }
    SmsJob job;
    job.recipients = resolved.commands;
    // Lines come from the accepted text, each already checked by CommentFits.
    job.lines = m_accepted.split(QLatin1Char('\n'));
    job.requested = m_when.requested();
    job.now = m_dm.Ui().Now();
    job.priority = TrackBar1->value();
    job.docType = ChosenText(cbTipoDocu);
    job.timeType = ChosenText(cbTipoSTO);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the blocking submission.
    QApplication::processEvents();
    const SubmitResult result = Submit(m_dm.Conn, SmsSteps(job));
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        // The dialog stays open with the recipients and the message, to be corrected and sent again.
        m_dm.Ui().ShowReply(this, QDUiServices::TransmissionErrorCaption, result.lines);
        m_dm.Conn.ClearReply();
        return false;
    }
    m_dm.Ui().ShowMessage(this, SentMessage);
    // Only a successful submission closes the dialog; a failure leaves the message and the
    // recipients in place.
    accept();
    return true;
}

} // namespace qdsend
