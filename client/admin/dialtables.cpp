/*
 * Describes the phone-line, dial-out type and dial-out property tables for the generic list and
 * edit windows, and a list window with one tab for each property kind. The property window's hooks
 * work in order: built rearranges the form once, shown fills the pattern, transport, value and
 * remote controls from the stored row through SplitDialout, and beforeWrite joins them with
 * JoinDialout and adds three columns to the values written. applyRemote keeps the visible control,
 * value or remote server, in step with the check box.
 */
#include "dialtables.h"

#include "adminfields.h"
#include "dmdb.h"
#include "lookups.h"
#include "tableregistry.h"
#include "tfmtableedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace qdadmin {

namespace {

EditField lineCheck(const char *name, const char *caption, const char *column)
{
    // The line's IN and OUT columns hold "S" when checked and "N" when not.
    EditField field{QLatin1String(name), QLatin1String(caption), QLatin1String(column), FieldKind::Check};
    field.checkedValue = QStringLiteral("S");
    field.uncheckedValue = QStringLiteral("N");
    return field;
}

// ---- the dial-out property window's own rules

const QString Pattern = QStringLiteral("ePattern");
const QString Transport = QStringLiteral("eTransport");
const QString FinalValue = QStringLiteral("eValore");
const QString RemoteCheck = QStringLiteral("cbxRemoto");
const QString RemoteServer = QStringLiteral("cbRemoto");

// Through a remote server the property names the server in place of the value to dial.
void applyRemote(TfmTableEdit &edit)
{
    // The value's caption serves both controls: its text and buddy follow the check box, so its
    // shortcut focuses whichever control is visible.
    const bool remote = edit.Control<QCheckBox>(RemoteCheck)->isChecked();
    QWidget *value = edit.Control(FinalValue);
    QWidget *server = edit.Control(RemoteServer);
    QLabel *label = edit.CaptionOf(FinalValue);
    label->setText(remote ? QStringLiteral("Server remoto:") : QStringLiteral("Valore finale:"));
    label->setBuddy(remote ? server : value);
    value->setVisible(!remote);
    server->setVisible(remote);
}

void buildDialout(TfmTableEdit &edit, DialoutKind kind)
{
    // The value and the remote server share one place and one label.
    QGridLayout *form = edit.Form();
    QWidget *value = edit.Control(FinalValue);
    QWidget *server = edit.Control(RemoteServer);
    int row = 0, column = 0, rows = 0, columns = 0;
    // Finds the grid cell of the value so the remote server can be put in the same cell;
    // applyRemote then hides one of the two.
    form->getItemPosition(form->indexOf(value), &row, &column, &rows, &columns);
    form->removeWidget(server);
    form->addWidget(server, row, column);
    QLabel *serverCaption = edit.CaptionOf(RemoteServer);
    // The server's own caption leaves the grid, since the value's caption now names it too.
    form->removeWidget(serverCaption);
    serverCaption->hide();
    edit.CaptionOf(FinalValue)->setObjectName(QStringLiteral("Label3"));

    // Fax values have no transport part, so its control and caption are hidden.
    if (kind == DialoutKind::Fax) {
        edit.Control(Transport)->hide();
        edit.CaptionOf(Transport)->hide();
    }
    // The edit window is the context object, so the connection ends with it and the captured
    // reference is used only while the window exists.
    QObject::connect(edit.Control<QCheckBox>(RemoteCheck), &QCheckBox::toggled, &edit,
                     [&edit] { applyRemote(edit); });
}

void showDialout(TfmTableEdit &edit, DialoutKind kind)
{
    DialoutShown shown;
    // A new row starts from an empty DialoutShown: not remote, with the value shown.
    if (!edit.IsInsert()) {
        shown = SplitDialout(kind, DialoutStored{edit.Stored(QStringLiteral("qdpattern")).toString(),
                                                 edit.Stored(QStringLiteral("qdvalue")).toString(),
                                                 edit.Stored(QStringLiteral("qdflagrem")).toString()});
    }
    edit.SetValue(Pattern, shown.pattern);
    edit.SetValue(Transport, shown.transport);
    edit.SetValue(FinalValue, shown.value);
    edit.SetValue(RemoteServer, shown.remoteServer);
    edit.Control<QCheckBox>(RemoteCheck)->setChecked(shown.remote);
    // Called directly because setChecked emits toggled only when the state changes, and a row
    // loaded as not remote would otherwise keep a stale layout.
    applyRemote(edit);
}

// Always returns true, so the write is never stopped here.
bool writeDialout(TfmTableEdit &edit, DialoutKind kind, QList<qddb::ColumnValue> &values)
{
    DialoutShown shown;
    shown.pattern = edit.Value(Pattern);
    shown.transport = edit.Value(Transport);
    shown.value = edit.Value(FinalValue);
    shown.remote = edit.Control<QCheckBox>(RemoteCheck)->isChecked();
    shown.remoteServer = edit.Value(RemoteServer);
    const DialoutStored stored = JoinDialout(kind, shown);
    // These controls have no column of their own, so their joined values are added here.
    values << qddb::ColumnValue{QStringLiteral("qdpattern"), stored.pattern}
           << qddb::ColumnValue{QStringLiteral("qdvalue"), stored.value}
           << qddb::ColumnValue{QStringLiteral("qdflagrem"), stored.flag};
    // In the order a new row is written.
    const QStringList order = qddb::findTable(edit.Table().table)->columns;
    // Sorts by position in the table's column list. A column missing from the list gets -1 and
    // goes first, and the stable sort keeps equal entries in their order; for example qdvalue,
    // qdname becomes qdname, qdvalue when qdname is listed earlier.
    std::stable_sort(values.begin(), values.end(), [&order](const auto &a, const auto &b) {
        return order.indexOf(a.column) < order.indexOf(b.column);
    });
    return true;
}

} // namespace

// The phone-line table, with two S/N flags for incoming and outgoing use.
TableDescriptor LinesTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdlines");
    t.listName = QStringLiteral("TfmListLines");
    t.listCaption = QStringLiteral("Elenco Linee");
    t.columns = {
        {QStringLiteral("qdname"), QStringLiteral("Nome linea")},
        {QStringLiteral("qddescr"), QStringLiteral("Descrizione")},
        {QStringLiteral("qdline"), QStringLiteral("Linea")},
        {QStringLiteral("qdin"), QStringLiteral("IN"), CellLook::Mark, QStringLiteral("S")},
        {QStringLiteral("qdout"), QStringLiteral("OUT"), CellLook::Mark, QStringLiteral("S")},
    };
    t.order = {{QStringLiteral("qdname")}};
    t.minimumSize = QSize(350, 200);
    t.refreshMessage = QStringLiteral("Errore in query elenco linee");
    t.deleteMessage = QStringLiteral("Errore in cancellazione linee");

    t.editName = QStringLiteral("TfmLines");
    t.editCaption = QStringLiteral("Tabella Linee");
    t.fields = {
        Field("dbeNome", "Nome:", "qdname"),
        Field("dbeDescrizione", "Descrizione:", "qddescr"),
        Field("dbeLine", "Linea:", "qdline"),
        lineCheck("cbxIN", "IN", "qdin"),
        lineCheck("cbxOUT", "OUT", "qdout"),
    };
    // When an existing line is modified, the focus starts on the description.
    t.modifyFocus = QStringLiteral("dbeDescrizione");
    // Both name and line must be filled; an empty one shows requiredMessage and moves the focus to
    // dbeNome.
    t.required = {QStringLiteral("dbeNome"), QStringLiteral("dbeLine")};
    t.requiredMessage = QStringLiteral("Campi Nome e Linea obbligatori");
    t.requiredFocus = QStringLiteral("dbeNome");
    t.updateMessage = QStringLiteral("Errore in aggiornamento Linee");
    return t;
}

// The dial-out type table, which users, departments and dial-out properties point to.
TableDescriptor DialTypesTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdtydial");
    t.listName = QStringLiteral("TfmListTyDial");
    t.listCaption = QStringLiteral("Elenco Tipi dial-out");
    t.columns = {
        {QStringLiteral("qdtydial"), QStringLiteral("Tipo dial-out")},
        {QStringLiteral("qddescr"), QStringLiteral("Descrizione")},
    };
    t.order = {{QStringLiteral("qdtydial")}};
    t.minimumSize = QSize(350, 200);
    t.refreshMessage = QStringLiteral("Errore in query elenco tipi dial-out");
    t.deleteMessage = QStringLiteral("Errore in cancellazione tipi dial-out");
    // Each entry names a table whose qdtydial column holds a type, with words for those rows.
    t.usedBy = {
        {QStringLiteral("qdusers"), QStringLiteral("qdtydial"), QStringLiteral("utenti"), QStringLiteral("qduser")},
        {QStringLiteral("qdgroups"), QStringLiteral("qdtydial"), QStringLiteral("reparti"), QStringLiteral("qdgroup")},
        {QStringLiteral("qddialout"), QStringLiteral("qdtydial"), QStringLiteral("proprietà di composizione"),
         QStringLiteral("qdname")},
    };

    t.editName = QStringLiteral("TfmTyDial");
    t.editCaption = QStringLiteral("Tabella Tipi dial-out");
    t.fields = {
        Field("dbeType", "Tipo dial-out:", "qdtydial"),
        Field("dbeDescrizione", "Descrizione:", "qddescr"),
    };
    t.modifyFocus = QStringLiteral("dbeDescrizione");
    t.required = {QStringLiteral("dbeType")};
    t.requiredMessage = QStringLiteral("Campo Tipo obbligatorio");
    t.requiredFocus = QStringLiteral("dbeType");
    t.updateMessage = QStringLiteral("Errore in aggiornamento Tipi dial-out");
    return t;
}

// One description serves both kinds; only the grid name, the row filter and the hooks' kind
// differ.
TableDescriptor DialoutTable(DialoutKind kind)
{
    const bool sms = kind == DialoutKind::Sms;
    TableDescriptor t;
    t.table = QStringLiteral("qddialout");
    t.listName = QStringLiteral("TfmListDialout");
    t.listCaption = QStringLiteral("Elenco Proprietà di composizione");
    // Each tab gets its own grid name, so the two lists can live side by side in TfmListDialout.
    t.gridName = sms ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid1");
    t.columns = {
        {QStringLiteral("qdname"), QStringLiteral("Proprietà")},
        {QStringLiteral("qddescr"), QStringLiteral("Descrizione")},
        {QStringLiteral("qdtydial"), QStringLiteral("Tipo")},
        {QStringLiteral("qdpri"), QStringLiteral("Priorità")},
        {QStringLiteral("qdpattern"), QStringLiteral("Pattern")},
        {QStringLiteral("qdvalue"), QStringLiteral("Valore finale/Server remoto")},
    };
    // Within a type the highest priority first, by its number.
    t.order = {{QStringLiteral("qdtydial")}, {QStringLiteral("qdpri"), true, true}};
    // SMS properties are the ones whose pattern holds the mark anywhere, in capitals: replace()
    // tells it the same way on every database, where "like" ignores the case on some.
    t.condition = sms ? QStringLiteral("replace(qdpattern, ?, '') <> qdpattern")
                      : QStringLiteral("replace(qdpattern, ?, '') = qdpattern");
    // Binds the ? in either condition to "SMS:", so the fax filter keeps the rows where removing
    // it changes nothing.
    t.conditionValues = {QLatin1String(SmsPatternMark)};
    t.minimumSize = QSize(600, 300);
    t.refreshMessage = QStringLiteral("Errore in query proprietà composizione");
    t.deleteMessage = QStringLiteral("Errore in cancellazione proprietà di composizione");

    t.editName = QStringLiteral("TfmDialout");
    t.editCaption = QStringLiteral("Tabella proprietà di composizione");
    // Has no column: its state reaches the row only through writeDialout as qdflagrem.
    EditField remote{RemoteCheck, QStringLiteral("Server remoto"), QString(), FieldKind::Check};
    remote.module = QStringLiteral("REM");
    // Has no column either; its value is written as qdvalue when the property is remote.
    EditField server{RemoteServer, QStringLiteral("Server remoto:"), QString(), FieldKind::Lookup};
    server.lookup = lookup::RemoteServers;
    EditField type{QStringLiteral("cbTyDial"), QStringLiteral("Tipo:"), QStringLiteral("qdtydial"), FieldKind::Lookup};
    type.lookup = lookup::DialTypes;
    type.module = QStringLiteral("DIA");
    t.fields = {
        Field("dbeNome", "Proprietà:", "qdname"),
        Field("dbeDescr", "Descrizione:", "qddescr"),
        Field("dbePri", "Priorità:", "qdpri"),
        Field("ePattern", "Pattern:"),
        Field("eTransport", "Transport:"),
        remote,
        Field("eValore", "Valore finale:"),
        server,
        type,
    };
    t.modifyFocus = QStringLiteral("dbeDescr");
    // The name and the unbound pattern control must both be filled.
    t.required = {QStringLiteral("dbeNome"), Pattern};
    t.requiredMessage = QStringLiteral("Campi Proprietà e Pattern obbligatori");
    t.insertMessage = QStringLiteral("Attenzione: proprietà già inserita");
    t.updateMessage = QStringLiteral("Attenzione: errore in aggiornamento proprietà");
    // The hooks capture kind by value, so each window splits and joins for its own kind.
    t.hooks.built = [kind](TfmTableEdit &edit) { buildDialout(edit, kind); };
    t.hooks.shown = [kind](TfmTableEdit &edit) { showDialout(edit, kind); };
    t.hooks.beforeWrite = [kind](TfmTableEdit &edit, QList<qddb::ColumnValue> &values) {
        return writeDialout(edit, kind, values);
    };
    return t;
}

// The dial-out property list window, with one tab for each property kind.
TfmListDialout::TfmListDialout(TDmDB &dm, QWidget *parent)
    : TfmTableList(dm, QStringLiteral("Elenco Proprietà di composizione"), QSize(600, 300), parent)
{
    setObjectName(QStringLiteral("TfmListDialout"));
    // The fax tab is always there.
    AddTab(QStringLiteral("tsFax"), QStringLiteral("FAX"), DialoutTable(DialoutKind::Fax), QStringLiteral("Fax"));
    // Without the SMS module there are no SMS properties to keep: the tab is not there at all.
    if (dm.HasModule(QStringLiteral("SMS")))
        AddTab(QStringLiteral("tsSms"), QStringLiteral("SMS"), DialoutTable(DialoutKind::Sms), QStringLiteral("Sms"));
}

} // namespace qdadmin
