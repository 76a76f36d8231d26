// The phonebook contact a node of the phonebook tree stands for. The tree's roots are the owner
// scopes ("AZIENDALE", "DI GRUPPO", "PERSONALE"); a company contact's node is its name, the others
// read "name [owner]".
#pragma once

#include <QString>

#include <optional>

class QTreeWidgetItem;

namespace qddetail {

struct BookContact {
    QString name;
    QString tyown;
    QString owner;
};

// The contact of a node under one of the three roots; nothing for a root or any other node.
std::optional<BookContact> ContactOfNode(const QTreeWidgetItem *node);
std::optional<BookContact> ContactOfNode(const QString &root, const QString &text);

} // namespace qddetail
