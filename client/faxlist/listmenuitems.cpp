/*
 * Holds the single table of the fax list window's menu items and the check that decides whether an
 * item's rule allows it in a context. listMenuItems builds the table on its first call and returns
 * the same list after that. Each row ties a menu, an object name and a caption to a TfmListFax
 * member function and an ItemRule, which isAllowed checks against the window's rights, section and
 * server modules.
 */
#include "listmenuitems.h"

#include "faxlistcolumns.h"
#include "tfmlistfax.h"

namespace qdfaxlist {

// Each flag is a separate veto checked in turn; a rule with no flag and no module passes. A remove
// item is refused when either delete or modify is denied.
bool isAllowed(const ItemRule &rule, const ItemContext &context)
{
    if (rule.modify && context.modifyDenied)
        return false;
    if (rule.remove && (context.deleteDenied || context.modifyDenied))
        return false;
    if (rule.currentOnly && context.historic)
        return false;
    const QString module = QLatin1String(rule.module);
    // When a module is named but no hasModule function is set, the item is refused.
    return module.isEmpty() || (context.hasModule && context.hasModule(module));
}

const QList<ListMenuItem> &listMenuItems()
{
    using M = ListMenu;
    using W = TfmListFax;
    // The braces fill ItemRule's members in order (modify, remove, currentOnly, module), so
    // archiving needs the modify right and the STO module.
    const ItemRule modify{true};
    const ItemRule remove{false, true};
    const ItemRule current{false, false, true};
    const ItemRule modifyCurrent{true, false, true};
    const ItemRule archiving{true, false, false, "STO"};
    // Takes the item by value and returns the copy marked with a separator above it.
    const auto sep = [](ListMenuItem item) {
        item.separatorBefore = true;
        return item;
    };
    // A submenu row has no handler, so its availability rests on ready; opens names the menu whose
    // rows fill it.
    const auto submenu = [](M menu, const char *name, const char *caption, M opens, bool ready, ItemRule rule = {}) {
        ListMenuItem item{menu, name, caption, nullptr, rule};
        item.opens = opens;
        item.ready = ready;
        return item;
    };

    // Built once, on the first call, by a lambda run at once, with thread-safe initialisation as
    // for any local static. It captures the local rules by reference, which works because they are
    // read only during that call. Later calls build the locals again but leave the list as it is.
    static const QList<ListMenuItem> items = [&] {
        // The sixth member is separatorBefore. The item keeps its archiving rule while its caption
        // follows the section.
        ListMenuItem moveSection{M::Grid, "miPassaStorico", "Passa a storico", &W::swapSection, archiving, true};
        moveSection.currentCaption = "Porta in storico";
        moveSection.historicCaption = "Riporta in attuale";
        // A submenu's own row comes before the rows of the menu it opens, as mnOperazioni precedes
        // the Special items.
        return QList<ListMenuItem>{
            // "Funzioni amministratore"
            {M::Administrator, "miParametri", "Parametri di connessione", &W::openParameters},
            sep({M::Administrator, "miReparti", "Gruppi / Reparti", &W::openDepartments}),
            {M::Administrator, "miUtenti", "Utenti", &W::openUsers},
            sep({M::Administrator, "miRegole", "Regole", &W::openRules}),
            {M::Administrator, "miRegolaStandard", "Regola Standard", &W::openStandardRule},
            {M::Administrator, "miPattern", "Pattern", &W::openPatterns},
            {M::Administrator, "miTestFaxIn", "Test Fax in Ingresso", &W::openTestFaxIn},
            sep({M::Administrator, "miTipiDialOut", "Tipi Dial Out", &W::openDialTypes, {false, false, false, "DIA"}}),
            {M::Administrator, "miLinee", "Linee in uscita", &W::openLines},
            {M::Administrator, "miDialOut", "Proprietà di composizione (Dial Out)", &W::openDialout},
            {M::Administrator, "miTestDialOut", "Test Dial Out", &W::openTestDial},
            sep({M::Administrator, "miCopertine", "Copertine / Sfondi", &W::openCovers}),
            {M::Administrator, "miStoricizzazioni", "Storicizzazioni", &W::openTimeTypes, archiving},
            {M::Administrator, "miCataloghi", "Cataloghi", &W::openDocTypes, archiving},
            {M::Administrator, "miServerRemoti", "Configurazione Server remoti", &W::openRemoteServers, {false, false, false, "REM"}},
            sep({M::Administrator, "miAggClient", "Aggiornamenti Client", &W::openClientUpdates}),
            {M::Administrator, "miAggServer", "Aggiornamenti Server", &W::openServerUpdates},
            sep(submenu(M::Administrator, "mnOperazioni", "Operazioni speciali ", M::Special, true)),
            {M::Special, "miRecuperaFax", "Recupera fax bloccati in coda", &W::recoverQueue, current},
            {M::Special, "miRicalcolaMD5", "Ricalcola MD5", &W::recomputeChecksums, current},
            {M::Special, "miRistrutturaFax", "Ristruttura fax", &W::restructureFaxes, {true, false, true, "STO"}},
            {M::Special, "miAggiornaEsterni", "Aggiorna gli esterni", &W::recheckAll},
            submenu(M::Administrator, "mnConfigServer", "Configurazione server", M::ServerConfig, true),
            {M::ServerConfig, "miConfigServer", "Config server", &W::openServerConfig},
            {M::ServerConfig, "miRelease", "Release", &W::openRelease},
            {M::ServerConfig, "miModuli", "Moduli/Opzioni abilitati", &W::openModules},
            {M::Administrator, "miImportaFax", "Importa fax", &W::importFaxes, archiving},
            sep({M::Administrator, "miIniLocale", "Aggiornamento INI Locale", &W::openLocalIniFile}),
            {M::Administrator, "miIniServer", "Aggiornamento INI Server", &W::openServerIniFile},

            // "Funzioni utente"
            {M::User, "miImpostazioni", "Impostazioni Utente", &W::openUserSettings},
            sep({M::User, "miRubrica", "Rubrica", &W::openPhonebook, modify}),
            {M::User, "miListeDistrib", "Liste di Distribuzione", &W::openDistributionLists, modify},
            {M::User, "miRicercaId", "Ricerca Identificativo", &W::openIdentifierSearch, modify},
            {M::User, "miImport", "Import da Outlook/ODBC", &W::openImport, modify},
            sep({M::User, "miStatus", "Status e Code", &W::openStatus}),
            {M::User, "miAzzeraGruppo", "Azzera gruppo", &W::clearGroup},
            {M::User, "miInviaFax", "Invia Fax", &W::openSendFax},
            {M::User, "miInviaSMS", "Invia SMS", &W::openSendSms, {false, false, false, "SMS"}},
            {M::User, "miMessaggi", "Messaggi", &W::openMessages},
            sep({M::User, "miReport", "Report", &W::openReport, modify}),

            // "Aiuto"
            {M::Help, "miGuida", "Guida in linea", &W::openHelp},
            {M::Help, "miInfo", "Info su QDMX", &W::openInfo},

            // The grid's context menu
            submenu(M::Grid, "mnAggiungiColonna", AddColumnMenuCaption, M::AddColumn, true),
            submenu(M::Grid, "mnEliminaColonna", RemoveColumnMenuCaption, M::RemoveColumn, true),
            sep({M::Grid, "miReinvia", "Reinvia", &W::resendChosen, current}),
            {M::Grid, "miNuoviDest", "Invia a nuovi destinatari", &W::sendToNewRecipients},
            submenu(M::Grid, "mnServerRemoto", "Invia a Server Remoto", M::RemoteServer, true,
                    {false, false, false, "REM"}),
            sep({M::Grid, "miCestina", "Cestina", &W::trashChosen, remove}),
            sep({M::Grid, "miVisto", "Setta a \"visto\"", &W::markSeen, modifyCurrent}),
            {M::Grid, "miNonVisto", "Setta a \"non visto\"", &W::markUnseen, modifyCurrent},
            sep({M::Grid, "miKill", "Kill", &W::killChosen, current}),
            sep({M::Grid, "miPriorita", "Modifica priorità", &W::changePriority, modifyCurrent}),
            sep({M::Grid, "miCatalogo", "Modifica catalogo/storicizz.", &W::changeTypes, archiving}),
            sep(moveSection),
            {M::Grid, "miEsportaXML", "Esporta XML", &W::exportXml, archiving},
            {M::Grid, "miEsportaHTML", "Esporta HTML", &W::exportHtml, archiving},
            {M::Grid, "miEsportaExcel", "Esporta MS-Excel", &W::exportExcel, archiving},

            // The trash's context menu
            {M::Trash, "miElimina", "Elimina", &W::deleteChosen, remove},
            {M::Trash, "miSvuota", "Svuota cestino", &W::emptyTrash, remove},
            sep({M::Trash, "miRipristina", "Ripristina", &W::restoreChosen, remove}),
        };
    }();
    // The reference is to the static list, so it stays valid for the rest of the program.
    return items;
}

} // namespace qdfaxlist
