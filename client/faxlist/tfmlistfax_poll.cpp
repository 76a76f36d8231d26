// The fax list's server poll: "qdgetntrans" tells whether the history changed (the change
// number of its "S" line) and hands over the user messages that wait for this user ("M" lines).
// Run by the refresh timer, by the "Refresh" button and after the actions that change faxes.
#include "tfmlistfax.h"

#include "tfmlistfax_grid.h"

#include "dmdb.h"
#include "pollreply.h"
#include "qdutil.h"
#include "tfmmessagg.h"
#include "usermessage.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

void TfmListFax::RefreshFaxList(int row)
{
    // One poll at a time: a timer that fires while a reply is awaited waits for the next turn.
    if (m_polling)
        return;
    m_polling = true;
    messageLog->clear();

    if (!m_dm.Conn.GetNewTransmissions()) {
        m_dm.Ui().ShowMessage(this, RefreshErrorMessage);
    } else {
        const qdcore::PollReply reply = qdcore::ReadPollReply(m_dm.Conn.ReplyLines());
        for (int number : reply.changeNumbers) {
            if (number != m_lastTransNumber) {
                RebuildFaxQuery(row);
                m_lastTransNumber = number;
            }
        }
        if (!reply.messages.isEmpty())
            showReceivedMessages(reply.messages);
    }

    updateGroupButtons();
    m_polling = false;
}

// The messages of one poll, kept in the hidden memo and shown in one editor, ready to answer the
// sender of the last one. Never a second editor on top of an open one.
void TfmListFax::showReceivedMessages(const QList<qdcore::UserMessage> &messages)
{
    const QString text = qdcore::ReceivedMessageLines(messages).join(QLatin1Char('\n'));
    messageLog->setPlainText(text);
    if (m_editorOpen)
        return;
    m_editorOpen = true;
    qdmessages::TfmMessagg editor(m_dm, text, messages.constLast().line, QString(), qdcore::ReceivedMessage, this);
    m_dm.Ui().Exec(editor);
    m_editorOpen = false;
}

// "Azzera gruppo" is offered while the document group holds documents.
void TfmListFax::updateGroupButtons()
{
    QStringList group;
    const bool hasLines = !m_dm.GroupFile.isEmpty() && qdutil::LoadListFromFile(m_dm.GroupFile, group)
        && !group.isEmpty();
    setAllowed(item(QStringLiteral("miAzzeraGruppo")), hasLines);
}

void TfmListFax::timerTick()
{
    // Not while a modal window is open: the action behind it may be talking to the server.
    if (QApplication::activeModalWidget() || m_polling)
        return;
    RefreshFaxList(CurrentRowNumber());
}

void TfmListFax::applyRefreshInterval()
{
    const int interval = m_dm.UserConfig.RefreshMs;
    refreshTimer->setInterval(interval > 0 ? interval : qdcore::UserConfig::RefreshDefault);
}
