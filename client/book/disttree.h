// The phonebook tree from which distribution list members are picked: the outgoing numbers of
// the contacts of an owner scope, one node per contact (its name, " - " and the owner in
// brackets for department and personal contacts) with a node per number under it (fax number,
// " - ", addressee). A node knows the row indexes it stands for: a number its own, a contact
// all of its numbers. Nodes are dragged as those indexes.
#pragma once

#include "distlists.h"

#include <QTreeWidget>

class QMimeData;
class TDmDB;

namespace qdbook {

class DistTree : public QTreeWidget
{
    Q_OBJECT

public:
    // The format of a drag from the tree: the row indexes as text, one per line.
    static inline const QString MimeType = QStringLiteral("application/x-qdmx-bookrow-indexes");

    DistTree(TDmDB &dm, QWidget *parent = nullptr);

    // Rebuilds the tree with the outgoing numbers of `scope` ("" every contact the user sees,
    // "A", "G", "P"). A failure shows "Errore in porting liste"; the tree keeps what was read.
    void Fill(const QString &scope);

    // The node's contact label and number label.
    static QString ContactLabel(const qddb::OwnedKey &contact);
    static QString NumberLabel(const qddb::DistNumber &number);

    // The row indexes a node stands for (none for a null node).
    static QList<qlonglong> IndexesOf(const QTreeWidgetItem *item);
    QList<qlonglong> CurrentIndexes() const { return IndexesOf(currentItem()); }

    // A drag's data for the indexes, and the indexes a drag's data carries (none when it comes
    // from elsewhere).
    static QMimeData *MimeFor(const QList<qlonglong> &indexes);
    static QList<qlonglong> IndexesIn(const QMimeData *data);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;

private:
    TDmDB &m_dm;
};

} // namespace qdbook
