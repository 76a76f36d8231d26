/*
 * Builds the distribution-list dialog and runs its whole edit cycle against the database through
 * qddb calls. The mode string steers everything: "I" lets the name and scope be chosen, "M" edits
 * a stored list, and "C" only shows the list and lets OK close it. Members arrive from the
 * phonebook tree by a drop, by Aggiungi or through AddMembers, and each change is written at once
 * and followed by LoadMembers, so the grid mirrors the database and m_indexes holds the row index
 * behind each grid row. A new list is written before its first member, and m_writtenHere lets
 * reject delete it again.
 */
#include "tfmdist.h"

#include "bookui.h"
#include "disttree.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"

#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdbook {

namespace {

// Creates a named line edit; a maxLength of zero or less leaves Qt's default limit in place.
QLineEdit *field(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// The tree's own scope choices carry names of their own: the list's choices are in the same
// window.
constexpr const char *TreeScopeNames[] = {"rbRubPersonale", "rbRubGruppo", "rbRubAziendale", "rbRubTutto"};

} // namespace

TfmDist::TfmDist(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmDist"));
    setWindowTitle(QStringLiteral("Tabella Lista di distribuzione"));
    setMinimumSize(630, 450);
    new TQDResize(this);

    m_name = field(this, "edNome", 30);
    m_owner = field(this, "edProprietario", 20);
    m_owner->setReadOnly(true);
    qdform::SetSilver(m_owner, true);
    m_descr = field(this, "edDescrizione");
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nome:"), m_name);
    fields->addRow(QStringLiteral("Proprietario:"), m_owner);
    fields->addRow(QStringLiteral("Descrizione:"), m_descr);

    auto *scopeBox = new QGroupBox(this);
    scopeBox->setObjectName(QStringLiteral("gbTipo"));
    auto *scopeRow = new QVBoxLayout(scopeBox);
    // Only the first three scope choices are offered for the list itself, while the tree's row
    // below takes four. Each button hands its scope code to scopeChosen, which acts only while the
    // list is new.
    m_scopes = scopeButtons(scopeBox, scopeRow, 3);
    for (int i = 0; i < m_scopes.size(); ++i) {
        const QString scope = QString::fromLatin1(ScopeChoices[i].scope);
        connect(m_scopes[i], &QRadioButton::toggled, this, [this, scope](bool on) {
            if (on)
                scopeChosen(scope);
        });
    }
    auto *head = new QHBoxLayout;
    head->addLayout(fields, 1);
    head->addWidget(scopeBox);

    // The members, with the button and the menu item that remove one.
    QToolButton *remove = pictureButton(this, "sbCancella", "cestino", "Cancella un record");
    // The grid holds only text, so the row index of the member shown in a row is kept at the same
    // position in m_indexes.
    m_members = new QTableWidget(0, 5, this);
    m_members->setObjectName(QStringLiteral("DBGrid1"));
    m_members->setAccessibleName(QStringLiteral("Elementi della lista"));
    m_members->setHorizontalHeaderLabels({QStringLiteral("Rubrica"), QStringLiteral("Tipo"),
                                          QStringLiteral("Proprietario"), QStringLiteral("Destinatario"),
                                          QStringLiteral("Numero FAX")});
    m_members->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_members->setSelectionMode(QAbstractItemView::SingleSelection);
    m_members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_members->verticalHeader()->hide();
    m_members->verticalHeader()->setDefaultSectionSize(m_members->fontMetrics().height() + 6);
    m_members->horizontalHeader()->setStretchLastSection(true);
    m_members->setColumnWidth(0, 130);
    m_members->setColumnWidth(1, 40);
    m_members->setColumnWidth(2, 90);
    m_members->setColumnWidth(3, 110);
    m_members->setContextMenuPolicy(Qt::CustomContextMenu);
    m_members->setAcceptDrops(true);
    // Drags and drops arrive at the viewport rather than the table itself, so the filter is
    // installed there and eventFilter tests for exactly that object.
    m_members->viewport()->installEventFilter(this);
    m_menu = new QMenu(this);
    QAction *menuDelete = m_menu->addAction(QStringLiteral("Cancella"));
    menuDelete->setObjectName(QStringLiteral("miCancella"));
    auto *membersSide = new QVBoxLayout;
    auto *memberButtons = new QHBoxLayout;
    memberButtons->addWidget(remove);
    memberButtons->addStretch();
    membersSide->addLayout(memberButtons);
    membersSide->addWidget(m_members, 1);

    // Moving a number without the mouse: the tree's current contact or number in, the current
    // member out.
    auto *add = new QPushButton(QStringLiteral("&Aggiungi"), this);
    add->setObjectName(QStringLiteral("bbAggiungi"));
    add->setAutoDefault(false);
    add->setToolTip(QStringLiteral("Aggiunge alla lista il contatto o il numero scelto nella rubrica"));
    auto *drop = new QPushButton(QStringLiteral("&Rimuovi"), this);
    drop->setObjectName(QStringLiteral("bbRimuovi"));
    drop->setAutoDefault(false);
    drop->setToolTip(QStringLiteral("Toglie dalla lista l'elemento scelto"));
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(add);
    moves->addWidget(drop);
    moves->addStretch();

    auto *book = new QGroupBox(QStringLiteral("Rubrica QDMX"), this);
    book->setObjectName(QStringLiteral("gbRubrica"));
    auto *bookLayout = new QVBoxLayout(book);
    auto *treeScopeRow = new QHBoxLayout;
    // Each of the tree's four buttons fills the tree with its own scope. showEvent later checks
    // the last one without running this handler.
    m_treeScopes = scopeButtons(book, treeScopeRow, 4);
    for (int i = 0; i < m_treeScopes.size(); ++i) {
        m_treeScopes[i]->setObjectName(QLatin1String(TreeScopeNames[i]));
        const QString scope = QString::fromLatin1(ScopeChoices[i].scope);
        connect(m_treeScopes[i], &QRadioButton::toggled, this, [this, scope](bool on) {
            if (on) {
                m_treeScope = scope;
                m_tree->Fill(scope);
            }
        });
    }
    treeScopeRow->addStretch();
    m_tree = new DistTree(dm, book);
    bookLayout->addLayout(treeScopeRow);
    bookLayout->addWidget(m_tree, 1);

    auto *body = new QHBoxLayout;
    body->addLayout(membersSide, 3);
    body->addLayout(moves);
    body->addWidget(book, 2);

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(body, 1);
    layout->addLayout(qdform::OkCancelRow(this, ok, cancel));

    connect(ok, &QPushButton::clicked, this, &TfmDist::okClicked);
    connect(remove, &QToolButton::clicked, this, &TfmDist::removeMember);
    connect(menuDelete, &QAction::triggered, this, &TfmDist::removeMember);
    connect(drop, &QPushButton::clicked, this, &TfmDist::removeMember);
    connect(add, &QPushButton::clicked, this, [this] { AddMembers(m_tree->CurrentIndexes()); });
    connect(m_members, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_members->viewport()->mapToGlobal(at)); });
    // Recomputes the enabled state of the three buttons whenever the tree's current item, the
    // grid's current cell or the mode changes. In mode "C" all three stay disabled.
    const auto enableMoves = [this, add, drop, remove] {
        const bool editable = m_mode != QLatin1String("C");
        add->setEnabled(editable && m_tree->currentItem());
        drop->setEnabled(editable && m_members->currentRow() >= 0);
        remove->setEnabled(editable);
    };
    connect(m_tree, &QTreeWidget::currentItemChanged, this, enableMoves);
    connect(m_members, &QTableWidget::currentCellChanged, this, enableMoves);
    connect(this, &TfmDist::modeChanged, this, enableMoves);
    // Runs after the connections, so its setMode emits modeChanged and the buttons start in the
    // right state.
    SetNew();
}

void TfmDist::setMode(const QString &mode)
{
    m_mode = mode;
    emit modeChanged();
}

void TfmDist::SetNew()
{
    // The mode is set first because scopeChosen ignores every call outside "I".
    setMode(QStringLiteral("I"));
    m_writtenHere = false;
    m_name->clear();
    m_name->setReadOnly(false);
    qdform::SetSilver(m_name, false);
    m_descr->clear();
    for (QRadioButton *b : std::as_const(m_scopes))
        b->setEnabled(true);
    // When this button is already checked no toggled signal is emitted, so scopeChosen is also
    // called directly below to fill in the owner.
    m_scopes[2]->setChecked(true);   // "Aziendale"
    scopeChosen(QString::fromLatin1(qddb::ScopeCompany));
    m_members->setRowCount(0);
    m_indexes.clear();
    m_name->setFocus();
}

bool TfmDist::SetList(const qddb::OwnedKey &key, const QString &mode)
{
    // A failed read shows its error. A read that returns no value makes SetList return false,
    // whether or not an error was shown.
    const auto read = qddb::ReadDistList(m_dm.ODBCqdmx, m_dm.Scope(), key);
    if (read.failed())
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
    if (!read.value)
        return false;
    // Any mode other than "C" becomes "M"; for example "X" opens the list for editing.
    setMode(mode == QLatin1String("C") ? mode : QStringLiteral("M"));
    m_writtenHere = false;
    m_descr->setText(read.value->descr);
    showStored(*read.value);
    LoadMembers();
    m_descr->setFocus();
    return true;
}

// The stored name, scope and owner, which no longer change.
void TfmDist::showStored(const qddb::DistHead &head)
{
    m_scope = head.key.tyown;
    showStoredKey(head.key, m_name, m_scopes, m_owner);
}

void TfmDist::scopeChosen(const QString &scope)
{
    // Outside "I" the scope and owner are the stored ones, so a toggled scope button changes
    // nothing.
    if (m_mode != QLatin1String("I"))
        return;
    m_scope = scope;
    // The owner shown follows the chosen scope. Key() reads it back from this field.
    m_owner->setText(qddb::ScopeOwner(m_dm.Scope(), scope));
}

qddb::OwnedKey TfmDist::Key() const
{
    // The key is made from the name, scope and owner as the form shows them. In "I" this is the
    // key that writeNewList will write.
    return {m_name->text(), m_scope, m_owner->text()};
}

void TfmDist::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mode == QLatin1String("C"))
        return;
    // Every showing starts from "Tutto".
    {
        // The blocker keeps the button's own handler from filling the tree, so the tree is filled
        // only once below, with an empty scope.
        const QSignalBlocker quiet(m_treeScopes.last());
        m_treeScopes.last()->setChecked(true);
    }
    m_treeScope.clear();
    m_tree->Fill(m_treeScope);
}

void TfmDist::LoadMembers()
{
    QList<qddb::DistNumber> members;
    // A new list has nothing stored, so the grid is emptied without a read.
    if (m_mode != QLatin1String("I")) {
        const auto read = qddb::ReadDistMembers(m_dm.ODBCqdmx, m_dm.Scope(), Key());
        if (read.failed())
            qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
        members = read.value;
    }
    // The current row survives the reload, clamped to the new size. Row 4 with three members left
    // becomes row 2, and no current row (-1) becomes row 0.
    const int current = m_members->currentRow();
    m_members->setRowCount(int(members.size()));
    m_indexes.clear();
    for (int row = 0; row < members.size(); ++row) {
        const qddb::DistNumber &n = members[row];
        m_indexes << n.index;
        const QStringList cells{n.contact.name, n.contact.tyown, n.contact.owner, n.dest, n.numfax};
        for (int column = 0; column < cells.size(); ++column)
            m_members->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    if (!m_indexes.isEmpty())
        m_members->setCurrentCell(qBound(0, current, int(m_indexes.size()) - 1), 0);
}

bool TfmDist::writeNewList()
{
    // The name is checked here as well as in okClicked, because AddMembers reaches this method
    // without going through OK.
    if (m_name->text().isEmpty()) {
        m_dm.Ui().ShowMessage(this, MissingNameMessage);
        m_name->setFocus();
        return false;
    }
    const qddb::DistHead head{Key(), m_descr->text()};
    // The flag is true here. okClicked passes false when it saves a list that is already stored.
    const qddb::ChangeResult result = qddb::SaveDistList(m_dm.ODBCqdmx, m_dm.Scope(), head, true);
    showFailures(result, this, m_dm.Ui());
    if (!result.ok())
        return false;
    // From now on reject deletes this list, and mode "M" fixes its name and scope.
    m_writtenHere = true;
    setMode(QStringLiteral("M"));
    showStored(head);
    return true;
}

void TfmDist::AddMembers(const QList<qlonglong> &indexes)
{
    if (m_mode == QLatin1String("C") || indexes.isEmpty())
        return;
    // A new list must exist before members can refer to it. An empty name or a failed write stops
    // the whole add.
    if (m_mode == QLatin1String("I") && !writeNewList())
        return;
    // Each number is added on its own, so one refusal does not stop the rest. The grid is read
    // again once, at the end.
    for (qlonglong index : indexes)
        showFailures(qddb::AddDistMember(m_dm.ODBCqdmx, m_dm.Scope(), Key(), index), this, m_dm.Ui());
    LoadMembers();
}

void TfmDist::removeMember()
{
    const int row = m_members->currentRow();
    // The row must have a matching index. The confirmation is tested last, so the question is
    // asked only when there is something to remove.
    if (m_mode == QLatin1String("C") || row < 0 || row >= m_indexes.size()
        || !m_dm.Ui().AskYesNo(this, QString::fromUtf8(DeleteCaption), QString::fromUtf8(DeleteQuestion)))
        return;
    showFailures(qddb::RemoveDistMember(m_dm.ODBCqdmx, m_dm.Scope(), Key(), m_indexes[row]), this, m_dm.Ui());
    LoadMembers();
}

void TfmDist::okClicked()
{
    // Mode "C" only presents the list for the delete question, so OK just closes the dialog.
    if (m_mode == QLatin1String("C")) {
        accept();
        return;
    }
    if (m_name->text().isEmpty()) {
        m_dm.Ui().ShowMessage(this, MissingNameMessage);
        m_name->setFocus();
        return;
    }
    // A new list is written here if no member has written it yet. accept does not go through
    // reject, so the written list stays.
    if (m_mode == QLatin1String("I")) {
        if (writeNewList())
            accept();
        return;
    }
    // A failure keeps the form open with what was typed.
    const qddb::ChangeResult result =
        qddb::SaveDistList(m_dm.ODBCqdmx, m_dm.Scope(), {Key(), m_descr->text()}, false);
    showFailures(result, this, m_dm.Ui());
    if (result.ok())
        accept();
}

void TfmDist::reject()
{
    // A new list given up: what the form wrote for it goes, members first.
    if (m_writtenHere) {
        // A failed delete is shown but the dialog still closes. The flag is cleared so that a
        // second reject does not delete the list twice.
        showFailures(qddb::DeleteDistList(m_dm.ODBCqdmx, m_dm.Scope(), Key()), this, m_dm.Ui());
        m_writtenHere = false;
    }
    QDialog::reject();
}

void TfmDist::keyPressEvent(QKeyEvent *event)
{
    // Delete on the grid removes the current member. Every other key, Escape included, goes to
    // QDialog.
    if (event->key() == Qt::Key_Delete && m_members->hasFocus()) {
        removeMember();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfmDist::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_members->viewport())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // A drag over the grid is accepted only when its data carries row indexes from the tree
        // and the list can still change. Returning true keeps the table from handling the event
        // itself.
        if (m_mode != QLatin1String("C") && !DistTree::IndexesIn(drag->mimeData()).isEmpty()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QList<qlonglong> indexes = DistTree::IndexesIn(drop->mimeData());
        if (m_mode == QLatin1String("C") || indexes.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // AddMembers writes a new list first, so the first drop onto a new list's grid is what
        // writes the list.
        AddMembers(indexes);
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace qdbook
