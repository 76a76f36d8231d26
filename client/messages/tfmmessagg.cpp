/*
 * Builds the message editor. The recipient label and Send both get the recipient from the
 * reference, direction and mode through qdcore::RecipientFromReference. The memo is a LimitedMemo
 * of MaxLength characters filled through setFullText, so a received text shows whole. Send splits
 * the text with qdcore::MessageParts and sends the parts one by one over m_dm.Conn.
 */
#include "tfmmessagg.h"

#include "limitedmemo.h"

#include "dmdb.h"
#include "formlook.h"
#include "programicons.h"
#include "qdresize.h"
#include "usermessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdmessages {

namespace {

// "A: " and whom the message reaches, as the user reads it.
QString recipientText(const std::optional<qdcore::MessageRecipient> &to)
{
    QString whom;
    // A reference that yields no recipient shows "?", and Send then reports a failure.
    if (!to)
        whom = QStringLiteral("?");
    else if (to->processId == QLatin1String("BROADCAST"))
        whom = QStringLiteral("tutti gli utenti connessi");
    else if (to->processId == QLatin1String("ALL"))
        whom = QStringLiteral("tutte le connessioni di ") + to->user;
    else
        whom = to->user + QStringLiteral(" (PID: ") + to->processId + QLatin1Char(')');
    return QStringLiteral("A: ") + whom;
}

} // namespace

TfmMessagg::TfmMessagg(TDmDB &dm, const QString &text, const QString &reference, const QString &mode,
                       const QString &direction, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_reference(reference), m_mode(mode), m_direction(direction)
{
    setObjectName(QStringLiteral("TfmMessagg"));
    setWindowTitle(QStringLiteral("Messaggio da inviare / ricevuto"));
    setMinimumSize(360, 200);
    resize(420, 240);
    QDResize1 = new TQDResize(this);

    lbDestinatario = qdform::Named(new QLabel(this), "lbDestinatario");
    lbDestinatario->setText(recipientText(qdcore::RecipientFromReference(reference, direction, mode)));
    lbDestinatario->setTextInteractionFlags(Qt::TextSelectableByMouse);

    MemoMess = qdform::Named(new LimitedMemo(MaxLength, this), "MemoMess");
    MemoMess->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoMess->setTabChangesFocus(true);
    MemoMess->setAccessibleName(QStringLiteral("Messaggio"));
    MemoMess->setFullText(text);

    const QString sendCaption = direction == qdcore::NewMessage ? QStringLiteral("Invia") : QStringLiteral("Rispondi");
    bbInvia = qdform::Named(new QPushButton(qdwidgets::programIcon(QStringLiteral("messaggi")), sendCaption, this),
                            "bbInvia");
    bbInvia->setToolTip(QStringLiteral("Invia messaggio"));
    bbInvia->setAccessibleDescription(QStringLiteral("Invia messaggio"));
    // The button is neither default nor auto-default, so the Return key never presses it; sending
    // takes a click.
    bbInvia->setDefault(false);
    bbInvia->setAutoDefault(false);

    sbCleanOUT = qdform::Named(new QToolButton(this), "sbCleanOUT");
    sbCleanOUT->setIcon(qdwidgets::programIcon(QStringLiteral("cestino")));
    sbCleanOUT->setIconSize(QSize(24, 24));
    sbCleanOUT->setToolTip(QStringLiteral("Cancella messaggi"));
    sbCleanOUT->setAccessibleName(QStringLiteral("Cancella messaggi"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sbCleanOUT);
    buttons->addStretch(1);
    buttons->addWidget(bbInvia);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbDestinatario);
    layout->addWidget(MemoMess, 1);
    layout->addLayout(buttons);

    connect(MemoMess, &QPlainTextEdit::textChanged, this, &TfmMessagg::applyRules);
    // Clearing the memo fires textChanged, which disables the send button through applyRules.
    connect(sbCleanOUT, &QToolButton::clicked, MemoMess, &QPlainTextEdit::clear);
    connect(bbInvia, &QPushButton::clicked, this, &TfmMessagg::Send);
    applyRules();
}

void TfmMessagg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the memo on each show, so the user can type at once.
    MemoMess->setFocus();
}

// The button goes with at least one character in the memo.
void TfmMessagg::applyRules()
{
    bbInvia->setEnabled(!MemoMess->toPlainText().isEmpty());
}

bool TfmMessagg::Send()
{
    // Same rule as the button: an empty memo is not sent, and Send returns false without a
    // message.
    if (!bbInvia->isEnabled())
        return false;
    const std::optional<qdcore::MessageRecipient> to = qdcore::RecipientFromReference(m_reference, m_direction, m_mode);
    const QStringList parts = to ? qdcore::MessageParts(*to, qdcore::MessageTextToSend(MemoMess->toPlainText()))
                                 : QStringList();
    // This branch covers both a missing recipient and an empty list from MessageParts; the failure
    // message is shown and the window stays open with its text.
    if (parts.isEmpty()) {
        m_dm.Ui().ShowMessage(this, SendFailedMessage);
        return false;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!m_dm.Conn.SendUserMessage(to->user, to->processId, parts.at(i))) {
            // What went already is not sent twice: the memo keeps the rest.
            if (i > 0)
                MemoMess->setFullText(parts.mid(i).join(QLatin1Char(' ')));
            m_dm.Ui().ShowMessage(this, SendFailedMessage);
            return false;
        }
    }
    // The window closes only after every part has gone.
    accept();
    return true;
}

} // namespace qdmessages
