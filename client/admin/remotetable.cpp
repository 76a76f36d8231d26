/*
 * Describes the remote-server table: its list, the rows in other tables that stop a server from
 * being deleted, and an edit window. The window is split into an incoming panel and an outgoing
 * panel by the group captions in Incoming and Outgoing. Two hooks tie each panel together:
 * buildRemote connects both Abilitato boxes to applyEnables, and the shown hook runs applyEnables
 * once so the dependent boxes match the loaded row. validateRemote adds a port check after the
 * required fields are found filled in. The two archiving lookups are enabled only with their
 * module.
 */
#include "remotetable.h"

#include "adminfields.h"
#include "dmdb.h"
#include "lookups.h"
#include "tfmtableedit.h"

#include <QCheckBox>

namespace qdadmin {

namespace {

// Group captions: each field given one of these sits in the framed panel with that caption.
const QString Incoming = QStringLiteral("INGRESSO");
const QString Outgoing = QStringLiteral("USCITA");

// An archiving type for the faxes received one way; offered only with the archiving module (a
// stored row still shows and keeps its value without it).
EditField archiving(const char *name, const char *caption, const char *column)
{
    EditField f = LookupField(name, caption, column, lookup::TimeTypes);
    // Without this module the control and its label are disabled.
    f.module = QStringLiteral("STO");
    return f;
}

// Each panel's "Abilitato" enables the boxes that depend on it; a disabled box keeps its mark.
void applyEnables(TfmTableEdit &edit)
{
    const bool in = edit.Control<QCheckBox>(QStringLiteral("cbxIN"))->isChecked();
    const bool out = edit.Control<QCheckBox>(QStringLiteral("cbxOUT"))->isChecked();
    // cbxInvio and cbxStatusIN follow cbxIN, and cbxStatusOUT follows cbxOUT. The user, password
    // and address fields of each panel keep their enabled state whatever the box says.
    edit.Control(QStringLiteral("cbxInvio"))->setEnabled(in);
    edit.Control(QStringLiteral("cbxStatusIN"))->setEnabled(in);
    edit.Control(QStringLiteral("cbxStatusOUT"))->setEnabled(out);
}

void buildRemote(TfmTableEdit &edit)
{
    // applyEnables changes only enabled states, never values, so a toggle fired while a row loads
    // needs no guard. The shown hook runs it again afterwards.
    for (const char *name : {"cbxIN", "cbxOUT"})
        QObject::connect(edit.Control<QCheckBox>(QLatin1String(name)), &QCheckBox::toggled, &edit,
                         [&edit] { applyEnables(edit); });
}

// The port is a whole number above 0; anything else counts as a missing field.
bool validateRemote(TfmTableEdit &edit)
{
    bool ok = false;
    // Example: " 8080 " trims to 8080 and passes. "0", "-1", "80a" and a number too large for int
    // all fail. An empty port never gets here, because the required check catches it first.
    const int port = edit.Value(QStringLiteral("dbePorta")).trimmed().toInt(&ok);
    if (ok && port > 0)
        return true;
    // This reuses the message and focus of the required fields, so the user is sent to dbeServer
    // rather than to the port.
    edit.Dm().Ui().ShowMessage(&edit, edit.Table().requiredMessage);
    edit.Control(edit.Table().requiredFocus)->setFocus();
    return false;
}

} // namespace

TableDescriptor RemoteServersTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdremote");
    t.listName = QStringLiteral("TfmListRemote");
    t.listCaption = QStringLiteral("Elenco Server remoti");
    t.columns = {
        {QStringLiteral("qdremote"), QStringLiteral("Server")},
        {QStringLiteral("qdaddress"), QStringLiteral("Indirizzo")},
        {QStringLiteral("qdport"), QStringLiteral("Porta")},
    };
    t.order = {{QStringLiteral("qdremote")}};
    t.minimumSize = QSize(350, 200);
    t.refreshMessage = QStringLiteral("Errore in query elenco server remoti");
    t.deleteMessage = QStringLiteral("Errore in cancellazione server remoti");
    // A server is not deleted while a pattern still names it, for forwarding or for
    // identification, or while a flagged dial-out property still names it.
    t.usedBy = {
        {QStringLiteral("qdpattern"), QStringLiteral("qdremote"), QStringLiteral("pattern (inoltro)"),
         QStringLiteral("qdpattern")},
        {QStringLiteral("qdpattern"), QStringLiteral("qdregrem"), QStringLiteral("pattern (identificazione)"),
         QStringLiteral("qdpattern")},
        // A dial-out property names a remote server in its value when it is flagged so.
        {QStringLiteral("qddialout"), QStringLiteral("qdvalue"), QStringLiteral("proprietà di composizione"),
         QStringLiteral("qdname"), QStringLiteral("qdflagrem = 'T'")},
    };

    t.editName = QStringLiteral("TfmRemote");
    t.editCaption = QStringLiteral("Tabella Server remoti");
    // The rule field stays in the window but is disabled and always written empty. "-" means no
    // combo is checked when the focus leaves it.
    EditField rule = Field("cbRule", "Regola:", "qdrule", FieldKind::Lookup);
    rule.alwaysEmpty = true;
    rule.checkOnLeave = QStringLiteral("-");
    EditField user = LookupField("cbUtente", "Utente:", "qduser", lookup::Users);
    t.fields = {
        Field("dbeServer", "Server:", "qdremote", FieldKind::Text),
        archiving("cbStoINmod", "Storicizz. (modem):", "qdtytimeinmdm"),
        archiving("cbStoINrem", "Storicizz. (remoto):", "qdtytimeinrem"),
        user,
        rule,
        Field("cbxIN", "Abilitato", "qdenablein", FieldKind::Check, Incoming),
        Field("dbeUserIN", "Utente:", "qduserin", FieldKind::Text, Incoming),
        Field("dbePassin", "Password:", "qdpassin", FieldKind::Password, Incoming),
        Field("cbxInvio", "Consenti invio", "qdcansubmit", FieldKind::Check, Incoming),
        Field("cbxStatusIN", "Consenti Status", "qdcanstat", FieldKind::Check, Incoming),
        Field("cbxOUT", "Abilitato", "qdenableout", FieldKind::Check, Outgoing),
        Field("dbeUserOUT", "Utente:", "qduserout", FieldKind::Text, Outgoing),
        Field("dbePassout", "Password:", "qdpassout", FieldKind::Password, Outgoing),
        Field("dbeIndirizzo", "Indirizzo:", "qdaddress", FieldKind::Text, Outgoing),
        Field("dbePorta", "Porta:", "qdport", FieldKind::Text, Outgoing),
        NumberField("eMaxTries", "Max tentativi:", "qdqtriesmax", 10, Outgoing),
        NumberField("eDelay", "Sec.x tentativo:", "qdsecdelay", 100, Outgoing),
        Field("cbxStatusOUT", "Includi Status", "qdcallonstat", FieldKind::Check, Outgoing),
    };
    t.modifyFocus = QStringLiteral("dbeIndirizzo");
    // Both passwords are required, even when a panel's Abilitato box is off.
    t.required = {QStringLiteral("dbeServer"), QStringLiteral("dbeIndirizzo"), QStringLiteral("dbePorta"),
                  QStringLiteral("dbePassin"), QStringLiteral("dbePassout")};
    t.requiredMessage = QStringLiteral("Attenzione. Mancano campi obbligatori");
    t.requiredFocus = QStringLiteral("dbeServer");
    t.updateMessage = QStringLiteral("Errore in aggiornamento Server remoti");
    t.hooks.built = buildRemote;
    t.hooks.shown = applyEnables;
    // Runs only after all required fields, the port included, were found filled in.
    t.hooks.validate = validateRemote;
    return t;
}

} // namespace qdadmin
