/*
 * Specializes the owned-rows list window for distribution lists, with the qddistribhead table and
 * its own texts. A row opens in the distribution-list form. Deletion is asked while that form
 * shows the list. Printing opens the distribution-list print dialog, and the base class reads the
 * grid again after these actions.
 */
#include "tfmlistdist.h"

#include "bookui.h"
#include "dmdb.h"
#include "tfmdist.h"
#include "tfmrpdist.h"

namespace qdbook {

namespace {

const OwnedListLook Look{"Elenco Liste di Distribuzione", "Liste in elenco:", "Stampa elenco liste", 500, 300};

} // namespace

const OwnedListTable &TfmListDist::Table()
{
    static const OwnedListTable table{"qddistribhead",
                                      {{"qdname", "Nome Lista", true},
                                       {"qdtyown", "Tipo", true},
                                       {"qdowner", "Proprietario", true},
                                       {"qddescr", "Descrizione", false}},
                                      "Errore in query lista distribuzione",
                                      "Errore nel conteggio liste",
                                      "Errore nel caricamento liste"};
    return table;
}

TfmListDist::TfmListDist(TDmDB &dm, QWidget *parent) : TfmOwnedList(dm, Table(), Look, parent)
{
    setObjectName(QStringLiteral("TfmListDist"));
}

void TfmListDist::openRow(const std::optional<qddb::OwnedKey> &key)
{
    TfmDist form(dm(), this);
    // With no key (the add button), the form opens empty. With a key that SetList cannot load,
    // nothing is shown.
    if (key && !form.SetList(*key))
        return;
    dm().Ui().Exec(form);
}

bool TfmListDist::deleteRow(const qddb::OwnedKey &key)
{
    // The list is shown while the question is asked.
    TfmDist form(dm(), this);
    // Here SetList gets a second argument "C", which openRow does not pass. A list that cannot be
    // loaded is neither asked about nor deleted.
    if (!form.SetList(key, QStringLiteral("C")))
        return false;
    if (!askDeleteShowing(form))
        return false;
    // Failures are displayed, yet true is still returned, so the grid is read again after every
    // attempted deletion.
    showFailures(qddb::DeleteDistList(dm().ODBCqdmx, dm().Scope(), key), this, dm().Ui());
    return true;
}

void TfmListDist::printList()
{
    TfmrpDist print(dm(), this);
    dm().Ui().Exec(print);
}

} // namespace qdbook
