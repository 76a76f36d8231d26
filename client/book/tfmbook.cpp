/*
 * Edits one fax number of a contact in a dialog. SetNew or SetNumber fills the fields and sets the
 * mode. OK runs save(), which copies the fields into the held ContactNumber and stores it, as an
 * insert in "INS" mode or an update otherwise. ContactRouting adds the user, rule and remote
 * fields to the same form.
 */
#include "tfmbook.h"

#include "bookui.h"
#include "contactrouting.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdbook {

namespace {

QLineEdit *field(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TfmBook::TfmBook(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmBook"));
    setWindowTitle(QStringLiteral("Tabella Dettaglio Contatto"));
    new TQDResize(this);
    auto *form = new QFormLayout;
    m_dest = field(this, "edDestinatario");
    m_fax = field(this, "edNumFax");
    m_phone = field(this, "edTelefono");
    m_branch = field(this, "edReparto");
    form->addRow(QStringLiteral("Destinatario (C.A.):"), m_dest);
    form->addRow(QStringLiteral("Numero FAX:"), m_fax);
    m_routing = new ContactRouting(dm, this, form);
    // "Numero telefono:" between the user and the rule, "Reparto:" after them.
    form->insertRow(3, QStringLiteral("Numero telefono:"), m_phone);
    form->addRow(QStringLiteral("Reparto:"), m_branch);
    m_out = new QCheckBox(QStringLiteral("Numero in uscita"), this);
    m_out->setObjectName(QStringLiteral("cbxUscita"));
    form->addRow(QString(), m_out);
    // The remote choice is built by ContactRouting but placed as the last row.
    form->addRow(QString(), m_routing->remoteRow());

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(qdform::OkCancelRow(this, ok, cancel));
    connect(ok, &QPushButton::clicked, this, &TfmBook::save);
    setMinimumWidth(420);
}

void TfmBook::SetNew(const qddb::OwnedKey &contact, const QString &faxNumber, bool outgoing)
{
    m_mode = QStringLiteral("INS");
    // Clearing the record first drops the index and fields of any number shown before; only the
    // contact key is set.
    m_number = {};
    m_number.key = contact;
    m_fax->setText(faxNumber);
    m_out->setChecked(outgoing);
    m_dest->setFocus();
}

bool TfmBook::SetNumber(qlonglong index)
{
    const auto read = qddb::ReadNumber(m_dm.ODBCqdmx, m_dm.Scope(), index);
    // A read error shows its message. A missing value also returns false, whether or not a message
    // was shown.
    if (read.failed())
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
    if (!read.value)
        return false;
    m_mode = QStringLiteral("MOD");
    // The whole record is kept, so fields the form does not show, such as the key and index, go
    // back to SaveNumber unchanged.
    m_number = *read.value;
    m_dest->setText(m_number.dest);
    m_fax->setText(m_number.numfax);
    m_phone->setText(m_number.phone);
    m_branch->setText(m_number.branch);
    m_out->setChecked(m_number.outgoing);
    m_routing->setValues(m_number.user, m_number.rule, m_number.remote);
    return true;
}

void TfmBook::save()
{
    // A number without a fax number is refused before the database is touched, and the dialog
    // stays open.
    if (m_fax->text().isEmpty()) {
        m_dm.Ui().ShowMessage(this, QStringLiteral("Numero Fax obbligatorio"));
        m_fax->setFocus();
        return;
    }
    m_number.dest = m_dest->text();
    m_number.numfax = m_fax->text();
    m_number.phone = m_phone->text();
    m_number.branch = m_branch->text();
    m_number.outgoing = m_out->isChecked();
    m_number.user = m_routing->user();
    m_number.rule = m_routing->rule();
    m_number.remote = m_routing->remote();
    // The mode chosen by SetNew or SetNumber picks insert or update.
    const qddb::ChangeResult result = qddb::SaveNumber(m_dm.ODBCqdmx, m_dm.Scope(), m_number, m_mode == QLatin1String("INS"));
    showFailures(result, this, m_dm.Ui());
    // The form closes after an error too; the contact form lists what is stored.
    if (result.ok())
        accept();
    else
        reject();
}

} // namespace qdbook
