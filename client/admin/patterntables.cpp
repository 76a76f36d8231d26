/*
 * Describes the pattern table twice, once for each kind, and builds the pattern list with one tab
 * per kind. Both descriptors read and write the same table and differ only in qdfirstcheck. The
 * list condition picks rows by that column, and the beforeWrite hook stamps it on every written
 * row, so a pattern saved from one tab shows only on that tab. The forwarding check box has no
 * column of its own: showPattern sets it from the stored server, and applyForwarding keeps the
 * server combo in step with it. Remote identification and forwarding are offered only when the
 * server has the module in Remote.
 */
#include "patterntables.h"

#include "adminfields.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookups.h"
#include "tfmtableedit.h"
#include "tfmtablelist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QLabel>

namespace qdadmin {

namespace {

const QString Remote = QStringLiteral("REM");

// Both cbRemotoId and cbRemoto fill from this loader, so without the module each of them gets an
// empty list.
qddb::LookupList remoteServers(TDmDB &dm)
{
    // The remote servers are offered only when the server has the module for them.
    return dm.HasModule(Remote) ? lookup::RemoteServers(dm) : qddb::LookupList{};
}

// The server a matching fax is forwarded to is chosen only while forwarding is on; off, it is
// emptied, so nothing chosen before is stored.
void applyForwarding(TfmTableEdit &edit)
{
    // Runs on each toggle and again after a row is shown, so the combo's state always follows the
    // box.
    const bool on = edit.Control<QCheckBox>(QStringLiteral("cbxRemoto"))->isChecked();
    auto *server = edit.Control<QComboBox>(QStringLiteral("cbRemoto"));
    server->setEnabled(on);
    qdform::SetSilver(server, !on);
    if (!on)
        server->setCurrentText(QString());
}

void buildPattern(TfmTableEdit &edit, bool pre)
{
    auto *kind = qdform::Named(new QLabel(pre ? QStringLiteral("Pre-Pattern") : QStringLiteral("Post-Pattern"), &edit),
                               "lbTipo");
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    // Above the fields: which kind of pattern the window edits.
    if (auto *box = qobject_cast<QBoxLayout *>(edit.layout()))
        box->insertWidget(0, kind);
    QObject::connect(edit.Control<QCheckBox>(QStringLiteral("cbxRemoto")), &QCheckBox::toggled, &edit, [&edit] {
        // A toggle fired while a row loads is skipped. showPattern calls applyForwarding itself
        // once it has set the box.
        if (!edit.IsLoading())
            applyForwarding(edit);
    });
}

void showPattern(TfmTableEdit &edit)
{
    // Forwarding counts as on whenever a server is stored. With an empty qdremote the box stays
    // unchecked, and applyForwarding then disables the combo and empties it. With any name stored,
    // the box is checked and the combo stays enabled with that name.
    const QString forwardTo = edit.Stored(QStringLiteral("qdremote")).toString();
    edit.Control<QCheckBox>(QStringLiteral("cbxRemoto"))->setChecked(!forwardTo.isEmpty());
    applyForwarding(edit);
}

// The kind is the tab's: written after the name (or first, when the name is not written).
bool writeKind(TfmTableEdit &edit, QList<qddb::ColumnValue> &values, bool pre)
{
    // Example: when the values start with qdpattern, at is 1 and the order becomes qdpattern,
    // qdfirstcheck and the rest. When the list is empty or starts with another column,
    // qdfirstcheck goes first.
    const int at = !values.isEmpty() && values.first().column == QLatin1String("qdpattern") ? 1 : 0;
    values.insert(at, qddb::ColumnValue{QStringLiteral("qdfirstcheck"), pre ? QStringLiteral("S") : QStringLiteral("N")});
    Q_UNUSED(edit);
    // Never refuses the write; it only adds the kind.
    return true;
}

} // namespace

TableDescriptor PatternTable(bool pre)
{
    TableDescriptor t;
    t.table = QStringLiteral("qdpattern");
    t.listName = QStringLiteral("TfmListPattern");
    t.listCaption = pre ? QStringLiteral("PRE-Pattern") : QStringLiteral("POST-Pattern");
    // Each kind has its own grid name, so the two tabs of one list do not share a control name.
    t.gridName = pre ? QStringLiteral("DBGridBefore") : QStringLiteral("DBGridAfter");
    t.columns = {
        {QStringLiteral("qdpattern"), QStringLiteral("Pattern")},
        {QStringLiteral("qdactive"), QStringLiteral("Attivo"), CellLook::Mark, QStringLiteral("S")},
        {QStringLiteral("qdpri"), QStringLiteral("Priorità")},
        {QStringLiteral("qdregext"), QStringLiteral("Stringa di identificazione")},
        {QStringLiteral("qdregmdm"), QStringLiteral("Identificazione Modem")},
        {QStringLiteral("qduser"), QStringLiteral("Utente")},
        {QStringLiteral("qdrule"), QStringLiteral("Regola associata")},
    };
    // Higher priorities first, as the server tries them: "10" before "9" although the column is text.
    t.order = {{QStringLiteral("qdpri"), true, true}};
    // Picks the tab's rows by kind: S for PRE and N for POST, the same values writeKind stores.
    t.condition = QStringLiteral("qdfirstcheck = ?");
    t.conditionValues = {pre ? QStringLiteral("S") : QStringLiteral("N")};
    t.minimumSize = QSize(350, 200);
    t.refreshMessage = QStringLiteral("Errore in query elenco pattern");
    t.deleteMessage = QStringLiteral("Errore in cancellazione pattern");

    t.editName = QStringLiteral("TfmPattern");
    t.editCaption = QStringLiteral("Tabella Pattern");
    // Offered only with the module; without it the control and its label are disabled.
    EditField remoteId = LookupField("cbRemotoId", "Identificazione remoto:", "qdregrem", remoteServers, "cbRegola");
    remoteId.module = Remote;
    EditField active{QStringLiteral("cbxAttivo"), QStringLiteral("Attivo"), QStringLiteral("qdactive"), FieldKind::Check};
    active.checkedValue = QStringLiteral("S");
    active.uncheckedValue = QStringLiteral("N");
    // The box is not written: showPattern sets it from qdremote, and when it is off the stored
    // qdremote is the empty text that applyForwarding left in the combo.
    EditField forward{QStringLiteral("cbxRemoto"), QStringLiteral("Invio server remoto"), QString(), FieldKind::Check};
    forward.module = Remote;
    t.fields = {
        Field("dbePattern", "Pattern:", "qdpattern"),
        Field("dbeStId", "Identificazione stringa:", "qdregext"),
        Field("dbeStMod", "Identificazione modem:", "qdregmdm"),
        remoteId,
        LookupField("cbUtente", "Utente:", "qduser", lookup::Users),
        Field("dbePri", "Priorità:", "qdpri"),
        LookupField("cbRegola", "Regola associata:", "qdrule", lookup::Rules),
        active,
        forward,
        LookupField("cbRemoto", "Server remoto:", "qdremote", remoteServers, "cbRegola"),
    };
    t.modifyFocus = QStringLiteral("dbePri");
    // These three must be filled before anything is written; every combo may stay empty.
    t.required = {QStringLiteral("dbePattern"), QStringLiteral("dbeStId"), QStringLiteral("dbePri")};
    t.requiredMessage = QStringLiteral("Campi Pattern, Stringa id. e Priorità obbligatori");
    t.requiredFocus = QStringLiteral("dbePattern");
    t.updateMessage = QStringLiteral("Errore in Aggiornamento Pattern");
    // The hooks capture pre by value, so each descriptor keeps its own kind after PatternTable
    // returns.
    t.hooks.built = [pre](TfmTableEdit &edit) { buildPattern(edit, pre); };
    t.hooks.shown = showPattern;
    t.hooks.beforeWrite = [pre](TfmTableEdit &edit, QList<qddb::ColumnValue> &values) {
        return writeKind(edit, values, pre);
    };
    return t;
}

std::unique_ptr<TfmTableList> MakePatternList(TDmDB &dm, QWidget *parent)
{
    // Both tabs share this window's caption and size. Each tab's descriptor brings its own grid,
    // condition and edit rules.
    auto list = std::make_unique<TfmTableList>(dm, QStringLiteral("Elenco Pattern"), QSize(350, 200), parent);
    list->setObjectName(QStringLiteral("TfmListPattern"));
    list->AddTab(QStringLiteral("tsBefore"), QStringLiteral("PRE-Pattern"), PatternTable(true),
                 QStringLiteral("Before"));
    list->AddTab(QStringLiteral("tsAfter"), QStringLiteral("POST-Pattern"), PatternTable(false),
                 QStringLiteral("After"));
    return list;
}

void RunPatternList(TDmDB &dm, QWidget *parent)
{
    std::unique_ptr<TfmTableList> list = MakePatternList(dm, parent);
    // The list is destroyed when Exec returns and this function ends.
    dm.Ui().Exec(*list);
}

} // namespace qdadmin
