// The routing rules as the administration shows them: the list of rules, each opened in the rule
// window with its operations, and the standard rule opened straight from the menu.
#pragma once

#include "tabledescriptor.h"

#include <memory>

namespace qdadmin {

class TfmTableList;

TableDescriptor RulesTable();

// The list of rules, set up to open the rule window and to delete a rule with its operations.
std::unique_ptr<TfmTableList> MakeRuleList(TDmDB &dm, QWidget *parent);
// Opens the list of rules modally.
void RunRuleList(TDmDB &dm, QWidget *parent);
// Makes sure the standard rule exists, then opens it in the rule window.
void RunStandardRule(TDmDB &dm, QWidget *parent);

} // namespace qdadmin
