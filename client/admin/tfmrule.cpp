/*
 * Edits one operation of a rule, which is one row of qdrulerow. The window has a type combo, a
 * condition, seven event check boxes, and either a list of users or a command with parameters,
 * depending on the type. Open only locates the row or prepares an insert. The first showEvent
 * loads the department tree and combos and copies the stored values in, and applyType enables
 * whichever panel the type calls for. Users reach the list through the add button, by activating a
 * tree node, through the proprietor button, or by dragging a tree node. A dragged node travels as
 * its text path and NodeAt resolves it back. Save validates the fields, then write either inserts
 * with the next row number or updates only if the stored values are unchanged.
 */
#include "tfmrule.h"

#include "combocheck.h"
#include "dmdb.h"
#include "formlook.h"
#include "keyedtable.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "qdresize.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qdadmin {

namespace {

// The event columns, in the order of the window's check boxes.
const QStringList EventColumns{QStringLiteral("qdeinput"),   QStringLiteral("qdesubmit"),
                               QStringLiteral("qdesendok"),  QStringLiteral("qdesendko"),
                               QStringLiteral("qdesendrq"),  QStringLiteral("qdetransfin"),
                               QStringLiteral("qdetransfout")};

// These are the stored texts for a set and an unset event flag. When reading, only a trimmed "T"
// counts as set.
const QString Yes = QStringLiteral("T");
const QString No = QStringLiteral("F");

const QString UpdateMessage = QStringLiteral("Attenzione: errore in aggiornamento operazioni");
const QString MissingMessage = QStringLiteral("Mancano parametri obbligatori");

// The department tree hands a dragged node over as its texts from the root, so the list takes
// only what the tree itself shows.
class DepartmentTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only this window's own format is offered, so the list's filter can reject drops from
    // anywhere else.
    QStringList mimeTypes() const override { return {TfmRule::NodeMimeType}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty())
            return nullptr;
        QStringList path;
        // The path is built by walking up through the parents and prepending each text. A user
        // under a department under the root gives "root\ndepartment\nuser".
        for (const QTreeWidgetItem *node = items.first(); node; node = node->parent())
            path.prepend(node->text(0));
        auto *data = new QMimeData;
        data->setData(TfmRule::NodeMimeType, path.join(QLatin1Char('\n')).toUtf8());
        return data;
    }
};

// Makes a named frame with a styled panel border, used for the users and command sections.
QFrame *panel(QWidget *parent, const char *name)
{
    auto *frame = qdform::Named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

// These are the type codes whose parameter is a list of user names rather than a command.
bool TfmRule::IsUserListType(const QString &code)
{
    return code == QLatin1String("MM") || code == QLatin1String("MA") || code == QLatin1String("ML");
}

TfmRule::TfmRule(TDmDB &dm, const QString &rule, QWidget *parent)
    : TableEditWindow(parent), m_dm(dm), m_rule(rule)
{
    setObjectName(QStringLiteral("TfmRule"));
    setWindowTitle(QStringLiteral("Editing operazione"));
    new TQDResize(this);
    auto *layout = new QVBoxLayout(this);
    // With SetFixedSize, the window takes the size of its layout and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *top = new QGridLayout;
    cbTipo = qdform::Named(new QComboBox(this), "cbTipo");
    // Typed text is never added as a new item. Whether the text is valid is checked separately, by
    // IsComboTextValid and by ComboCheck.
    cbTipo->setEditable(true);
    cbTipo->setInsertPolicy(QComboBox::NoInsert);
    cbTipo->setMinimumWidth(260);
    top->addWidget(qdform::CaptionLabel(QStringLiteral("Tipo operazione"), cbTipo, this), 0, 0);
    top->addWidget(cbTipo, 0, 1);
    eCond = qdform::Named(new QLineEdit(this), "eCond");
    top->addWidget(qdform::CaptionLabel(QStringLiteral("Condizione"), eCond, this), 1, 0);
    top->addWidget(eCond, 1, 1);
    layout->addLayout(top);

    auto *eventBox = qdform::Named(new QGroupBox(QStringLiteral("Eventi"), this), "gbEventi");
    auto *eventGrid = new QGridLayout(eventBox);
    // Each entry pairs the member to fill with its object name and caption. The order matches
    // EventColumns and events().
    const QList<QPair<QCheckBox **, QPair<const char *, const char *>>> boxes{
        {&cbxIN, {"cbxIN", "Input"}},           {&cbxOUT, {"cbxOUT", "Submit"}},
        {&cbxSendOK, {"cbxSendOK", "Send OK"}}, {&cbxSendKO, {"cbxSendKO", "Send KO"}},
        {&cbxSendRQ, {"cbxSendRQ", "Send RQ"}}, {&cbxTrasfIN, {"cbxTrasfIN", "Trasf. IN"}},
        {&cbxTrasfOUT, {"cbxTrasfOUT", "Trasf. OUT"}}};
    for (int i = 0; i < boxes.size(); ++i) {
        *boxes[i].first = qdform::Named(new QCheckBox(QString::fromLatin1(boxes[i].second.second), eventBox),
                                        boxes[i].second.first);
        // The boxes are laid out four per row: boxes 0 to 3 fill the first row and boxes 4 to 6
        // the second.
        eventGrid->addWidget(*boxes[i].first, i / 4, i % 4);
    }
    layout->addWidget(eventBox);

    // The users: the department tree, the list, and the ways from one to the other.
    pnUtenti = panel(this, "pnUtenti");
    auto *users = new QGridLayout(pnUtenti);
    TreeView1 = qdform::Named(new DepartmentTree(pnUtenti), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setDragEnabled(true);
    TreeView1->setDragDropMode(QAbstractItemView::DragOnly);
    TreeView1->setMinimumSize(200, 180);
    ListBox1 = qdform::Named(new QListWidget(pnUtenti), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setAcceptDrops(true);
    // Drops arrive at the viewport, so the viewport must accept them too. The filter on the
    // viewport handles the drag events, and the filter on the list handles the Delete key.
    ListBox1->viewport()->setAcceptDrops(true);
    ListBox1->setDropIndicatorShown(true);
    ListBox1->setMinimumSize(160, 180);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox1->installEventFilter(this);
    ListBox1->viewport()->installEventFilter(this);
    users->addWidget(qdform::CaptionLabel(QStringLiteral("Seleziona utenti"), TreeView1, pnUtenti), 0, 0);
    users->addWidget(qdform::CaptionLabel(QStringLiteral("Elenco utenti"), ListBox1, pnUtenti), 0, 2);
    users->addWidget(TreeView1, 1, 0);
    auto *between = new QVBoxLayout;
    bbAggiungi = qdform::Named(new QPushButton(QStringLiteral("Aggiungi >"), pnUtenti), "bbAggiungi");
    bbAggiungi->setToolTip(QStringLiteral("Aggiunge all'elenco gli utenti del nodo selezionato"));
    bbAggiungi->setAccessibleName(QStringLiteral("Aggiungi"));
    bbAggiungi->setAccessibleDescription(bbAggiungi->toolTip());
    between->addStretch();
    between->addWidget(bbAggiungi);
    between->addStretch();
    users->addLayout(between, 1, 1);
    users->addWidget(ListBox1, 1, 2);
    Button1 = qdform::Named(new QPushButton(QStringLiteral("Aggiungi PROPR"), pnUtenti), "Button1");
    users->addWidget(Button1, 2, 2);
    layout->addWidget(pnUtenti);

    auto *listMenu = new QMenu(this);
    QAction *deleteUsers = listMenu->addAction(QStringLiteral("Cancella"));
    deleteUsers->setObjectName(QStringLiteral("miCancella"));

    pnComando = panel(this, "pnComando");
    auto *command = new QGridLayout(pnComando);
    cbPrinter = qdform::Named(new QComboBox(pnComando), "cbPrinter");
    cbPrinter->setEditable(true);
    cbPrinter->setInsertPolicy(QComboBox::NoInsert);
    par1 = qdform::Named(new QLineEdit(pnComando), "par1");
    command->addWidget(qdform::CaptionLabel(QStringLiteral("Comando"), cbPrinter, pnComando), 0, 0);
    command->addWidget(cbPrinter, 0, 1);
    command->addWidget(qdform::CaptionLabel(QStringLiteral("Parametri del comando"), par1, pnComando), 1, 0);
    command->addWidget(par1, 1, 1);
    layout->addWidget(pnComando);

    layout->addLayout(qdform::OkCancelRow(this, bbOK, bbAnnulla));

    // The type chosen decides which panel is asked for; leaving the box checks it first.
    connect(cbTipo, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // The type code is taken only from text that matches an item. applyType still runs on
        // every change, with the first two characters, so the panels follow the typing before the
        // text becomes valid.
        if (qdwidgets::IsComboTextValid(cbTipo))
            m_typeCode = text.left(2);
        applyType(text.left(2));
    });
    // When focus leaves the type box, invalid text shows the invalid-choice message and the check
    // returns false. Valid text updates m_typeCode.
    new ComboCheck(cbTipo, [this](QComboBox *box) {
        if (!qdwidgets::IsComboTextValid(box)) {
            m_dm.Ui().ShowMessage(this, qdwidgets::InvalidComboMessage);
            return false;
        }
        m_typeCode = box->currentText().left(2);
        return true;
    });
    qdwidgets::InstallComboCheck(cbPrinter, m_dm.Ui());
    connect(bbAggiungi, &QPushButton::clicked, this, [this] { AddNode(TreeView1->currentItem()); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *node) { AddNode(node); });
    // This adds the fixed proprietor user name, subject to the same duplicate check as any other
    // name.
    connect(Button1, &QPushButton::clicked, this, [this] { addUser(QString::fromLatin1(qddb::ProprietorUser)); });
    connect(deleteUsers, &QAction::triggered, this, &TfmRule::deleteChosenUsers);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this, listMenu](const QPoint &at) { listMenu->popup(ListBox1->viewport()->mapToGlobal(at)); });
    connect(bbOK, &QPushButton::clicked, this, &TfmRule::Save);
}

bool TfmRule::Open(EditMode mode, const QVariantList &key)
{
    m_mode = mode;
    // The record and row number are cleared so that an insert starts from empty stored values.
    // fillAndShowRow then writes blanks.
    m_record = QSqlRecord();
    m_row = 0;
    if (mode == EditMode::Insert)
        return true;
    qddb::KeyedTable rows(m_dm.ODBCqdmx, QStringLiteral("qdrulerow"));
    std::optional<QSqlRecord> row = rows.locate(key);
    if (!row) {
        // A locate that fails without any driver error means the row was not found. Only a real
        // driver error is logged.
        if (!rows.error().isEmpty())
            qWarning().noquote() << windowTitle() << "-" << rows.error();
        return false;
    }
    m_record = *row;
    // The rule and row number read here form the key that write later uses for its update.
    m_rule = m_record.value(QStringLiteral("qdrule")).toString();
    m_row = m_record.value(QStringLiteral("qdrow")).toInt();
    return true;
}

QList<QCheckBox *> TfmRule::events() const
{
    // This order must match EventColumns, because write and fillAndShowRow pair the two lists by
    // index.
    return {cbxIN, cbxOUT, cbxSendOK, cbxSendKO, cbxSendRQ, cbxTrasfIN, cbxTrasfOUT};
}

void TfmRule::showEvent(QShowEvent *event)
{
    TableEditWindow::showEvent(event);
    // Once: coming back from one of its own messages keeps what the user has entered.
    if (m_shown)
        return;
    m_shown = true;
    fillAndShowRow();
}

void TfmRule::fillAndShowRow()
{
    // The tree and both combos are filled before any value is set, so setCurrentText can match the
    // loaded items.
    qdwidgets::FillTree(TreeView1, qddb::FillDepartmentTree(m_dm.ODBCqdmx), m_dm.Ui());
    if (QTreeWidgetItem *root = TreeView1->topLevelItem(0)) {
        root->setExpanded(true);
        TreeView1->setCurrentItem(root);
    }
    qdwidgets::FillCombo(cbPrinter, qddb::LoadPrinters(m_dm.ODBCqdmx, true), m_dm.Ui());
    qdwidgets::FillCombo(cbTipo, qddb::LoadOperationTypes(m_dm.ODBCqdmx), m_dm.Ui());
    for (QCheckBox *box : events())
        box->setChecked(false);
    const auto stored = [this](const QString &column) { return m_record.value(column).toString(); };
    const QString type = stored(QStringLiteral("qdtype")).trimmed();
    QString text;
    if (!type.isEmpty()) {
        // The stored code is converted to the text shown in the combo. On a lookup failure, the
        // message is shown and whatever value was returned is used.
        const qddb::LookupValue<QString> typeText = qddb::GetOperationTypeText(m_dm.ODBCqdmx, type);
        if (typeText.failed())
            qdwidgets::ShowDatabaseError(typeText.message, typeText.detail, this, m_dm.Ui());
        text = typeText.value;
    }
    cbTipo->setCurrentText(text);
    // The code is taken from the looked-up text without checking it. An empty stored type leaves
    // the code empty, and applyType then disables both panels.
    m_typeCode = text.left(2);
    applyType(m_typeCode);
    ListBox1->clear();
    for (int i = 0; i < EventColumns.size(); ++i)
        events()[i]->setChecked(stored(EventColumns[i]).trimmed() == Yes);
    eCond->setText(stored(QStringLiteral("qdtest")));
    // A command type keeps its name in qdcmdname and its parameters in qdparam. The list types
    // store their comma-separated user names in qdparam instead.
    if (m_typeCode == CommandType) {
        cbPrinter->setCurrentText(stored(QStringLiteral("qdcmdname")));
        par1->setText(stored(QStringLiteral("qdparam")));
    } else {
        // An empty list stores an empty text: it holds no name.
        for (const QString &name : stored(QStringLiteral("qdparam")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            addUser(name);
    }
    cbTipo->setFocus();
}

void TfmRule::applyType(const QString &code)
{
    // A code that is neither kind disables both panels.
    const bool command = code == CommandType;
    const bool users = IsUserListType(code);
    pnUtenti->setEnabled(users);
    qdform::SetSilver(TreeView1, !users);
    qdform::SetSilver(ListBox1, !users);
    pnComando->setEnabled(command);
    qdform::SetSilver(cbPrinter, !command);
    qdform::SetSilver(par1, !command);
    // Switching to a command drops the user list, and switching to a list type clears the command
    // fields. Only the active panel's values survive.
    if (command)
        ListBox1->clear();
    if (users) {
        cbPrinter->setCurrentText(QString());
        par1->clear();
    }
}

void TfmRule::addUser(const QString &name)
{
    // Empty names are ignored, and so are names already in the list, compared exactly and
    // case-sensitively.
    if (name.isEmpty() || !ListBox1->findItems(name, Qt::MatchExactly).isEmpty())
        return;
    ListBox1->addItem(name);
}

void TfmRule::AddNode(const QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The depth counts ancestors: a top-level node is 0, its children are 1 and theirs are 2. A
    // node at depth 2 is added as a single user name.
    int depth = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++depth;
    if (depth == 2) {
        addUser(node->text(0));
        return;
    }
    // The root: every department's users; a department: its own.
    const QList<const QTreeWidgetItem *> departments = [node, depth] {
        QList<const QTreeWidgetItem *> list;
        if (depth == 1)
            list << node;
        else
            for (int i = 0; i < node->childCount(); ++i)
                list << node->child(i);
        return list;
    }();
    for (const QTreeWidgetItem *department : departments)
        for (int i = 0; i < department->childCount(); ++i)
            addUser(department->child(i)->text(0));
}

// The path is walked from the top level, taking at each step the first child whose text matches.
// The result is null if any step has no match, or if the path is empty.
QTreeWidgetItem *TfmRule::NodeAt(const QStringList &path) const
{
    QTreeWidgetItem *found = nullptr;
    for (const QString &text : path) {
        QTreeWidgetItem *next = nullptr;
        const int count = found ? found->childCount() : TreeView1->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *candidate = found ? found->child(i) : TreeView1->topLevelItem(i);
            if (candidate->text(0) == text)
                next = candidate;
        }
        if (!next)
            return nullptr;
        found = next;
    }
    return found;
}

QStringList TfmRule::Users() const
{
    QStringList names;
    for (int i = 0; i < ListBox1->count(); ++i)
        names << ListBox1->item(i)->text();
    return names;
}

void TfmRule::deleteChosenUsers()
{
    // Deleting the items removes them from the list widget.
    qDeleteAll(ListBox1->selectedItems());
}

bool TfmRule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteChosenUsers();
        return true;
    }
    if (watched == ListBox1->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            // Returning true in both cases keeps the list widget's own drag-and-drop handling from
            // running.
            if (drag->mimeData()->hasFormat(NodeMimeType))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!drop->mimeData()->hasFormat(NodeMimeType)) {
                drop->ignore();
                return true;
            }
            const QStringList path =
                QString::fromUtf8(drop->mimeData()->data(NodeMimeType)).split(QLatin1Char('\n'));
            // A path that no longer matches the tree yields null, and AddNode then adds nothing.
            AddNode(NodeAt(path));
            // The copy action tells the source that the node stays in the tree.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        default:
            break;
        }
    }
    return TableEditWindow::eventFilter(watched, event);
}

void TfmRule::Save()
{
    // The code stays empty until a valid type has been chosen or loaded.
    if (m_typeCode.isEmpty()) {
        m_dm.Ui().ShowMessage(this, QStringLiteral("Tipo operazione obbligatorio"));
        cbTipo->setFocus();
        return;
    }
    const QList<QCheckBox *> boxes = events();
    // At least one event must be checked, and there must be either a user in the list or a command
    // name. A list type with no users and a blank command name is refused.
    if (std::none_of(boxes.begin(), boxes.end(), [](const QCheckBox *box) { return box->isChecked(); })
        || (ListBox1->count() == 0 && cbPrinter->currentText().isEmpty())) {
        m_dm.Ui().ShowMessage(this, MissingMessage);
        return;
    }
    write();
    accept();
}

bool TfmRule::write()
{
    const bool command = m_typeCode == CommandType;
    QList<qddb::ColumnValue> values;
    // The event flags are written as "T" or "F", one per column in EventColumns order.
    for (int i = 0; i < EventColumns.size(); ++i)
        values << qddb::ColumnValue{EventColumns[i], events()[i]->isChecked() ? Yes : No};
    values << qddb::ColumnValue{QStringLiteral("qdtype"), m_typeCode}
           << qddb::ColumnValue{QStringLiteral("qdcmdname"), command ? cbPrinter->currentText() : QString()}
           << qddb::ColumnValue{QStringLiteral("qdparam"),
                                command ? par1->text() : Users().join(QLatin1Char(','))}
           << qddb::ColumnValue{QStringLiteral("qdtest"), eCond->text()};

    qddb::KeyedTable rows(m_dm.ODBCqdmx, QStringLiteral("qdrulerow"));
    if (m_mode == EditMode::Insert) {
        // The new row's key is the rule plus the next free row number for that rule. Both are
        // prepended to the column values.
        const qddb::LookupValue<int> next = qddb::NextRuleRow(m_dm.ODBCqdmx, m_rule);
        if (next.failed())
            qdwidgets::ShowDatabaseError(next.message, next.detail, this, m_dm.Ui());
        values.prepend(qddb::ColumnValue{QStringLiteral("qdrow"), next.value});
        values.prepend(qddb::ColumnValue{QStringLiteral("qdrule"), m_rule});
        // When the row number cannot be read, the insert is not attempted, and the update message
        // follows the lookup's own message.
        if (next.failed() || !rows.insert(values)) {
            qdwidgets::ShowDatabaseError(UpdateMessage, rows.error(), this, m_dm.Ui());
            return false;
        }
        return true;
    }
    // Written only while nobody else has changed the operation since it was read.
    QList<qddb::ColumnValue> read;
    // The expected values are those of the record read by Open, column by column. The same columns
    // therefore serve as both the new values and the check.
    for (const qddb::ColumnValue &value : values)
        read << qddb::ColumnValue{value.column, m_record.value(value.column)};
    const qddb::KeyedTable::Outcome outcome = rows.updateUnchanged({m_rule, m_row}, values, read);
    return ReportUpdate(outcome, UpdateMessage, rows.error(), this, m_dm);
}

} // namespace qdadmin
