/*
 * Copies contacts and numbers from the address book or from external ODBC sources into the
 * phonebook. The left tree lists the sources, whose contacts are read through LoadSource on the
 * first expand, double click or Enter. The right tree shows the phonebook for the chosen scope and
 * is rebuilt from the database after every copy or delete. A node reaches copyNode either by a
 * drag, whose payload holds a per-window token and the node's row path, or by the copy button;
 * copyNode asks for the target scope where needed and writes through qddb calls. Whole sources go
 * through copySource, which can also make a list and show progress.
 */
#include "tfmimport.h"

#include "bookimport.h"
#include "bookui.h"
#include "connectionstring.h"
#include "dmdb.h"
#include "externalsources.h"
#include "localsettings.h"
#include "lookupwidgets.h"
#include "qdresize.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace qdbook {

namespace {

// Item data: the node's kind; for a source root the source's number (0: the address book); for a
// phonebook contact its key; for a phonebook number its row index and its contact's key.
constexpr int KindRole = Qt::UserRole;
constexpr int SourceRole = Qt::UserRole + 1;
constexpr int IndexRole = Qt::UserRole + 1;
constexpr int KeyRole = Qt::UserRole + 2;
// A source root is marked true here once it has been read without error; LoadSource skips roots
// that carry the mark.
constexpr int LoadedRole = Qt::UserRole + 3;

// A drag from the source tree: the window's token, then the rows from the root down to the node.
const QString NodeMimeType = QStringLiteral("application/x-qdmx-import-node");

// Above this many contacts a whole-source copy shows its progress.
constexpr int ProgressThreshold = 500;

// Keys are stored in item data as three strings in this order, and keyFrom turns them back into a
// key.
QStringList keyList(const qddb::OwnedKey &key)
{
    return {key.name, key.tyown, key.owner};
}

std::optional<qddb::OwnedKey> keyFrom(const QStringList &parts)
{
    // Anything other than exactly three parts, an empty list included, means no contact.
    if (parts.size() != 3)
        return std::nullopt;
    return qddb::OwnedKey{parts[0], parts[1], parts[2]};
}

QTreeWidgetItem *newNode(TfmImport::NodeKind kind, const QString &text)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KindRole, int(kind));
    return item;
}

// Builds the row path from the root down. For example, number 0 of contact 3 under root 1 gives
// "1/3/0", and dropped() walks the same path back.
QString nodePath(QTreeWidgetItem *item)
{
    QStringList rows;
    for (; item; item = item->parent()) {
        QTreeWidgetItem *parent = item->parent();
        // Top-level items have no parent, so their row comes from the tree itself.
        rows.prepend(QString::number(parent ? parent->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item)));
    }
    return rows.join(QLatin1Char('/'));
}

} // namespace

// The source tree: drags carry the dragged node's place; Enter loads a root like a double click.
class ImportSourceTree : public QTreeWidget
{
public:
    // The token ties drags to this window; the phonebook tree compares it against its own copy.
    ImportSourceTree(QWidget *parent, QString token) : QTreeWidget(parent), m_token(std::move(token)) {}
    std::function<void(QTreeWidgetItem *)> onActivate;

protected:
    QStringList mimeTypes() const override { return {NodeMimeType}; }
    // Only the first selected node goes into the drag. The payload is the token, a newline, then
    // the path.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto *data = new QMimeData;
        data->setData(NodeMimeType, (m_token + QLatin1Char('\n') + nodePath(items.first())).toUtf8());
        return data;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter hands the current node to onActivate, which the dialog uses to load roots.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && onActivate) {
            onActivate(currentItem());
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    QString m_token;
};

// The phonebook tree: takes drops of the window's own source tree only; Delete deletes.
class ImportBookTree : public QTreeWidget
{
public:
    ImportBookTree(QWidget *parent, QString token) : QTreeWidget(parent), m_token(std::move(token)) {}
    // The dragged node's place and the key of the phonebook contact under the drop (empty when none).
    std::function<void(const QString &, const QStringList &)> onDrop;
    std::function<void()> onDelete;

protected:
    bool ours(const QMimeData *data) const
    {
        // The payload's first line must be this window's token, so drags from another import
        // window or another application are refused.
        return data && data->hasFormat(NodeMimeType)
            && QString::fromUtf8(data->data(NodeMimeType)).section(QLatin1Char('\n'), 0, 0) == m_token;
    }
    // Entering and moving over the tree: a copy of our own nodes is welcome, anything else not.
    void acceptOurs(QDragMoveEvent *event)
    {
        if (ours(event->mimeData())) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    void dragEnterEvent(QDragEnterEvent *event) override { acceptOurs(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { acceptOurs(event); }
    void dropEvent(QDropEvent *event) override
    {
        if (!ours(event->mimeData())) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // A drop on a number counts as a drop on its contact. A drop on empty space passes an
        // empty key.
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        if (target && TfmImport::KindOf(target) == TfmImport::NumberNode)
            target = target->parent();
        const QStringList key = target ? target->data(0, KeyRole).toStringList() : QStringList();
        if (onDrop)
            onDrop(QString::fromUtf8(event->mimeData()->data(NodeMimeType)).section(QLatin1Char('\n'), 1), key);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Delete && onDelete) {
            onDelete();
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    QString m_token;
};

TfmImport::TfmImport(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmImport"));
    setWindowTitle(QStringLiteral("Importa da Outlook/ODBC"));
    setMinimumSize(365, 410);
    resize(640, 500);
    new TQDResize(this);
    // The dialog's address, written in hex, is the token that both trees share.
    const QString token = QString::number(quintptr(this), 16);

    // Sources.
    auto *sourceBox = new QGroupBox(QStringLiteral("Outlook / ODBC"), this);
    sourceBox->setObjectName(QStringLiteral("gbOutlook"));
    m_sources = new ImportSourceTree(sourceBox, token);
    m_sources->setObjectName(QStringLiteral("TreeView1"));
    m_sources->setAccessibleName(sourceBox->title());
    m_sources->setHeaderHidden(true);
    m_sources->setDragEnabled(true);
    m_sources->setDragDropMode(QAbstractItemView::DragOnly);
    m_sources->setDefaultDropAction(Qt::CopyAction);
    auto *sourceLayout = new QVBoxLayout(sourceBox);
    sourceLayout->addWidget(m_sources);

    // Roots show that they can be opened; opening one loads it like a double click.
    auto *outlook = newNode(RootNode, OutlookRoot);
    // Source number 0 is the address book. External sources are numbered from 1 and are read at
    // index number - 1 of dm.ExternalSources.
    outlook->setData(0, SourceRole, 0);
    m_sources->addTopLevelItem(outlook);
    for (int n = 1; n <= dm.ExternalSources.size(); ++n) {
        // The title is the data source: a connection string shows without its password.
        auto *root = newNode(RootNode, qddb::redactConnectionString(dm.ExternalSources.at(n - 1).OdbcName));
        root->setData(0, SourceRole, n);
        root->setToolTip(0, root->text(0));
        m_sources->addTopLevelItem(root);
    }
    for (int i = 0; i < m_sources->topLevelItemCount(); ++i)
        m_sources->topLevelItem(i)->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);

    // The phonebook.
    auto *bookBox = new QGroupBox(QStringLiteral("Rubrica QDMX"), this);
    bookBox->setObjectName(QStringLiteral("gbRubrica"));
    auto *scopeGrid = new QGridLayout;
    // "Aziendale", "Di gruppo", "Personale", "Tutto", in this window's order.
    for (int i : {2, 1, 0, 3}) {
        auto *button = new QRadioButton(QString::fromUtf8(ScopeChoices[i].caption), bookBox);
        button->setObjectName(QLatin1String(ScopeChoices[i].name));
        const QString scope = QString::fromLatin1(ScopeChoices[i].scope);
        connect(button, &QRadioButton::toggled, this, [this, scope](bool on) {
            // Only a real change of scope rebuilds the tree.
            if (on && scope != m_scope) {
                m_scope = scope;
                RebuildBookTree();
            }
        });
        scopeGrid->addWidget(button, int(m_scopeButtons.size()) / 2, int(m_scopeButtons.size()) % 2);
        m_scopeButtons << button;
    }
    m_book = new ImportBookTree(bookBox, token);
    m_book->setObjectName(QStringLiteral("TreeView2"));
    m_book->setAccessibleName(bookBox->title());
    m_book->setHeaderHidden(true);
    m_book->setAcceptDrops(true);
    m_book->setDragDropMode(QAbstractItemView::DropOnly);
    m_book->setContextMenuPolicy(Qt::CustomContextMenu);
    m_makeList = new QCheckBox(QStringLiteral("Crea lista di prelievo"), bookBox);
    m_makeList->setObjectName(QStringLiteral("cbxLista"));
    m_listName = new QLineEdit(bookBox);
    m_listName->setObjectName(QStringLiteral("eLista"));
    m_listName->setMaxLength(qddb::ContactNameLength);
    m_listName->setAccessibleName(QStringLiteral("Nome della lista di prelievo"));
    m_listName->setEnabled(false);
    connect(m_makeList, &QCheckBox::toggled, m_listName, &QLineEdit::setEnabled);
    auto *bookLayout = new QVBoxLayout(bookBox);
    bookLayout->addLayout(scopeGrid);
    bookLayout->addWidget(m_book, 1);
    bookLayout->addWidget(m_makeList);
    bookLayout->addWidget(m_listName);

    // The keyboard's way to copy, and closing.
    m_copy = new QPushButton(QStringLiteral("&Copia in rubrica"), this);
    m_copy->setObjectName(QStringLiteral("bbCopia"));
    m_copy->setToolTip(QStringLiteral("Copia l'elemento scelto a sinistra nella rubrica (come trascinarlo a destra)"));
    m_copy->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Chiudi"), this);
    close->setObjectName(QStringLiteral("bbChiudi"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_copy, &QPushButton::clicked, this, [this] { CopyCurrent(); });

    auto *trees = new QHBoxLayout;
    trees->addWidget(sourceBox, 1);
    trees->addWidget(bookBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(trees, 1);
    layout->addLayout(buttons);

    // Menus: the scope of a copy, and the phonebook tree's pop-up.
    m_scopeMenu = new QMenu(this);
    m_scopeMenu->setObjectName(QStringLiteral("pmScope"));
    for (int i : {2, 1, 0}) {
        QAction *action = m_scopeMenu->addAction(QString::fromUtf8(ScopeChoices[i].caption));
        // The action's object name is "mi" followed by the scope choice's name without its first
        // two characters. The action's data is the scope code that askScope returns.
        action->setObjectName(QStringLiteral("mi") + QString::fromLatin1(ScopeChoices[i].name).mid(2));
        action->setData(QString::fromLatin1(ScopeChoices[i].scope));
    }
    m_bookMenu = new QMenu(this);
    m_bookMenu->setObjectName(QStringLiteral("pmRubrica"));
    QAction *remove = m_bookMenu->addAction(QStringLiteral("Cancella da rubrica"));
    remove->setObjectName(QStringLiteral("miCancella"));
    connect(remove, &QAction::triggered, this, &TfmImport::DeleteCurrent);
    connect(m_book, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QTreeWidgetItem *item = m_book->itemAt(at)) {
            // The clicked node becomes current so that DeleteCurrent acts on it. A click on empty
            // space shows no menu.
            m_book->setCurrentItem(item);
            m_bookMenu->exec(m_book->viewport()->mapToGlobal(at));
        }
    });

    connect(m_sources, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (KindOf(item) == RootNode)
            LoadSource(item);
    });
    connect(m_sources, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        // A root that kept children from an earlier failed read is not read again on expanding. A
        // double click or Enter still reads it, since LoadSource checks only LoadedRole.
        if (KindOf(item) == RootNode && item->childCount() == 0)
            LoadSource(item);
    });
    m_sources->onActivate = [this](QTreeWidgetItem *item) {
        if (KindOf(item) == RootNode)
            LoadSource(item);
    };
    // The drop is handled once the drag has ended, so its menu does not run inside the drag.
    m_book->onDrop = [this](const QString &payload, const QStringList &target) {
        // The payload and target are captured by value because the drop event no longer exists
        // when this runs.
        QMetaObject::invokeMethod(this, [this, payload, target] { dropped(payload, target); }, Qt::QueuedConnection);
    };
    m_book->onDelete = [this] { DeleteCurrent(); };

    // Checking Tutto rebuilds the tree only if it changes m_scope, so the tree is also built
    // explicitly just after.
    m_scopeButtons.last()->setChecked(true);   // "Tutto"
    RebuildBookTree();
    m_sources->setCurrentItem(outlook);
    m_sources->setFocus();
}

TfmImport::~TfmImport() = default;

QTreeWidget *TfmImport::SourceTree() const
{
    return m_sources;
}

QTreeWidget *TfmImport::BookTree() const
{
    return m_book;
}

TfmImport::NodeKind TfmImport::KindOf(const QTreeWidgetItem *item)
{
    // A null item reads as RootNode.
    return item ? NodeKind(item->data(0, KindRole).toInt()) : RootNode;
}

void TfmImport::showMessage(const QString &text)
{
    m_dm.Ui().ShowMessage(this, text);
}

// ---- Sources ----------------------------------------------------------------------------------

void TfmImport::LoadSource(QTreeWidgetItem *root)
{
    // Roots already read without error are left alone. Any other root is read again from scratch,
    // and the children of an earlier failed read are thrown away.
    if (!root || KindOf(root) != RootNode || root->data(0, LoadedRole).toBool())
        return;
    // The wait cursor is pushed once here and popped once at the end. The loaders pop and push it
    // around each message box so the user sees a normal cursor over the message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qDeleteAll(root->takeChildren());
    const int number = root->data(0, SourceRole).toInt();
    if (number == 0)
        loadOutlook(root);
    else
        loadExternal(root, number);
    // Shown open when it has contacts (no second load: the node has children by then).
    root->setExpanded(root->childCount() > 0);
    QApplication::restoreOverrideCursor();
}

void TfmImport::loadOutlook(QTreeWidgetItem *root)
{
    qdcore::LocalSettings settings;
    settings.Load(m_dm.LocalIniFile);
    // The address book file is taken from the local settings again on every attempt to load it.
    m_outlook.SetOLEObject(TOutlookConnect::FileFromSettings(settings, m_dm.WorkDir));
    if (!m_outlook.SetConnected(true)) {
        // The node stays empty; a later double click tries again.
        qWarning().noquote() << m_outlook.Error().message << "-" << m_outlook.Error().detail;
        QApplication::restoreOverrideCursor();
        showMessage(m_outlook.Error().message + QLatin1Char('\n') + m_outlook.Error().detail);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // A failed count leaves its message in failure, so the loop never runs.
    const qddb::LookupValue<int> count = m_outlook.ContactCount();
    QList<QTreeWidgetItem *> contacts;
    QString failure = count.message;
    // Contacts are numbered from 1. The loop stops at the first contact that cannot be read and
    // keeps the ones read before it.
    for (int i = 1; i <= count.value && failure.isEmpty(); ++i) {
        const qddb::LookupValue<TOutlookContact> item = m_outlook.Contact(i);
        if (item.failed()) {
            failure = item.message;
            break;
        }
        QTreeWidgetItem *contact = newNode(ContactNode, item.value.DisplayName());
        for (const QString &value : item.value.Numbers())
            contact->addChild(newNode(NumberNode, value));
        contacts << contact;
    }
    root->addChildren(contacts);
    // A partial read is still shown but is not marked as loaded, so the next load replaces it
    // completely.
    root->setData(0, LoadedRole, failure.isEmpty());
    // The warnings follow the failure message, and each one is shown in its own box.
    QStringList messages = m_outlook.Warnings();
    if (!failure.isEmpty())
        messages.prepend(failure);
    // The tree holds the contacts now; the file is not needed any longer.
    m_outlook.SetConnected(false);
    QApplication::restoreOverrideCursor();
    for (const QString &message : std::as_const(messages))
        showMessage(message);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfmImport::loadExternal(QTreeWidgetItem *root, int number)
{
    const qdcore::ExternalRead read = qdcore::ReadExternalSource(m_dm.ExternalSources.at(number - 1), number);
    QList<QTreeWidgetItem *> contacts;
    // Entries returned by a failed read still appear until the next attempt replaces them.
    for (const qdcore::ExternalEntry &entry : read.entries) {
        QTreeWidgetItem *contact = newNode(ContactNode, entry.name);
        for (const QString &value : entry.values)
            contact->addChild(newNode(NumberNode, value));
        contacts << contact;
    }
    root->addChildren(contacts);
    // A source that failed is read again, whole, at the next try.
    root->setData(0, LoadedRole, !read.failed());
    if (read.failed()) {
        qWarning().noquote() << read.message << "-" << read.detail;
        QApplication::restoreOverrideCursor();
        showMessage(read.UserText());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

// ---- Phonebook tree ---------------------------------------------------------------------------

std::optional<qddb::OwnedKey> TfmImport::contactOf(const QTreeWidgetItem *bookItem) const
{
    // A number node stands for its parent contact, so the key is always read from a contact node.
    if (bookItem && KindOf(bookItem) == NumberNode)
        bookItem = bookItem->parent();
    return bookItem ? keyFrom(bookItem->data(0, KeyRole).toStringList()) : std::nullopt;
}

void TfmImport::RebuildBookTree()
{
    // The open contacts and the current node are kept across the rebuild.
    QSet<QStringList> expanded;
    // Only top-level contacts can be expanded, so their keys are all that needs to be remembered.
    for (int i = 0; i < m_book->topLevelItemCount(); ++i) {
        if (m_book->topLevelItem(i)->isExpanded())
            expanded.insert(m_book->topLevelItem(i)->data(0, KeyRole).toStringList());
    }
    const QTreeWidgetItem *was = m_book->currentItem();
    const QStringList currentKey = was ? was->data(0, KeyRole).toStringList() : QStringList();
    // A current number is found again by its row index, and a current contact by its key, with its
    // index taken as 0.
    const qlonglong currentIndex = was && KindOf(was) == NumberNode ? was->data(0, IndexRole).toLongLong() : 0;

    m_book->clear();
    qddb::BookReportChoice choice;
    choice.scope = m_scope;
    const auto rows = qddb::ReadBookReport(m_dm.ODBCqdmx, m_dm.Scope(), choice);
    QList<QTreeWidgetItem *> contacts;
    QTreeWidgetItem *current = nullptr;
    for (const qddb::BookReportRow &row : rows.value) {
        const QStringList key = keyList(row.head.key);
        // A new contact node starts whenever the key differs from the previous row's key, so the
        // rows of one contact must come together or that contact appears twice.
        if (contacts.isEmpty() || contacts.last()->data(0, KeyRole).toStringList() != key) {
            QString text = row.head.key.name + QStringLiteral(" - ");
            // Company contacts show "name - ", and the others add the owner in brackets, as in
            // "name - [owner]".
            if (row.head.key.tyown != QLatin1String(qddb::ScopeCompany))
                text += QLatin1Char('[') + row.head.key.owner + QLatin1Char(']');
            QTreeWidgetItem *contact = newNode(ContactNode, text);
            contact->setData(0, KeyRole, key);
            contacts << contact;
            if (!current && key == currentKey && currentIndex == 0)
                current = contact;
        }
        QTreeWidgetItem *number = newNode(NumberNode, row.number.numfax + QStringLiteral(" - ") + row.number.dest);
        number->setData(0, IndexRole, row.number.index);
        number->setData(0, KeyRole, key);
        contacts.last()->addChild(number);
        if (currentIndex != 0 && row.number.index == currentIndex)
            current = number;
    }
    m_book->addTopLevelItems(contacts);
    for (QTreeWidgetItem *contact : std::as_const(contacts))
        contact->setExpanded(expanded.contains(contact->data(0, KeyRole).toStringList()));
    if (current)
        m_book->setCurrentItem(current);
    // The error is shown after the tree holds whatever rows were read.
    if (rows.failed())
        qdwidgets::ShowDatabaseError(TreeFailed, rows.detail, this, m_dm.Ui());
}

void TfmImport::DeleteCurrent()
{
    QTreeWidgetItem *item = m_book->currentItem();
    if (!item)
        return;
    qddb::ChangeResult result;
    // A number is deleted by its row index, a contact by its key.
    if (KindOf(item) == NumberNode) {
        result = qddb::DeleteNumber(m_dm.ODBCqdmx, m_dm.Scope(), item->data(0, IndexRole).toLongLong());
    } else if (const auto key = contactOf(item)) {
        result = qddb::DeleteContact(m_dm.ODBCqdmx, m_dm.Scope(), *key);
    }
    // Every message and its detail go to the log, while the user sees one general message.
    if (!result.ok()) {
        for (int i = 0; i < result.messages.size(); ++i)
            qWarning().noquote() << result.messages[i] << "-" << result.details.value(i);
        showMessage(DeleteFailed);
    }
    // The tree is rebuilt even after a failure, so it shows what the database holds.
    RebuildBookTree();
}

// ---- Copying ----------------------------------------------------------------------------------

QString TfmImport::askScope(const QPoint &at)
{
    // exec blocks until the user chooses. Dismissing the menu gives no action and therefore an
    // empty scope, which every caller treats as a cancel.
    const QAction *chosen = m_scopeMenu->exec(at);
    return chosen ? chosen->data().toString() : QString();
}

void TfmImport::CopyCurrent(std::optional<QPoint> menuAt)
{
    QTreeWidgetItem *source = m_sources->currentItem();
    if (!source)
        return;
    // Without a given point the menu opens under the copy button's bottom-left corner.
    const QPoint at = menuAt.value_or(m_copy->mapToGlobal(QPoint(0, m_copy->height())));
    const std::optional<qddb::OwnedKey> target = contactOf(m_book->currentItem());
    // A number can only join an existing contact, which is taken from the phonebook tree's current
    // node or from that node's parent.
    if (KindOf(source) == NumberNode && !target) {
        showMessage(ChooseContact);
        return;
    }
    copyNode(source, target, at);
}

void TfmImport::dropped(const QString &payload, const QStringList &target)
{
    // The dragged node, found again by its place in the source tree.
    QTreeWidgetItem *node = nullptr;
    // Each step of the path must be a number that names an existing row. A bad step, or a source
    // tree that has changed since the drag, ends the drop without a message.
    for (const QString &row : payload.split(QLatin1Char('/'))) {
        bool ok = false;
        const int at = row.toInt(&ok);
        node = !ok ? nullptr : node ? node->child(at) : m_sources->topLevelItem(at);
        if (!node)
            return;
    }
    const std::optional<qddb::OwnedKey> key = keyFrom(target);
    // A number dropped beside the contacts has nowhere to go.
    if (KindOf(node) == NumberNode && !key)
        return;
    // The scope menu opens where the mouse is.
    copyNode(node, key, QCursor::pos());
}

void TfmImport::copyNode(QTreeWidgetItem *source, const std::optional<qddb::OwnedKey> &target, const QPoint &menuAt)
{
    switch (KindOf(source)) {
    case RootNode: {
        // A root copied before it was opened is read now. An empty or unreadable source copies
        // nothing.
        LoadSource(source);
        if (source->childCount() == 0)
            return;
        // With Crea lista di prelievo checked, a list name is required before anything is written.
        if (m_makeList->isChecked() && m_listName->text().trimmed().isEmpty()) {
            showMessage(ListNameMissing);
            m_listName->setFocus();
            return;
        }
        const QString scope = askScope(menuAt);
        if (scope.isEmpty())
            return;
        copySource(source, scope);
        break;
    }
    case ContactNode: {
        const QString scope = askScope(menuAt);
        if (scope.isEmpty())
            return;
        // The contact is copied with all its child numbers into the chosen scope.
        qddb::ImportContact contact{source->text(0), {}};
        for (int i = 0; i < source->childCount(); ++i)
            contact.numbers << source->child(i)->text(0);
        showFailures(qddb::CopyContact(m_dm.ODBCqdmx, m_dm.Scope(), scope, contact), this, m_dm.Ui());
        break;
    }
    case NumberNode:
        if (!target)
            return;
        // The number goes to the target contact; no scope is asked.
        showFailures(qddb::CopyNumber(m_dm.ODBCqdmx, m_dm.Scope(), *target, source->text(0)), this, m_dm.Ui());
        break;
    }
    // The tree is rebuilt after every copy that went ahead; the early returns leave it as it was.
    RebuildBookTree();
}

void TfmImport::copySource(QTreeWidgetItem *root, const QString &scope)
{
    QList<qddb::ImportContact> contacts;
    contacts.reserve(root->childCount());
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem *item = root->child(i);
        qddb::ImportContact contact{item->text(0), {}};
        for (int k = 0; k < item->childCount(); ++k)
            contact.numbers << item->child(k)->text(0);
        contacts << contact;
    }
    // When the box is unchecked, the list name passed on is empty.
    const QString list = m_makeList->isChecked() ? m_listName->text() : QString();

    std::unique_ptr<QProgressDialog> progress;
    // For example, 501 contacts get a progress dialog and 500 do not. The dialog appears only if
    // the work lasts longer than half a second.
    if (contacts.size() > ProgressThreshold) {
        progress = std::make_unique<QProgressDialog>(ProgressText, QStringLiteral("Annulla"), 0, int(contacts.size()), this);
        progress->setObjectName(QStringLiteral("pdCopia"));
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
        progress->setValue(0);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const qddb::ImportResult result = qddb::ImportSource(
        m_dm.ODBCqdmx, m_dm.Scope(), scope, contacts, list, [&progress](int done, int total) {
            // Without a dialog the import cannot be cancelled from here.
            if (!progress)
                return true;
            // The maximum comes from the total that the import reports, not from the contact
            // count. Returning false asks ImportSource to stop.
            progress->setMaximum(total);
            progress->setValue(done);
            return !progress->wasCanceled();
        });
    QApplication::restoreOverrideCursor();
    // The progress dialog is closed before any message box appears.
    progress.reset();
    const QString rolledBack = QString::fromUtf8(qddb::ImportRolledBack);
    // Both a failure and a cancellation end with the ImportRolledBack text, and a failure puts its
    // own message before it.
    if (result.failed()) {
        qWarning().noquote() << result.message << "-" << result.detail;
        showMessage(result.message + QLatin1Char('\n') + rolledBack);
    } else if (result.cancelled) {
        showMessage(rolledBack);
    }
}

} // namespace qdbook
