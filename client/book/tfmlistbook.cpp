/*
 * Specializes the shared owned-rows list window for phonebook contacts. It supplies the column
 * table of the qdbookhead rows and the window's texts. A row opens in the contact detail form,
 * deletion is confirmed while that form shows the contact, and printing goes through the phonebook
 * print dialog. The base class calls these three overrides and then reads the grid again.
 */
#include "tfmlistbook.h"

#include "bookui.h"
#include "dmdb.h"
#include "tfmbookdett.h"
#include "tfmrpbook.h"

namespace qdbook {

namespace {

const OwnedListLook Look{"Elenco Contatti in Rubrica", "Contatti in elenco:", "Stampa elenco rubrica", 500, 380};

} // namespace

const OwnedListTable &TfmListBook::Table()
{
    // The table is a function-local static built on the first call. The list window and the print
    // dialog's range choice (TfmrpBook) both take this same table. Query, count and load failures
    // are reported with the three messages at the end.
    static const OwnedListTable table{"qdbookhead",
                                      {{"qdname", "Nome", true},
                                       {"qdtyown", "Tipo", true},
                                       {"qdowner", "Proprietario", true},
                                       {"qdcompany", "Azienda", true},
                                       {"qdphone", "Telefono", false},
                                       {"qduser", "Utente di destinazione", false},
                                       {"qdrule", "Regola associata", false}},
                                      "Errore in query rubrica",
                                      "Errore nel conteggio elementi rubrica",
                                      "Errore nel caricamento rubrica"};
    return table;
}

TfmListBook::TfmListBook(TDmDB &dm, QWidget *parent) : TfmOwnedList(dm, Table(), Look, parent)
{
    setObjectName(QStringLiteral("TfmListBook"));
}

void TfmListBook::openRow(const std::optional<qddb::OwnedKey> &key)
{
    TfmBookDett form(dm(), this);
    form.SetFaxMode(QStringLiteral("R"));
    // With no key (the add button), the form opens empty for a new contact. With a key that
    // SetContact cannot load, the form is never shown.
    if (key && !form.SetContact(*key))
        return;
    dm().Ui().Exec(form);
}

bool TfmListBook::deleteRow(const qddb::OwnedKey &key)
{
    // The contact is shown while the question is asked.
    TfmBookDett form(dm(), this);
    if (!form.SetContact(key))
        return false;
    if (!askDeleteShowing(form))
        return false;
    // Failures of DeleteContact are only displayed. True is returned even then, so the base class
    // reads the grid again in either case.
    showFailures(qddb::DeleteContact(dm().ODBCqdmx, dm().Scope(), key), this, dm().Ui());
    return true;
}

void TfmListBook::printList()
{
    TfmrpBook print(dm(), this);
    dm().Ui().Exec(print);
}

} // namespace qdbook
