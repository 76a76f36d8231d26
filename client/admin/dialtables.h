// The lines, the dial-out types and the dial-out properties, as the administration windows show
// and edit them. Dial-out properties come in two kinds, fax and SMS, each with its own list tab
// and its own way of showing the pattern and the value (dialoutvalue.h).
#pragma once

#include "dialoutvalue.h"
#include "tabledescriptor.h"
#include "tfmtablelist.h"

namespace qdadmin {

TableDescriptor LinesTable();
TableDescriptor DialTypesTable();
TableDescriptor DialoutTable(DialoutKind kind);

// The dial-out properties: a tab of fax properties and, when the server has the SMS module, a
// tab of SMS properties, each with its own buttons and grid.
class TfmListDialout : public TfmTableList
{
    Q_OBJECT

public:
    explicit TfmListDialout(TDmDB &dm, QWidget *parent = nullptr);

    TableListPanel *FaxPanel() const { return Panel(0); }
    // None without the SMS module.
    TableListPanel *SmsPanel() const { return Panel(1); }
};

} // namespace qdadmin
