/*
 * Adds the routing fields of a contact or a number to a caller's form: destination user,
 * associated rule and an optional remote server. Only an administrator (UserType "A") gets filled
 * and checked combo boxes; for others they are disabled, silver and show only what setValues puts
 * in. The remote row is a separate widget the caller places. Its check box works only with the REM
 * module and gates both the combo box and the value remote() returns.
 */
#include "contactrouting.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>

namespace qdbook {

namespace {

QComboBox *lookupCombo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    // Editable with NoInsert: typed text is kept as is but never added to the list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace

ContactRouting::ContactRouting(TDmDB &dm, QWidget *parent, QFormLayout *form) : QObject(parent)
{
    m_user = lookupCombo(parent, "cbUtente");
    m_rule = lookupCombo(parent, "cbRegola");
    form->addRow(QStringLiteral("Utente di destinazione:"), m_user);
    form->addRow(QStringLiteral("Regola associata:"), m_rule);
    const bool admin = dm.UserType == QLatin1String("A");
    // Lists and checks are installed only for administrators; other users' boxes stay empty apart
    // from the text that setValues sets.
    if (admin) {
        qdwidgets::FillCombo(m_user, qddb::LoadUsers(dm.ODBCqdmx, dm.Scope(), true), dm.Ui());
        qdwidgets::FillCombo(m_rule, qddb::LoadRules(dm.ODBCqdmx), dm.Ui());
        qdwidgets::InstallComboCheck(m_user, dm.Ui());
        qdwidgets::InstallComboCheck(m_rule, dm.Ui());
    }
    for (QComboBox *combo : {m_user, m_rule}) {
        combo->setEnabled(admin);
        qdform::SetSilver(combo, !admin);
        // What only an administrator sets says so to the others.
        if (!admin)
            combo->setToolTip(QStringLiteral("Impostato dall'amministratore"));
    }

    // Built as its own widget so the caller can put the remote row wherever its form needs it.
    m_remoteRow = new QWidget(parent);
    auto *row = new QHBoxLayout(m_remoteRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_remoteCheck = new QCheckBox(QStringLiteral("Server remoto"), m_remoteRow);
    m_remoteCheck->setObjectName(QStringLiteral("cbxRemoto"));
    m_remote = lookupCombo(m_remoteRow, "cbRemoto");
    m_remote->setAccessibleName(m_remoteCheck->text());
    row->addWidget(m_remoteCheck);
    row->addWidget(m_remote, 1);
    // Without REM the check box cannot be turned on, so the remote server stays empty and
    // unfilled.
    const bool remoteModule = dm.HasModule(QStringLiteral("REM"));
    m_remoteCheck->setEnabled(remoteModule);
    if (remoteModule) {
        qdwidgets::FillCombo(m_remote, qddb::LoadRemoteServers(dm.ODBCqdmx), dm.Ui());
        qdwidgets::InstallComboCheck(m_remote, dm.Ui());
    }
    connect(m_remoteCheck, &QCheckBox::toggled, this, &ContactRouting::remoteToggled);
    // The check box starts unchecked, and toggled is not emitted for the initial state, so the off
    // state is applied by hand.
    remoteToggled(false);
}

void ContactRouting::remoteToggled(bool on)
{
    m_remote->setEnabled(on);
    qdform::SetSilver(m_remote, !on);
    // Clearing on off means unchecked never leaves a hidden server name behind.
    if (!on)
        m_remote->setEditText(QString());
}

void ContactRouting::setValues(const QString &user, const QString &rule, const QString &remote)
{
    m_user->setEditText(user);
    m_rule->setEditText(rule);
    // A non-empty remote checks the box and enables the combo box; an empty one unchecks it, and
    // remoteToggled clears and disables the combo box.
    m_remoteCheck->setChecked(!remote.isEmpty());
    m_remote->setEditText(remote);
}

QString ContactRouting::user() const
{
    return m_user->currentText();
}

QString ContactRouting::rule() const
{
    return m_rule->currentText();
}

QString ContactRouting::remote() const
{
    // Empty while unchecked, whatever text the combo box still holds.
    return m_remoteCheck->isChecked() ? m_remote->currentText() : QString();
}

} // namespace qdbook
