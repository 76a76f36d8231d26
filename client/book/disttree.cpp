/*
 * A drag-only tree of outgoing numbers. Fill reads them for a scope and groups them under one node
 * per contact, storing each number's index under IndexRole. A drag collects the indexes of the
 * chosen item, a contact giving all of its numbers. They go into MimeType data, one decimal number
 * per line, which IndexesIn reads back on the dropping side.
 */
#include "disttree.h"

#include "dmdb.h"
#include "lookupwidgets.h"

#include <QMimeData>

namespace qdbook {

namespace {

// A private role just past UserRole, holding a number's index on number items only.
constexpr int IndexRole = Qt::UserRole + 1;

} // namespace

DistTree::DistTree(TDmDB &dm, QWidget *parent) : QTreeWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("tvRubrica"));
    setAccessibleName(QStringLiteral("Rubrica QDMX"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

QString DistTree::ContactLabel(const qddb::OwnedKey &contact)
{
    QString label = contact.name + QStringLiteral(" - ");
    // Contacts of company scope get no owner; for example, name N and owner O in another scope
    // gives "N - [O]", while a company contact gives "N - ".
    if (contact.tyown != QLatin1String(qddb::ScopeCompany))
        label += QLatin1Char('[') + contact.owner + QLatin1Char(']');
    return label;
}

QString DistTree::NumberLabel(const qddb::DistNumber &number)
{
    return number.numfax + QStringLiteral(" - ") + number.dest;
}

void DistTree::Fill(const QString &scope)
{
    // Clearing first means each Fill replaces the tree rather than adding to it.
    clear();
    const auto read = qddb::ReadOutgoingNumbers(m_dm.ODBCqdmx, m_dm.Scope(), scope, "Errore in porting liste");
    // The rows come by contact: a contact's numbers are next to each other. A node per contact
    // key, so two contacts of the same name in different scopes stay apart.
    QTreeWidgetItem *contact = nullptr;
    qddb::OwnedKey contactKey;
    for (const qddb::DistNumber &number : read.value) {
        // A new contact node starts whenever the key changes, so the grouping depends on the rows
        // coming contact by contact.
        if (!contact || number.contact != contactKey) {
            contactKey = number.contact;
            contact = new QTreeWidgetItem(this, {ContactLabel(contactKey)});
        }
        auto *item = new QTreeWidgetItem(contact, {NumberLabel(number)});
        item->setData(0, IndexRole, number.index);
    }
    // Rows read before a failure stay in the tree; the error is shown after them.
    if (read.failed())
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
    // Selects the first contact, if any, so the tree opens with a current item.
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

QList<qlonglong> DistTree::IndexesOf(const QTreeWidgetItem *item)
{
    QList<qlonglong> indexes;
    if (!item)
        return indexes;
    // A leaf without an index yields nothing; a number yields its own index.
    if (item->childCount() == 0) {
        if (const QVariant index = item->data(0, IndexRole); index.isValid())
            indexes << index.toLongLong();
        return indexes;
    }
    // A contact's indexes are its children's, in tree order.
    for (int i = 0; i < item->childCount(); ++i)
        indexes += IndexesOf(item->child(i));
    return indexes;
}

QMimeData *DistTree::MimeFor(const QList<qlonglong> &indexes)
{
    QStringList lines;
    for (qlonglong index : indexes)
        lines << QString::number(index);
    auto *data = new QMimeData;
    // Digits, a minus sign and newlines fit in Latin-1, so the conversion loses nothing.
    data->setData(MimeType, lines.join(QLatin1Char('\n')).toLatin1());
    return data;
}

QList<qlonglong> DistTree::IndexesIn(const QMimeData *data)
{
    QList<qlonglong> indexes;
    if (!data || !data->hasFormat(MimeType))
        return indexes;
    for (const QByteArray &line : data->data(MimeType).split('\n')) {
        bool ok = false;
        // Trimming and skipping unreadable lines tolerates stray spaces and empty lines; for
        // example "12\n\n34" gives 12 and 34.
        const qlonglong index = line.trimmed().toLongLong(&ok);
        if (ok)
            indexes << index;
    }
    return indexes;
}

QStringList DistTree::mimeTypes() const
{
    return {MimeType};
}

QMimeData *DistTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    QList<qlonglong> indexes;
    for (const QTreeWidgetItem *item : items)
        indexes += IndexesOf(item);
    return MimeFor(indexes);
}

} // namespace qdbook
