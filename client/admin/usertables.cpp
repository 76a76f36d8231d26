/*
 * Describes the users table and the departments table for the generic list, edit and print
 * windows. Each TableDescriptor gives the table, list columns and order, printed columns and
 * report, edit fields, required fields, error messages, and the other tables whose rows refer to a
 * key (usedBy). The users table also sets hooks. built wires the access combo box and the check
 * boxes once. shown applies the access and transfer rules to a loaded row. validate refuses a
 * temporary transfer that is on with no user.
 */
#include "usertables.h"

#include "adminprint.h"
#include "adminfields.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookups.h"
#include "tfmtableedit.h"
#include "trpadmin.h"

#include <QCheckBox>
#include <QComboBox>

namespace qdadmin {

namespace {

// The stored access code of an administrator, the same as the first entry of AccessChoices.
const QString Administrator = QStringLiteral("A");

// Both callers pass "cbRule" as the control named in checkOnLeave.
EditField dialType(const char *checks)
{
    EditField field = LookupField("cbDial", "Tipo dial out:", "qdtydial", lookup::DialTypes);
    field.module = QStringLiteral("DIA");
    field.checkOnLeave = QLatin1String(checks);
    return field;
}

// The rights of an administrator cannot be narrowed: both boxes are disabled (a stored row keeps
// its marks; choosing "AMMINISTRATORE" in the window clears them).
void applyAccess(TfmTableEdit &edit, bool chosenNow)
{
    // Compares the combo box's stored code, not its caption, with the administrator code.
    const bool administrator = edit.Value(QStringLiteral("cbAccesso")) == Administrator;
    for (const char *name : {"cbxBloccoCanc", "cbxSolocons"}) {
        auto *box = edit.Control<QCheckBox>(QLatin1String(name));
        // chosenNow is true only when the user picks an access type; showUsers passes false, so a
        // loaded row keeps its marks.
        if (administrator && chosenNow)
            box->setChecked(false);
        box->setEnabled(!administrator);
    }
}

// The temporary transfer's user is chosen only while the transfer is on.
void applyVacation(TfmTableEdit &edit)
{
    const bool on = edit.Control<QCheckBox>(QStringLiteral("cbxVacation"))->isChecked();
    auto *user = edit.Control<QComboBox>(QStringLiteral("cbUserTemp"));
    user->setEnabled(on);
    // The user field is silver while the transfer is off.
    qdform::SetSilver(user, !on);
    if (!on)
        user->setCurrentText(QString());
}

void buildUsers(TfmTableEdit &edit)
{
    auto *access = edit.Control<QComboBox>(QStringLiteral("cbAccesso"));
    // activated fires only on the user's choice, not on programmatic changes such as loading a
    // row.
    QObject::connect(access, &QComboBox::activated, &edit, [&edit] { applyAccess(edit, true); });
    auto *consultOnly = edit.Control<QCheckBox>(QStringLiteral("cbxSolocons"));
    auto *noDelete = edit.Control<QCheckBox>(QStringLiteral("cbxBloccoCanc"));
    // Checking "Solo invio e consultazione" also checks "Blocco eliminazione", except while a row
    // loads, so a stored combination is shown as stored. Unchecking it leaves the other box alone.
    QObject::connect(consultOnly, &QCheckBox::toggled, &edit, [&edit, noDelete](bool on) {
        if (on && !edit.IsLoading())
            noDelete->setChecked(true);
    });
    QObject::connect(edit.Control<QCheckBox>(QStringLiteral("cbxVacation")), &QCheckBox::toggled, &edit,
                     [&edit] {
                         // Changes made while loading are ignored here; showUsers applies the
                         // transfer state once the row is in.
                         if (!edit.IsLoading())
                             applyVacation(edit);
                     });
}

void showUsers(TfmTableEdit &edit)
{
    applyAccess(edit, false);
    applyVacation(edit);
}

bool validateUsers(TfmTableEdit &edit)
{
    // Passes when the transfer is off or a user is given (spaces alone count as none).
    if (!edit.Control<QCheckBox>(QStringLiteral("cbxVacation"))->isChecked()
        || !edit.Value(QStringLiteral("cbUserTemp")).trimmed().isEmpty())
        return true;
    // Shows the table's required-fields message, which also names the transfer case, and moves
    // focus to the user code field.
    edit.Dm().Ui().ShowMessage(&edit, edit.Table().requiredMessage);
    edit.Control(QStringLiteral("dbeUtente"))->setFocus();
    return false;
}

} // namespace

const QList<ChoiceItem> &AccessChoices()
{
    // The list's order is the order the edit window offers the choices.
    static const QList<ChoiceItem> choices{
        {QStringLiteral("AMMINISTRATORE"), QStringLiteral("A")},
        {QStringLiteral("SUPERVISORE"), QStringLiteral("S")},
        {QStringLiteral("CAPO REPARTO"), QStringLiteral("R")},
        {QStringLiteral("UTENTE"), QStringLiteral("U")},
    };
    return choices;
}

TableDescriptor UsersTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdusers");
    t.listName = QStringLiteral("TfmListUsers");
    t.listCaption = QStringLiteral("Elenco Utenti");
    t.columns = {
        {QStringLiteral("qduser"), QStringLiteral("Utente")},
        {QStringLiteral("qdname"), QStringLiteral("Nome completo")},
        {QStringLiteral("qdgroup"), QStringLiteral("Gruppo/Reparto")},
        {QStringLiteral("qdtype"), QStringLiteral("Accesso"), CellLook::Centred},
        {QStringLiteral("qdtydial"), QStringLiteral("Dial out")},
        {QStringLiteral("qdemail"), QStringLiteral("E-mail")},
        {QStringLiteral("qdrule"), QStringLiteral("Regola associata")},
        {QStringLiteral("qdconf"), QStringLiteral("Stringa di configurazione")},
        {QStringLiteral("qdvacation"), QStringLiteral("Trasferimento temporaneo")},
    };
    t.order = {{QStringLiteral("qduser")}};
    // The owner of a fax in the rules' user lists is not a user to keep.
    t.condition = QStringLiteral("qduser <> ?");
    // Bound to the single ? placeholder of the condition.
    t.conditionValues = {QString::fromLatin1(qddb::ProprietorUser)};
    t.minimumSize = QSize(400, 250);
    t.refreshMessage = QStringLiteral("Errore in query elenco utenti");
    t.deleteMessage = QStringLiteral("Errore in cancellazione utenti");

    // Built after the table, order and condition are set; only its column list is then replaced
    // for the printed report.
    qddb::TableRowsQuery printed = t.rowsQuery();
    printed.columns = QStringList{QStringLiteral("qduser"), QStringLiteral("qdtype"), QStringLiteral("qdgroup"),
                                  QStringLiteral("qdemail"), QStringLiteral("qdconf"), QStringLiteral("qdname")};
    t.print = PrintAction(printed, &qdreport::TrpUsers::Document, t.refreshMessage);

    t.editName = QStringLiteral("TfmUsers");
    t.editCaption = QStringLiteral("Tabella Utente");
    // A Choice field that stores the codes of AccessChoices in qdtype.
    EditField access{QStringLiteral("cbAccesso"), QStringLiteral("Accesso:"), QStringLiteral("qdtype"), FieldKind::Choice};
    access.choices = AccessChoices();
    EditField vacation{QStringLiteral("cbxVacation"), QStringLiteral("Trasferimento temporaneo"),
                       QStringLiteral("qdvacatok"), FieldKind::Check};
    // The order of this list is the order of the edit fields; cbxVacation comes before cbUserTemp,
    // which it enables.
    t.fields = {
        Field("dbeUtente", "Utente:", "qduser"),
        Field("dbePassword", "Password:", "qdpass", FieldKind::Password),
        Field("dbeNome", "Nome completo:", "qdname"),
        Field("dbeEmail", "E-mail:", "qdemail"),
        access,
        LookupField("cbReparto", "Gruppo/Reparto:", "qdgroup", lookup::Groups),
        LookupField("cbRule", "Regola associata:", "qdrule", lookup::Rules),
        dialType("cbRule"),
        Field("dbeConf", "Stringa di configurazione:", "qdconf"),
        EditField{QStringLiteral("cbxBloccoCanc"), QStringLiteral("Blocco eliminazione"), QStringLiteral("qddeldeny"),
                  FieldKind::Check},
        EditField{QStringLiteral("cbxSolocons"), QStringLiteral("Solo invio e consultazione "),
                  QStringLiteral("qdmoddeny"), FieldKind::Check},
        vacation,
        LookupField("cbUserTemp", "Utente in trasferimento:", "qdvacation", lookup::Users),
    };
    // Password and e-mail are required along with the user code, access type and group.
    t.required = {QStringLiteral("dbeUtente"), QStringLiteral("dbePassword"), QStringLiteral("dbeEmail"),
                  QStringLiteral("cbAccesso"), QStringLiteral("cbReparto")};
    t.requiredMessage = QStringLiteral("Mancano campi obbligatori o errore in vacation");
    t.requiredFocus = QStringLiteral("dbeUtente");
    t.updateMessage = QStringLiteral("Errore in Aggiornamento Utenti");
    // Each entry names a table and its column that can hold a user, a caption for the message, and
    // a column of that table; the first entry also adds a condition, so only rows with qdvacatok =
    // 'T' count.
    t.usedBy = {
        {QStringLiteral("qdusers"), QStringLiteral("qdvacation"), QStringLiteral("utenti in trasferimento temporaneo"),
         QStringLiteral("qduser"), QStringLiteral("qdvacatok = 'T'")},
        {QStringLiteral("qdpattern"), QStringLiteral("qduser"), QStringLiteral("pattern"), QStringLiteral("qdpattern")},
        {QStringLiteral("qdremote"), QStringLiteral("qduser"), QStringLiteral("server remoti"),
         QStringLiteral("qdremote")},
    };
    // Only the users table installs hooks; the departments table uses the window's default
    // behaviour.
    t.hooks.built = buildUsers;
    t.hooks.shown = showUsers;
    t.hooks.validate = validateUsers;
    return t;
}

TableDescriptor DepartmentsTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdgroups");
    t.listName = QStringLiteral("TfmListDepart");
    t.listCaption = QStringLiteral("Elenco Gruppi / Reparti");
    t.columns = {
        {QStringLiteral("qdgroup"), QStringLiteral("Reparto")},
        {QStringLiteral("qddesc"), QStringLiteral("Descrizione")},
        {QStringLiteral("qdtydial"), QStringLiteral("Dial out")},
        {QStringLiteral("qdrule"), QStringLiteral("Regola associata")},
    };
    t.order = {{QStringLiteral("qdgroup")}};
    t.minimumSize = QSize(540, 260);
    t.refreshMessage = QStringLiteral("Errore in query elenco reparti");
    t.deleteMessage = QStringLiteral("Errore in cancellazione reparti");
    qddb::TableRowsQuery printed = t.rowsQuery();
    printed.columns = QStringList{QStringLiteral("qdgroup"), QStringLiteral("qddesc"), QStringLiteral("qdrule")};
    t.print = PrintAction(printed, &qdreport::TrpDepart::Document, t.refreshMessage);

    t.editName = QStringLiteral("TfmDepart");
    t.editCaption = QStringLiteral("Tabella Reparto");
    // Departments get the same rule and dial-out lookups as users, with the same checkOnLeave
    // control.
    t.fields = {
        Field("dbeReparto", "Reparto:", "qdgroup"),
        Field("dbeDescrizione", "Descrizione:", "qddesc"),
        LookupField("cbRule", "Regola associata:", "qdrule", lookup::Rules),
        dialType("cbRule"),
    };
    t.required = {QStringLiteral("dbeReparto")};
    t.requiredMessage = QStringLiteral("Campo Reparto obbligatorio");
    t.requiredFocus = QStringLiteral("dbeReparto");
    t.updateMessage = QStringLiteral("Errore in aggiornamento Reparti");
    // The users of a department refer to it through qdgroup; the condition leaves out the row
    // whose qduser is 'PROPR'.
    t.usedBy = {
        {QStringLiteral("qdusers"), QStringLiteral("qdgroup"), QStringLiteral("utenti"), QStringLiteral("qduser"),
         QStringLiteral("qduser <> 'PROPR'")},
    };
    return t;
}

} // namespace qdadmin
