/*
 * Maps a node of the phonebook tree back to the key of its contact. The pointer overload accepts
 * only direct children of a top-level item and hands the parent's text over as the root. The text
 * overload picks the scope from that root and, outside the company root, splits the owner off the
 * node text.
 */
#include "booknode.h"

#include "lookups.h"

#include <QTreeWidgetItem>

namespace qddetail {

std::optional<BookContact> ContactOfNode(const QString &root, const QString &text)
{
    BookContact contact;
    if (root == QLatin1String("AZIENDALE")) {
        // A company node's text is the whole name, and its owner is the fixed company owner.
        contact.name = text;
        contact.tyown = QLatin1String(qddb::ScopeCompany);
        contact.owner = QLatin1String(qddb::CompanyOwner);
        return contact;
    }
    if (root == QLatin1String("DI GRUPPO"))
        contact.tyown = QLatin1String(qddb::ScopeGroup);
    else if (root == QLatin1String("PERSONALE"))
        contact.tyown = QLatin1String(qddb::ScopePersonal);
    else
        return std::nullopt;
    // "name [owner]": the last bracket opens the owner, so a name may hold brackets of its own.
    const qsizetype open = text.lastIndexOf(QLatin1String(" ["));
    if (open < 0 || !text.endsWith(QLatin1Char(']')))
        return std::nullopt;
    contact.name = text.left(open);
    // Example: "Bianchi [ufficio]" has open 7 and size 17, so mid(9, 7) gives the owner "ufficio"
    // and left(7) gives the name "Bianchi".
    contact.owner = text.mid(open + 2, text.size() - open - 3);
    return contact;
}

std::optional<BookContact> ContactOfNode(const QTreeWidgetItem *node)
{
    // A top-level node and a node two levels down both yield nothing.
    if (!node || !node->parent() || node->parent()->parent())
        return std::nullopt;
    return ContactOfNode(node->parent()->text(0), node->text(0));
}

} // namespace qddetail
