// The phonebook's contact list.
#pragma once

#include "tfmownedlist.h"

namespace qdbook {

// Contact list window. The base class drives the grid, the search box and the scope; this class
// supplies the table and the row actions.
class TfmListBook : public TfmOwnedList
{
    Q_OBJECT

public:
    explicit TfmListBook(TDmDB &dm, QWidget *parent = nullptr);

    static const OwnedListTable &Table();

protected:
    void openRow(const std::optional<qddb::OwnedKey> &key) override;
    bool deleteRow(const qddb::OwnedKey &key) override;
    void printList() override;
};

} // namespace qdbook
