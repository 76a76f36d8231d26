// The identification patterns of incoming faxes: checked before the rules ("PRE-Pattern") or
// after them ("POST-Pattern"), each kind on its own tab of the pattern list.
#pragma once

#include "tabledescriptor.h"

#include <memory>

namespace qdadmin {

class TfmTableList;

// The patterns of one kind: `pre` true for those checked before the rules.
TableDescriptor PatternTable(bool pre);

// The pattern list with its two tabs.
std::unique_ptr<TfmTableList> MakePatternList(TDmDB &dm, QWidget *parent);
void RunPatternList(TDmDB &dm, QWidget *parent);

} // namespace qdadmin
