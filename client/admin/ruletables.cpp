/*
 * Describes the rule heads for the list, and opens rules in TfmRuleDett instead of the generic
 * edit window. The descriptor has no edit fields. MakeRuleList swaps in the rule window and a
 * delete that goes through DeleteRule, and RunStandardRule opens the standard rule directly in
 * Modify mode.
 */
#include "ruletables.h"

#include "dmdb.h"
#include "lookupwidgets.h"
#include "rules.h"
#include "tfmruledett.h"
#include "tfmtablelist.h"

namespace qdadmin {

TableDescriptor RulesTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdrulehead");
    t.listName = QStringLiteral("TfmListRule");
    t.listCaption = QStringLiteral("Elenco Regole");
    t.columns = {
        {QStringLiteral("qdrule"), QStringLiteral("Regola")},
        {QStringLiteral("qddesc"), QStringLiteral("Descrizione")},
    };
    t.order = {{QStringLiteral("qdrule")}};
    t.minimumSize = QSize(350, 200);
    t.refreshMessage = QStringLiteral("Errore in query regole");
    t.deleteMessage = QStringLiteral("Errore in cancellazione regole");
    // A rule is not deleted while a user, a group or a pattern still names it.
    t.usedBy = {
        {QStringLiteral("qdusers"), QStringLiteral("qdrule"), QStringLiteral("utenti"), QStringLiteral("qduser")},
        {QStringLiteral("qdgroups"), QStringLiteral("qdrule"), QStringLiteral("reparti"), QStringLiteral("qdgroup")},
        {QStringLiteral("qdpattern"), QStringLiteral("qdrule"), QStringLiteral("pattern"), QStringLiteral("qdpattern")},
    };
    return t;
}

std::unique_ptr<TfmTableList> MakeRuleList(TDmDB &dm, QWidget *parent)
{
    auto list = std::make_unique<TfmTableList>(dm, RulesTable(), parent);
    TableListPanel *panel = list->Panel();
    // Both lambdas hold dm by reference, so dm must outlive the list.
    panel->SetEditFactory([&dm](QWidget *owner) { return std::make_unique<TfmRuleDett>(dm, owner); });
    panel->SetDeleteRow([&dm](const QVariantList &key, QString *error) {
        // The rule name is the row's first key value.
        return qddb::DeleteRule(dm.ODBCqdmx, key.value(0).toString(), error);
    });
    return list;
}

void RunRuleList(TDmDB &dm, QWidget *parent)
{
    std::unique_ptr<TfmTableList> list = MakeRuleList(dm, parent);
    dm.Ui().Exec(*list);
}

void RunStandardRule(TDmDB &dm, QWidget *parent)
{
    QString error;
    // A failure is reported to the user. The rule window is then shown only if Open returns true.
    if (!qddb::EnsureStandardRule(dm.ODBCqdmx, &error))
        qdwidgets::ShowDatabaseError(QStringLiteral("Errore in inserimento regola standard"), error, parent, dm.Ui());
    TfmRuleDett window(dm, parent);
    if (window.Open(EditMode::Modify, {QString::fromLatin1(qddb::StandardRule)}))
        dm.Ui().Exec(window);
}

} // namespace qdadmin
