// The address tree of the send-fax and send-SMS dialogs ("TreeView1"): the roots "RUBRICA DI
// QDMX", "LISTE DISTRIBUZIONE", "OUTLOOK" (the vCard address book) and one per external ODBC
// source, with the outgoing numbers of the contacts and lists the user sees.
//
// The tree opens at once whatever the size of the phonebook: a root's contacts or lists are read
// when the root is opened, a contact's or list's numbers when it is opened (or taken as a whole
// unopened). The address book and the external sources are read on a double click or on opening,
// once per build. A phonebook or list number node keeps its row index.
#pragma once

#include "recipients.h"

#include <QTreeWidget>
#include <QVariantList>

#include <functional>

class QMimeData;
class QSqlQuery;
class TDmDB;

namespace qdsend {

// The statement (and its values) that reads the contact names under the phonebook root at once,
// and the one that reads them a page at a time, after the name `after` (none: from the first).
QString PhonebookNamesStatement(const TDmDB &dm, const QString &scope, QVariantList *values);
QString PhonebookNamesPage(const TDmDB &dm, const QString &scope, const QString &after, int names,
                           QVariantList *values);

class AddressTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum class Flavour { Fax, Sms };
    enum Root { PhonebookRoot = 0, ListsRoot = 1, OutlookRoot = 2, FirstExternalRoot = 3 };

    static inline const QString PhonebookTitle = QStringLiteral("RUBRICA DI QDMX");
    static inline const QString ListsTitle = QStringLiteral("LISTE DISTRIBUZIONE");
    static inline const QString OutlookTitle = QStringLiteral("OUTLOOK");
    static inline const QString PhonebookFailed = QStringLiteral("Errore in porting rubrica");
    static inline const QString ListsFailed = QStringLiteral("Errore in porting liste distribuzione");
    // A drag from the tree: the tree's token and the node's path (child positions from its root).
    static inline const QString MimeType = QStringLiteral("application/x-qdmx-send-address-node");
    // Contact names read at a time under the phonebook root.
    static constexpr int NamesPage = 1000;
    void SetNamesPage(int names) { m_namesPage = std::max(1, names); }

    AddressTree(TDmDB &dm, Flavour flavour, QWidget *parent = nullptr);

    Flavour flavour() const { return m_flavour; }

    // Clears the tree and makes the roots again, empty. `scope` limits the phonebook and the
    // lists of a fax tree: "P" personal, "G" the department's, "A" the company's, "" everything
    // the user sees ("Tutto"). An SMS tree always shows everything the user sees.
    void Build(const QString &scope = QString());
    QString scope() const { return m_scope; }

    // The lines a node adds to the recipient list: a contact all its numbers ("contact - number",
    // with their row indexes), a list all its members ("[list] - member"), a number itself, a
    // contact of the address book or of an external source the texts of its children (index 0);
    // a root nothing. Reads the node's children first when they were not read yet.
    QList<Recipient> recipientsOf(QTreeWidgetItem *item);

    // Reads the children of a node when they were not read yet (what opening it does). The
    // phonebook root shows its first page of names at once; the others follow while the event
    // loop runs, and ReadingNames() holds until the last one is in.
    void Load(QTreeWidgetItem *item);
    bool ReadingNames() const { return m_readingNames; }

    // The node a drag's data names, when the drag comes from this tree.
    QTreeWidgetItem *itemFromMime(const QMimeData *data) const;

    // Labels of a phonebook number and a list member for the flavour.
    static QString NumberLabel(Flavour flavour, const QString &numfax, const QString &dest, const QString &branch);
    static QString MemberLabel(Flavour flavour, const QString &contact, const QString &numfax, const QString &dest,
                               const QString &branch);

signals:
    // Enter on a node: the keyboard's way to add it to the recipient list.
    void addRequested(QTreeWidgetItem *item);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTreeWidgetItem *newNode(QTreeWidgetItem *parent, const QString &text, int kind, bool lazy);
    void loadPhonebook(QTreeWidgetItem *root);
    void loadContact(QTreeWidgetItem *contact);
    void loadLists(QTreeWidgetItem *root);
    void loadList(QTreeWidgetItem *list);
    void loadOutlook(QTreeWidgetItem *root);
    void loadExternal(QTreeWidgetItem *root, int number);
    void showMessage(const QString &text);
    QTreeWidgetItem *numberNode(const QString &text, qlonglong index);
    void readNames(QTreeWidgetItem *root, const QString &after, int generation);
    // The rows read (each made into a child unless `make` gives none), -1 on failure (its
    // message shown).
    int fillFromQuery(QTreeWidgetItem *node, const QString &sql, const QVariantList &values, const QString &failure,
                       const std::function<QTreeWidgetItem *(const QSqlQuery &)> &make);

    TDmDB &m_dm;
    Flavour m_flavour;
    QString m_scope;
    QString m_token;
    int m_namesGeneration = 0;
    bool m_readingNames = false;
    int m_namesPage = NamesPage;
};

} // namespace qdsend
