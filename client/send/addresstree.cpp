/*
 * Fills an address tree whose nodes are read lazily. Build makes empty roots in the order of the
 * Root enum, and opening a node calls Load, which finds the node's root by top-level index and
 * routes to a loader. The database loaders go through fillFromQuery, which marks a node as read
 * even on failure. The phonebook root reads its names in pages chained by zero-delay timers and
 * guarded by a generation counter. Drags carry the tree's token and the node's position path,
 * which itemFromMime walks back to the node.
 */
#include "addresstree.h"

#include "connectionstring.h"
#include "dmdb.h"
#include "externalsources.h"
#include "localsettings.h"
#include "lookupwidgets.h"
#include "outlookconnect.h"
#include "ownerscope.h"
#include "sqlexec.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QMimeData>
#include <QSqlQuery>
#include <QTimer>

namespace qdsend {

namespace {

// Kinds start at 1, so the 0 that kindOf returns for a null item or an item without a kind is
// never a real kind.
enum Kind { RootNode = 1, ContactNode = 2, NumberNode = 3 };

// Item data roles above Qt::UserRole: the node kind, whether its children were read, and a
// number's row index.
constexpr int KindRole = Qt::UserRole + 1;
constexpr int LoadedRole = Qt::UserRole + 2;
constexpr int IndexRole = Qt::UserRole + 3;

int kindOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KindRole).toInt() : 0;
}

// The condition limiting contacts or lists (columns of "A.") to what the user sees, and to the
// tree's scope when it has one; its values are appended to `values`.
QString visibleCondition(const TDmDB &dm, const QString &scope, QVariantList *values)
{
    // The visible condition comes first, so its values precede the scope's. A caller must already
    // have appended the values of any placeholders that come before the condition. When a scope is
    // given but OwnerCondition fails, "(1 = 0)" matches no row, so the tree shows nothing rather
    // than everything.
    QString condition;
    QVariantList visibleValues;
    qddb::OwnerCondition(dm.Scope(), QString(), QStringLiteral("A."), &condition, &visibleValues);
    *values += visibleValues;
    if (!scope.isEmpty()) {
        QString scoped;
        QVariantList scopedValues;
        if (!qddb::OwnerCondition(dm.Scope(), scope, QStringLiteral("A."), &scoped, &scopedValues))
            scoped = QStringLiteral("(1 = 0)");
        condition += QStringLiteral(" and ") + scoped;
        *values += scopedValues;
    }
    return condition;
}

// Contacts are joined to their rows by name, owner type and owner; only rows with qdout = 'T'
// count.
const QString BookJoin = QStringLiteral(
    " from qdbookhead A, qdbookrow B"
    " where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner"
    "  and B.qdout = 'T'");

// Lists are joined to their member rows, and those through qdindex to the phonebook rows holding
// the number; only phonebook rows with qdout = 'T' count.
const QString ListJoin = QStringLiteral(
    " from qddistribhead A, qddistribrow B, qdbookrow C"
    " where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner"
    "  and B.qdindex = C.qdindex"
    "  and C.qdout = 'T'");

// Keeps the wait cursor while a node is read; messages are shown with the normal cursor.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The statements the tree runs, for the benchmark's baseline: the contact names of the
// phonebook root and the numbers of one contact.
QString PhonebookNamesStatement(const TDmDB &dm, const QString &scope, QVariantList *values)
{
    return QStringLiteral("select distinct A.qdname") + BookJoin + QStringLiteral(" and ")
           + visibleCondition(dm, scope, values) + QStringLiteral(" order by A.qdname");
}

QString PhonebookNamesPage(const TDmDB &dm, const QString &scope, const QString &after, int names,
                           QVariantList *values)
{
    // The contacts in name order with an outgoing number, as a walk along the contacts' key:
    // each page starts where the last one ended and stops after `names` rows, on either
    // database. A name kept in several scopes comes once per scope; the reader keeps it once.
    QString sql = QStringLiteral("select A.qdname from qdbookhead A where ") + visibleCondition(dm, scope, values);
    // Values follow placeholder order: the condition's first, then `after`. Example: after "M"
    // with names 1000 asks for the first 1000 names greater than "M".
    if (!after.isEmpty()) {
        sql += QStringLiteral(" and A.qdname > ?");
        *values << after;
    }
    return sql
           + QStringLiteral(" and exists (select 1 from qdbookrow B where A.qdname = B.qdname and A.qdtyown = B.qdtyown"
                            " and A.qdowner = B.qdowner and B.qdout = 'T') order by A.qdname limit %1")
                 .arg(names);
}

// m_token is this object's address in hex, so drag data made by another tree instance carries a
// different token.
AddressTree::AddressTree(TDmDB &dm, Flavour flavour, QWidget *parent)
    : QTreeWidget(parent), m_dm(dm), m_flavour(flavour), m_token(QString::number(quintptr(this), 16))
{
    setObjectName(QStringLiteral("TreeView1"));
    setAccessibleName(QStringLiteral("Rubriche"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setUniformRowHeights(true);
    // Opening a node reads its children; a double click opens a node that shows it can be opened,
    // so it reads them too.
    connect(this, &QTreeWidget::itemExpanded, this, &AddressTree::Load);
}

QTreeWidgetItem *AddressTree::newNode(QTreeWidgetItem *parent, const QString &text, int kind, bool lazy)
{
    // A lazy node shows the expand indicator before it has children, so the user can open it and
    // so trigger Load.
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KindRole, kind);
    if (lazy)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (parent)
        parent->addChild(item);
    return item;
}

void AddressTree::Build(const QString &scope)
{
    // Pages of names still to come belong to the tree being cleared.
    ++m_namesGeneration;
    // A page timer already queued for the old tree finds the generation changed and stops, so it
    // never touches a root that clear() deletes.
    m_readingNames = false;
    clear();
    // An SMS tree drops the scope, so Build's argument has no effect there.
    m_scope = m_flavour == Flavour::Fax ? scope : QString();
    // The order must match the Root enum, because Load and recipientsOf route by top-level index;
    // external source n sits at index FirstExternalRoot + n - 1.
    QList<QTreeWidgetItem *> roots{newNode(nullptr, PhonebookTitle, RootNode, true),
                                   newNode(nullptr, ListsTitle, RootNode, true),
                                   newNode(nullptr, OutlookTitle, RootNode, true)};
    // A source named by a connection string shows without its password.
    for (const qdcore::ExternalSource &source : std::as_const(m_dm.ExternalSources)) {
        QTreeWidgetItem *root = newNode(nullptr, qddb::redactConnectionString(source.OdbcName), RootNode, true);
        root->setToolTip(0, root->text(0));
        roots << root;
    }
    addTopLevelItems(roots);
    setCurrentItem(roots.first());
}

QString AddressTree::NumberLabel(Flavour flavour, const QString &numfax, const QString &dest, const QString &branch)
{
    // Example: numfax "0612", dest "Sales", branch "Main" give "0612 - Sales - Main" for fax and
    // "0612 - Sales" for SMS.
    QString label = numfax + QStringLiteral(" - ") + dest;
    if (flavour == Flavour::Fax)
        label += QStringLiteral(" - ") + branch;
    return label;
}

QString AddressTree::MemberLabel(Flavour flavour, const QString &contact, const QString &numfax, const QString &dest,
                                 const QString &branch)
{
    return contact + QStringLiteral(" - ") + NumberLabel(flavour, numfax, dest, branch);
}

void AddressTree::Load(QTreeWidgetItem *item)
{
    const int kind = kindOf(item);
    // Number nodes have no children to read, and a node marked loaded was already read in this
    // build.
    if (kind == 0 || kind == NumberNode || item->data(0, LoadedRole).toBool())
        return;
    QTreeWidgetItem *root = item;
    while (root->parent())
        root = root->parent();
    const int rootIndex = indexOfTopLevelItem(root);
    // Only phonebook and list contacts get here; address-book and external contacts are created
    // marked loaded and return above.
    if (kind == ContactNode) {
        if (rootIndex == PhonebookRoot)
            loadContact(item);
        else if (rootIndex == ListsRoot)
            loadList(item);
        return;
    }
    // Example: the first external root sits at index 3, so it becomes source number 3 - 3 + 1 = 1.
    if (rootIndex == PhonebookRoot)
        loadPhonebook(item);
    else if (rootIndex == ListsRoot)
        loadLists(item);
    else if (rootIndex == OutlookRoot)
        loadOutlook(item);
    else
        loadExternal(item, rootIndex - FirstExternalRoot + 1);
}

void AddressTree::showMessage(const QString &text)
{
    m_dm.Ui().ShowMessage(this, text);
}

QTreeWidgetItem *AddressTree::numberNode(const QString &text, qlonglong index)
{
    QTreeWidgetItem *number = newNode(nullptr, text, NumberNode, false);
    number->setData(0, IndexRole, index);
    return number;
}

// Reads a node's children from the database, one per row. A failure keeps what was read and is
// not read again in this build: the message is not repeated at each opening.
int AddressTree::fillFromQuery(QTreeWidgetItem *node, const QString &sql, const QVariantList &values,
                               const QString &failure, const std::function<QTreeWidgetItem *(const QSqlQuery &)> &make)
{
    QString error;
    bool ok;
    int rows = 0;
    {
        // Children are gathered and added in one call. Switching the indicator policy removes the
        // expand arrow when the result is empty.
        WaitCursor wait;
        QList<QTreeWidgetItem *> children;
        ok = qddb::eachRow(
            m_dm.ODBCqdmx.db, sql, values,
            [&](const QSqlQuery &q) {
                // `rows` also counts the rows for which `make` returns null, so a caller can tell
                // a full page from a short one.
                ++rows;
                if (QTreeWidgetItem *child = make(q))
                    children << child;
            },
            &error);
        node->addChildren(children);
        node->setData(0, LoadedRole, true);
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    if (!ok)
        qdwidgets::ShowDatabaseError(failure, error, this, m_dm.Ui());
    return ok ? rows : -1;
}

// The contact names come a page at a time, in order, each page after the last name of the one
// before: the first page shows at once, and the window answers between pages however large the
// phonebook is.
void AddressTree::loadPhonebook(QTreeWidgetItem *root)
{
    readNames(root, QString(), m_namesGeneration);
}

void AddressTree::readNames(QTreeWidgetItem *root, const QString &after, int generation)
{
    QVariantList values;
    const QString sql = PhonebookNamesPage(m_dm, m_scope, after, m_namesPage, &values);
    // `last` starts at `after` and follows the newest name, so a name repeated in consecutive rows
    // becomes a single node.
    QString last = after;
    const int rows = fillFromQuery(root, sql, values, PhonebookFailed, [&](const QSqlQuery &q) -> QTreeWidgetItem * {
        const QString name = q.value(0).toString();
        if (name == last)
            return nullptr;
        last = name;
        return newNode(nullptr, name, ContactNode, true);
    });
    // A full page means more may follow; a short page or a failure (rows -1) ends the reading.
    // Example: with a page of 1000, 1000 rows schedule another page and 640 rows stop.
    m_readingNames = rows == m_namesPage;
    if (m_readingNames)
        QTimer::singleShot(0, this, [this, root, last, generation] {
            if (generation == m_namesGeneration)
                readNames(root, last, generation);
        });
}

void AddressTree::loadContact(QTreeWidgetItem *contact)
{
    // The contact name goes first because its placeholder precedes the visible condition in the
    // statement.
    QVariantList values{contact->text(0)};
    const QString sql = QStringLiteral("select B.qdindex, B.qdnumfax, B.qddest, B.qdbranch") + BookJoin
                        + QStringLiteral(" and A.qdname = ? and ") + visibleCondition(m_dm, m_scope, &values)
                        + QStringLiteral(" order by B.qdindex");
    fillFromQuery(contact, sql, values, PhonebookFailed, [this](const QSqlQuery &q) {
        return numberNode(NumberLabel(m_flavour, q.value(1).toString(), q.value(2).toString(), q.value(3).toString()),
                          q.value(0).toLongLong());
    });
}

void AddressTree::loadLists(QTreeWidgetItem *root)
{
    QVariantList values;
    const QString sql = QStringLiteral("select distinct A.qdname") + ListJoin + QStringLiteral(" and ")
                        + visibleCondition(m_dm, m_scope, &values) + QStringLiteral(" order by A.qdname");
    fillFromQuery(root, sql, values, ListsFailed,
                  [this](const QSqlQuery &q) { return newNode(nullptr, q.value(0).toString(), ContactNode, true); });
}

void AddressTree::loadList(QTreeWidgetItem *list)
{
    QVariantList values{list->text(0)};
    const QString sql = QStringLiteral("select B.qdindex, C.qdnumfax, C.qddest, C.qdbranch, C.qdname") + ListJoin
                        + QStringLiteral(" and A.qdname = ? and ") + visibleCondition(m_dm, m_scope, &values)
                        + QStringLiteral(" order by C.qdname, B.qdindex");
    // Members are ordered by contact name, then row index, and each label takes C.qdname as the
    // contact.
    fillFromQuery(list, sql, values, ListsFailed, [this](const QSqlQuery &q) {
        return numberNode(MemberLabel(m_flavour, q.value(4).toString(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString()),
                          q.value(0).toLongLong());
    });
}

// The address book and the external sources: a failure leaves the node empty and closed, and the
// next opening tries again.
void AddressTree::loadOutlook(QTreeWidgetItem *root)
{
    // Messages are collected inside the wait-cursor block and shown only after it ends.
    QStringList messages;
    {
        WaitCursor wait;
        qdcore::LocalSettings settings;
        settings.Load(m_dm.LocalIniFile);
        TOutlookConnect outlook;
        outlook.SetOLEObject(TOutlookConnect::FileFromSettings(settings, m_dm.WorkDir));
        if (!outlook.SetConnected(true)) {
            qWarning().noquote() << outlook.Error().message << "-" << outlook.Error().detail;
            messages << outlook.Error().message + QLatin1Char('\n') + outlook.Error().detail;
        } else {
            const qddb::LookupValue<int> count = outlook.ContactCount();
            QList<QTreeWidgetItem *> contacts;
            QString failure = count.message;
            // Contacts are numbered from 1. The loop stops at the first failed read and does not
            // start if the count itself carried a message.
            for (int i = 1; i <= count.value && failure.isEmpty(); ++i) {
                const qddb::LookupValue<TOutlookContact> read = outlook.Contact(i);
                if (read.failed()) {
                    failure = read.message;
                    break;
                }
                const TOutlookContact &c = read.value;
                // A fax tree offers the three fax numbers and three e-mail addresses, an SMS tree
                // only the mobile number; empty values make no node.
                const QStringList values =
                    m_flavour == Flavour::Fax
                        ? QStringList{c.BusinessFaxNumber, c.HomeFaxNumber, c.OtherFaxNumber, c.Email1Address,
                                      c.Email2Address, c.Email3Address}
                        : QStringList{c.MobileTelephoneNumber};
                // Created not lazy and marked loaded, so Load never queries the database for it.
                QTreeWidgetItem *contact = newNode(nullptr, c.DisplayName(), ContactNode, false);
                contact->setData(0, LoadedRole, true);
                for (const QString &value : values)
                    if (!value.isEmpty())
                        newNode(contact, value, NumberNode, false);
                contacts << contact;
            }
            root->addChildren(contacts);
            // Marked loaded only when no read failed, so a later opening tries again.
            root->setData(0, LoadedRole, failure.isEmpty());
            messages << outlook.Warnings();
            if (!failure.isEmpty())
                messages.prepend(failure);
            outlook.SetConnected(false);
        }
        // A root left without children is collapsed rather than shown open and empty.
        if (root->childCount() == 0)
            root->setExpanded(false);
    }
    for (const QString &message : std::as_const(messages))
        showMessage(message);
}

void AddressTree::loadExternal(QTreeWidgetItem *root, int number)
{
    qdcore::ExternalRead read;
    {
        WaitCursor wait;
        // `number` is 1-based, hence the - 1 into ExternalSources.
        read = qdcore::ReadExternalSource(m_dm.ExternalSources.at(number - 1), number);
        QList<QTreeWidgetItem *> contacts;
        for (const qdcore::ExternalEntry &entry : std::as_const(read.entries)) {
            QTreeWidgetItem *contact = newNode(nullptr, entry.name, ContactNode, false);
            contact->setData(0, LoadedRole, true);
            for (const QString &value : entry.values)
                newNode(contact, value, NumberNode, false);
            contacts << contact;
        }
        // A source that failed is read again, whole, at the next try.
        if (read.failed())
            qDeleteAll(contacts);
        else
            root->addChildren(contacts);
        root->setData(0, LoadedRole, !read.failed());
        if (root->childCount() == 0)
            root->setExpanded(false);
    }
    // The user sees only read.message; the detail goes to the log.
    if (read.failed()) {
        qWarning().noquote() << read.message << "-" << read.detail;
        showMessage(read.message);
    }
}

QList<Recipient> AddressTree::recipientsOf(QTreeWidgetItem *item)
{
    QList<Recipient> lines;
    const int kind = kindOf(item);
    if (kind != ContactNode && kind != NumberNode)
        return lines;
    QTreeWidgetItem *root = item;
    while (root->parent())
        root = root->parent();
    const int rootIndex = indexOfTopLevelItem(root);
    // The prefix a contact or list puts before its numbers' texts.
    auto prefix = [rootIndex](const QTreeWidgetItem *owner) {
        // Phonebook contacts add the prefix "name - " and lists "[name] - ". Address-book and
        // external numbers get no prefix.
        if (rootIndex == PhonebookRoot)
            return owner->text(0) + QStringLiteral(" - ");
        if (rootIndex == ListsRoot)
            return QLatin1Char('[') + owner->text(0) + QStringLiteral("] - ");
        return QString();
    };
    auto line = [](const QString &text, const QTreeWidgetItem *number) {
        // Address-book and external numbers have no IndexRole, so their index reads as 0.
        return Recipient{text, number->data(0, IndexRole).toLongLong()};
    };
    if (kind == NumberNode)
        return {line(prefix(item->parent()) + item->text(0), item)};
    // Load reads the children first when they were not read yet, so an unopened contact or list
    // still yields its numbers.
    Load(item);
    const QString before = prefix(item);
    for (int i = 0; i < item->childCount(); ++i)
        lines << line(before + item->child(i)->text(0), item->child(i));
    return lines;
}

QTreeWidgetItem *AddressTree::itemFromMime(const QMimeData *data) const
{
    if (!data || !data->hasFormat(MimeType))
        return nullptr;
    // The payload is the token and the path on two lines; any other shape or another tree's token
    // rejects the drag.
    const QStringList parts = QString::fromUtf8(data->data(MimeType)).split(QLatin1Char('\n'));
    if (parts.size() != 2 || parts.at(0) != m_token)
        return nullptr;
    QTreeWidgetItem *item = nullptr;
    // Each comma-separated step is a child position, the first one counted from the top level.
    // Example: "0,4,1" is the second number of the fifth contact of the first root. A non-number
    // or an out-of-range position gives null.
    for (const QString &step : parts.at(1).split(QLatin1Char(','))) {
        bool ok = false;
        const int position = step.toInt(&ok);
        if (!ok)
            return nullptr;
        item = item ? item->child(position) : topLevelItem(position);
        if (!item)
            return nullptr;
    }
    return item;
}

QStringList AddressTree::mimeTypes() const
{
    return {MimeType};
}

QMimeData *AddressTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    QStringList path;
    // Walks from the item up to its root, prepending each position, so the path reads from the
    // top-level index down.
    for (const QTreeWidgetItem *item = items.first(); item; item = item->parent())
        path.prepend(QString::number(item->parent() ? item->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(item))
                                                    : indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item))));
    auto *data = new QMimeData;
    data->setData(MimeType, (m_token + QLatin1Char('\n') + path.join(QLatin1Char(','))).toUtf8());
    return data;
}

void AddressTree::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter on a current node emit addRequested and are consumed; any other key keeps
    // the tree's default handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit addRequested(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace qdsend
