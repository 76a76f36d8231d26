// What the detail window's buttons do with the fax: everything that changes the fax goes to the
// messaging server; only the phonebook is written here (through the database layer).
#include "tfmfax.h"

#include "booknode.h"
#include "dmdb.h"
#include "faxdetail.h"
#include "lookupwidgets.h"
#include "reschedule.h"
#include "tfmadvanced.h"
#include "tfmbookdett.h"
#include "tfmmodpri.h"
#include "newrecipients.h"
#include "tfmsound.h"
#include "userdroplist.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

void TfmFax::printFax()
{
    if (cbStampante->currentIndex() < 0 || cbStampante->currentText().isEmpty()) {
        m_dm.Ui().ShowMessage(this, NoPrinterMessage);
        return;
    }
    const QString option = cbTipoStampa->currentIndex() == 0 ? QStringLiteral("-o") : QString();
    if (!m_dm.Conn.PrintFax(cbStampante->currentText(), m_faxId, option))
        m_dm.ShowTransmissionError(this);
}

// "Reinvia": when and how urgently, then the resend sequence.
void TfmFax::resend()
{
    const auto schedule =
        qdhandling::AskSchedule(m_dm.Ui(), this, m_dm.UserConfig.DefaultPriority, m_dm.Ui().Now());
    if (!schedule)
        return;
    if (!qdhandling::SendReschedule(m_dm.Conn, m_faxId, *schedule, m_dm.Ui().Now()))
        m_dm.ShowTransmissionError(this);
}

// An SMS goes to the send-SMS window with its text; a fax's pages (without its cover) to the
// send-fax window as the document to send.
void TfmFax::sendToNewRecipients()
{
    qdsend::StoredFax fax;
    fax.sto = m_faxId;
    fax.sms = IsSms();
    fax.smsText = text("qdcovcmm");
    fax.hasDocumentPages = hasDocumentPages();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qdsend::SendToNewRecipients(m_dm, this, fax);
    QApplication::restoreOverrideCursor();
}

void TfmFax::addUsers(QTreeWidgetItem *node)
{
    if (ListBox1->isEnabled())
        ListBox1->addUsers(qddetail::UsersOfNode(node));
}

// "Copia" copies the fax to every listed user; "Trasferisci" copies it to all but the last and
// hands it over to the last. The owner is never sent a copy of its own fax.
void TfmFax::copyFax(bool transfer)
{
    const QStringList users = ListBox1->users();
    const QString owner = text("qduser");
    QStringList failures;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (qsizetype i = 0; i < users.size(); ++i) {
        const bool handOver = transfer && i == users.size() - 1;
        const QString &user = users.at(i);
        if (user == owner) {
            if (!handOver) {
                QApplication::restoreOverrideCursor();
                m_dm.Ui().ShowMessage(this, SameUserMessage);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            continue;
        }
        if (m_dm.Conn.CopyFax(user, handOver ? QStringLiteral("T") : QStringLiteral("C"), m_faxId))
            continue;
        if (transfer) {
            QApplication::restoreOverrideCursor();
            m_dm.ShowTransmissionError(this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            // Every failed copy's reply is kept: the one window at the end shows them all.
            failures << m_dm.Conn.ReplyLines();
            m_dm.Conn.ClearReply();
        }
    }
    QApplication::restoreOverrideCursor();
    if (!failures.isEmpty())
        m_dm.Ui().ShowReply(this, QDUiServices::TransmissionErrorCaption, failures);
    ListBox1->clear();
    readRow(m_faxId);
    showRow();
}

// "Aggiorna Esterno": the server recomputes the external party from the phonebook.
void TfmFax::recheck()
{
    if (!m_dm.Conn.Recheck(text("qdfaxnum")))
        m_dm.ShowTransmissionError(this);
    readRow(m_faxId);
    showRow();
}

void TfmFax::playVoice()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString file = m_dm.Conn.RetrieveVoice(m_faxId, QStringLiteral("wav"));
    QApplication::restoreOverrideCursor();
    if (file.isEmpty()) {
        m_dm.ShowTransmissionError(this);
        return;
    }
    TfmSound::Open(m_dm.Ui(), this, file, false);
}

void TfmFax::showAdvanced()
{
    TfmAdvanced window(m_dm, m_table, m_faxId, this);
    m_dm.Ui().Exec(window);
}

// "Aggiungi": a typed name becomes a new contact (the contact window offers the identifier); a
// chosen contact gets the identifier as a new number. Then the external party may be recomputed.
void TfmFax::addToPhonebook()
{
    const QString number = text("qdfaxnum");
    if (!eBook->text().isEmpty()) {
        qdbook::TfmBookDett window(m_dm, this);
        window.SetNew(eBook->text());
        window.SetFaxMode(QStringLiteral("F"), number);
        m_dm.Ui().Exec(window);
    } else {
        const QList<QTreeWidgetItem *> chosen = TreeView2->selectedItems();
        const auto contact = qddetail::ContactOfNode(chosen.isEmpty() ? nullptr : chosen.first());
        if (!contact)
            return;
        const qddb::BookNumberOutcome outcome =
            qddb::AddBookNumber(m_dm.ODBCqdmx, contact->name, contact->tyown, contact->owner, number);
        if (outcome.result == qddb::BookNumberResult::Exists) {
            m_dm.Ui().ShowMessage(this, NumberExistsMessage);
            return;
        }
        if (outcome.result == qddb::BookNumberResult::Failed) {
            qdwidgets::ShowDatabaseError(outcome.message, outcome.detail, this, m_dm.Ui());
            return;
        }
    }
    if (m_dm.Ui().AskYesNo(this, RecheckCaption, RecheckQuestion))
        recheck();
}
