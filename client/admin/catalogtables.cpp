/*
 * Describes the catalogue and archiving-type tables for the generic list and edit windows: their
 * columns, order, messages, the tables that refer to them and their edit fields. Each table's
 * beforeWrite hook runs before a row is written, and a false result stops the save. Both hooks end
 * in confirmDeletion, which asks the administrator and, on Yes, sends a notice through dm.Conn
 * before the write goes on.
 */
#include "catalogtables.h"

#include "adminfields.h"
#include "dmdb.h"
#include "keyedtable.h"
#include "lookups.h"
#include "tfmtableedit.h"

#include <QDebug>

namespace qdadmin {

namespace {

// Caption of the yes/no question that confirmDeletion shows.
const QString ConfirmCaption = QStringLiteral("CONFERMA");
// The level of the notice the server's event log gets for a confirmed deletion period.
constexpr int NoticeLevel = 2;

// The question asked before faxes of `subject` ("questo catalogo") are deleted after `days`.
QString DeletionQuestion(const QString &subject, int days)
{
    // The plural follows the count: 1 gives "dopo 1 giorno" and 30 gives "dopo 30 giorni".
    return QStringLiteral("ATTENZIONE!! I fax associati a %1 verranno automaticamente eliminati dopo %2%3. "
                          "Confermare il dato ?")
        .arg(subject)
        .arg(days)
        .arg(days == 1 ? QStringLiteral(" giorno") : QStringLiteral(" giorni"));
}

// Asks before a deletion period is stored; on Yes the server's event log hears of it. A notice
// the server refuses does not stop the save (it is only reported on stderr).
bool confirmDeletion(TfmTableEdit &edit, const QString &subject, const QString &source, const QString &name,
                     int days)
{
    TDmDB &dm = edit.Dm();
    // No makes the hook return false, so nothing is written and nothing is reported.
    if (!dm.Ui().AskYesNo(&edit, ConfirmCaption, DeletionQuestion(subject, days)))
        return false;
    // For name "FAX1" and 30 days the notice reads "type:FAX1 ggSTO:30".
    const QString notice = QStringLiteral("type:") + name + QStringLiteral(" ggSTO:") + QString::number(days);
    // A refused notice is logged with the server's reply lines, and true is still returned, so the
    // save goes on.
    if (!dm.Conn.ReportClientError(NoticeLevel, source, notice))
        qWarning().noquote() << "qderrorcli" << source << notice << "-" << dm.Conn.ReplyLines().join(QLatin1Char(' '));
    return true;
}

// A catalogue given another archiving type that deletes its faxes asks first.
bool beforeWriteDocType(TfmTableEdit &edit, QList<qddb::ColumnValue> &)
{
    const QString chosen = edit.Value(QStringLiteral("cbTipoSTO"));
    // When no type is chosen, or the chosen one equals the stored one, there is no new period to
    // confirm.
    if (chosen.isEmpty() || chosen == edit.Stored(QStringLiteral("qdtytime")).toString())
        return true;
    // Reads the chosen type's row by its key to learn its deletion period.
    qddb::KeyedTable types(edit.Dm().ODBCqdmx, QStringLiteral("qdtytime"));
    const std::optional<QSqlRecord> type = types.locate({chosen});
    // When the type is not found the save goes on without asking; a read error is only logged.
    if (!type) {
        if (!types.error().isEmpty())
            qWarning().noquote() << edit.Table().editCaption << "-" << types.error();
        return true;
    }
    const int deleteAfter = type->value(QStringLiteral("qddaytodel")).toInt();
    // A period of 0 asks nothing.
    if (deleteAfter == 0)
        return true;
    // The notice takes source "tydocu" and the catalogue's name from dbeType.
    return confirmDeletion(edit, QStringLiteral("questo catalogo"), QStringLiteral("tydocu"),
                           edit.Value(QStringLiteral("dbeType")), deleteAfter);
}

// A new deletion period (not 0, not the one stored) asks first.
bool beforeWriteTimeType(TfmTableEdit &edit, QList<qddb::ColumnValue> &)
{
    const int toDelete = edit.Value(QStringLiteral("eGGcanc")).toInt();
    // A new row has no stored period, so 0 takes its place. For example, stored 30 and typed 30
    // asks nothing, typed 60 asks, and typed 0 never asks.
    const int stored = edit.IsInsert() ? 0 : edit.Stored(QStringLiteral("qddaytodel")).toInt();
    if (toDelete == 0 || toDelete == stored)
        return true;
    // The notice takes source "tytime" and the type's name from dbeTipo.
    return confirmDeletion(edit, QStringLiteral("questa storicizzazione"), QStringLiteral("tytime"),
                           edit.Value(QStringLiteral("dbeTipo")), toDelete);
}

} // namespace

// The catalogue table: each catalogue names the archiving type its faxes follow.
TableDescriptor DocTypesTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdtydocu");
    t.listName = QStringLiteral("TfmListTyDocu");
    t.listCaption = QStringLiteral("Elenco Cataloghi");
    t.columns = {
        {QStringLiteral("qdtype"), QStringLiteral("Catalogo")},
        {QStringLiteral("qddesc"), QStringLiteral("Descrizione")},
        {QStringLiteral("qdtytime"), QStringLiteral("Storicizzazione")},
    };
    t.order = {{QStringLiteral("qdtype")}};
    t.minimumSize = QSize(350, 200);
    t.refreshMessage = QStringLiteral("Errore in query elenco tipi documento");
    t.deleteMessage = QStringLiteral("Errore in cancellazione tipi documento");
    // Each entry names a table and the column in it that holds a catalogue, with words for those
    // rows: faxes and archived faxes.
    t.usedBy = {
        {QStringLiteral("qdhistory"), QStringLiteral("qdtydocu"), QStringLiteral("fax"), QStringLiteral("qdsto")},
        {QStringLiteral("qdhistorysto"), QStringLiteral("qdtydocu"), QStringLiteral("fax in storico"),
         QStringLiteral("qdsto")},
    };

    t.editName = QStringLiteral("TfmTyDocu");
    t.editCaption = QStringLiteral("Tabella Catalogo");
    // Built directly rather than with LookupField, so checkOnLeave keeps its default.
    EditField type{QStringLiteral("cbTipoSTO"), QStringLiteral("Storicizzazione:"), QStringLiteral("qdtytime"),
                   FieldKind::Lookup};
    type.lookup = lookup::TimeTypes;
    t.fields = {
        Field("dbeType", "Catalogo:", "qdtype"),
        Field("dbeDescrizione", "Descrizione:", "qddesc"),
        type,
    };
    // The catalogue key must be filled; an empty one shows requiredMessage and moves the focus to
    // dbeType.
    t.required = {QStringLiteral("dbeType")};
    t.requiredMessage = QStringLiteral("Campo Catalogo obbligatorio");
    t.requiredFocus = QStringLiteral("dbeType");
    t.updateMessage = QStringLiteral("Errore in aggiornamento Tipi documento");
    // Asks before a catalogue moves to a type that deletes its faxes.
    t.hooks.beforeWrite = beforeWriteDocType;
    return t;
}

// The archiving-type table: days before archiving and days before deletion.
TableDescriptor TimeTypesTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdtytime");
    t.listName = QStringLiteral("TfmListTyTime");
    t.listCaption = QStringLiteral("Elenco Storicizzazioni");
    t.columns = {
        {QStringLiteral("qdtytime"), QStringLiteral("Storicizzazione")},
        {QStringLiteral("qddesc"), QStringLiteral("Descrizione")},
        {QStringLiteral("qddaytosto"), QStringLiteral("Giorni storicizz.")},
        {QStringLiteral("qddaytodel"), QStringLiteral("Giorni eliminazione")},
    };
    t.order = {{QStringLiteral("qdtytime")}};
    t.minimumSize = QSize(350, 200);
    t.refreshMessage = QStringLiteral("Errore in query tipi storicizzazione");
    t.deleteMessage = QStringLiteral("Errore in cancellazione tipi storicizzazione");
    // qdremote appears twice because two of its columns, qdtytimeinmdm and qdtytimeinrem, can each
    // hold an archiving type.
    t.usedBy = {
        {QStringLiteral("qdtydocu"), QStringLiteral("qdtytime"), QStringLiteral("cataloghi"), QStringLiteral("qdtype")},
        {QStringLiteral("qdremote"), QStringLiteral("qdtytimeinmdm"), QStringLiteral("server remoti (modem)"),
         QStringLiteral("qdremote")},
        {QStringLiteral("qdremote"), QStringLiteral("qdtytimeinrem"), QStringLiteral("server remoti (remoto)"),
         QStringLiteral("qdremote")},
    };

    t.editName = QStringLiteral("TfmTyTime");
    t.editCaption = QStringLiteral("Tabella Storicizzazione");
    t.fields = {
        Field("dbeTipo", "Storicizzazione:", "qdtytime"),
        Field("dbeDescrizione", "Descrizione:", "qddesc"),
        NumberField("eGGsto", "Giorni storicizzazione:", "qddaytosto", 1000),
        NumberField("eGGcanc", "Giorni eliminazione:", "qddaytodel", 1000),
    };
    t.required = {QStringLiteral("dbeTipo")};
    t.requiredMessage = QStringLiteral("Campo Tipo obbligatorio");
    t.requiredFocus = QStringLiteral("dbeTipo");
    t.updateMessage = QStringLiteral("Errore in aggiornamento Tipi storicizzazione");
    // Asks before a new non-zero deletion period is stored.
    t.hooks.beforeWrite = beforeWriteTimeType;
    return t;
}

} // namespace qdadmin
