// The fax list's server poll: "qdgetntrans" tells whether the history changed (the change
// number of its "S" line) and hands over the user messages that wait for this user ("M" lines).
// Run by the refresh timer, by the "Refresh" button and after the actions that change faxes.
#include "tfmlistfax.h"

#include "tfmlistfax_grid.h"

#include "dmdb.h"
#include "qdutil.h"
#include "tfmerror.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// The number of an "S" line: what follows its first two characters; -1 when nothing does.
// Nothing at all when the rest is not a number: such a line tells no change.
std::optional<int> changeNumber(const QString &line)
{
    const QString rest = line.mid(2).trimmed();
    if (rest.isEmpty())
        return -1;
    bool ok = false;
    const int number = rest.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

void TfmListFax::RefreshFaxList(int row)
{
    // One poll at a time: a timer that fires while a reply is awaited waits for the next turn.
    if (m_polling)
        return;
    m_polling = true;
    M->clear();

    if (!m_dm.Conn.GetNewTransmissions()) {
        m_dm.Ui().ShowMessage(this, RefreshErrorMessage);
    } else {
        const QStringList reply = m_dm.Conn.ReplyLines();
        QStringList messages;
        QString lastMessage;
        for (const QString &line : reply) {
            if (line.startsWith(QLatin1Char('S'))) {
                const std::optional<int> number = changeNumber(line);
                if (number && *number != m_lastTransNumber) {
                    RebuildFaxQuery(row);
                    m_lastTransNumber = *number;
                }
            } else if (line.startsWith(QLatin1Char('M'))) {
                // "M " + sender + "," + process id + "," + a third field + "," + text; the text
                // may hold commas of its own.
                const QStringList fields = line.mid(2).split(QLatin1Char(','));
                const QString sender = fields.value(0);
                const QString processId = fields.value(1);
                const QString text = fields.size() > 3 ? fields.mid(3).join(QLatin1Char(',')) : QString();
                messages << ReceivedMessagePrefix + sender + QStringLiteral(" (PID: ") + processId
                                + QStringLiteral("):")
                         << text;
                lastMessage = line;
            }
        }
        if (!messages.isEmpty()) {
            M->setPlainText(messages.join(QLatin1Char('\n')));
            showReceivedMessages(messages, lastMessage);
        }
    }

    updateGroupButtons();
    m_polling = false;
}

// The messages of one poll in one window. The reply window (to the sender of the last message)
// comes with the user messages; until then they are shown as a transmission message.
void TfmListFax::showReceivedMessages(const QStringList &lines, const QString &lastMessage)
{
    Q_UNUSED(lastMessage);
    TfmError window(this);
    window.SetCaption(TfmError::MessageCaption);
    window.SetLines(lines);
    m_dm.Ui().Exec(window);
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
    Timer1->setInterval(interval > 0 ? interval : qdcore::UserConfig::RefreshDefault);
}
