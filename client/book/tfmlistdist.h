// The list of distribution lists.
#pragma once

#include "tfmownedlist.h"

namespace qdbook {

// Distribution-list window. The base class runs the grid, search and scope; this class gives the
// table and the row actions.
class TfmListDist : public TfmOwnedList
{
    Q_OBJECT

public:
    explicit TfmListDist(TDmDB &dm, QWidget *parent = nullptr);

    static const OwnedListTable &Table();

protected:
    void openRow(const std::optional<qddb::OwnedKey> &key) override;
    bool deleteRow(const qddb::OwnedKey &key) override;
    void printList() override;
};

} // namespace qdbook
