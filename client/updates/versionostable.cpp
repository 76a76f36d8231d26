/*
 * Describes the qdwksos table to the shared table-maintenance code. It covers a list grid with the
 * system and family columns and an edit window with one field for each. Both fields are required,
 * and it holds the messages shown when a query, delete or update fails.
 */
#include "versionostable.h"

#include "adminfields.h"

namespace qdupdates {

qdadmin::TableDescriptor VersionOsTable()
{
    using qdadmin::Field;
    qdadmin::TableDescriptor t;
    t.table = QStringLiteral("qdwksos");
    t.listName = QStringLiteral("tsOS");
    t.listCaption = QStringLiteral("Sistemi operativi");
    t.gridName = QStringLiteral("DBGridOS");
    t.columns = {
        {QStringLiteral("qdos"), QStringLiteral("Sistema Operativo")},
        {QStringLiteral("qdfamily"), QStringLiteral("Famiglia")},
    };
    t.refreshMessage = QStringLiteral("Errore in query OS");
    t.deleteMessage = QStringLiteral("Errore in cancellazione OS");

    t.editName = QStringLiteral("TfmVersionOs");
    t.editCaption = QStringLiteral("Tabella Sistema Operativo");
    t.fields = {
        Field("dbeSO", "Sistema Operativo:", "qdos"),
        Field("dbeFamiglia", "Famiglia:", "qdfamily"),
    };
    // A row needs both names, because a family is only looked up through a system's row.
    t.required = {QStringLiteral("dbeSO"), QStringLiteral("dbeFamiglia")};
    t.requiredMessage = QStringLiteral("Campi S.O. e Famiglia obbligatori");
    // When a required field is empty, focus goes to the system field.
    t.requiredFocus = QStringLiteral("dbeSO");
    t.updateMessage = QStringLiteral("Errore in Aggiornamento S.O.");
    return t;
}

} // namespace qdupdates
