/*
 * Builds the shared list window around two OwnedListModel instances over the same table: m_model
 * feeds the grid and m_names feeds the editable search box with the scope's names. Both models
 * load for m_scope, and nothing is read from the database before the first show. m_loading keeps
 * the code's own changes to the scope buttons or the search text from starting a reload. The
 * buttons and menu call the subclass's openRow, deleteRow and printList, and ReloadKeepingRow then
 * reads the grid again with the cursor kept on its row number.
 */
#include "tfmownedlist.h"

#include "bookui.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"
#include "rowgridview.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdbook {

TfmOwnedList::TfmOwnedList(TDmDB &dm, const OwnedListTable &table, const OwnedListLook &look, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QString::fromUtf8(look.caption));
    setMinimumSize(look.minWidth, look.minHeight);
    new TQDResize(this);

    auto *buttons = new QHBoxLayout;
    QToolButton *show = pictureButton(this, "sbGestione", "dettaglio", "Visualizza il record selezionato");
    QToolButton *reset = pictureButton(this, "sbReset", "refresh", "Rivisualizza tutti i record");
    QToolButton *remove = pictureButton(this, "sbCancella", "cestino", "Cancella un record");
    QToolButton *add = pictureButton(this, "sbNuovo", "nuovo", "Crea un nuovo record");
    QToolButton *print = pictureButton(this, "sbStampa", "stampa", look.printHint);
    for (QToolButton *b : {show, reset, remove, add, print})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *scopes = new QGroupBox(this);
    scopes->setObjectName(QStringLiteral("gbTipo"));
    auto *scopeRow = new QHBoxLayout(scopes);
    // The buttons come back in ScopeChoices order. The connection loop below relies on that to
    // give each button its scope code.
    const QList<QRadioButton *> choices = scopeButtons(scopes, scopeRow);
    buttons->addWidget(scopes);

    auto *searchRow = new QHBoxLayout;
    auto *searchCaption = new QLabel(QStringLiteral("Cerca"), this);
    m_search = new QComboBox(this);
    m_search->setObjectName(QStringLiteral("cbCerca"));
    m_search->setEditable(true);
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setMinimumWidth(220);
    searchCaption->setBuddy(m_search);
    auto *countCaption = new QLabel(QString::fromUtf8(look.countCaption), this);
    countCaption->setObjectName(QStringLiteral("lblCount"));
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("lblNumero"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    countCaption->setBuddy(m_count);   // the count is read as its own name, captioned by this
    searchRow->addWidget(searchCaption);
    searchRow->addWidget(m_search);
    searchRow->addStretch();
    searchRow->addWidget(countCaption);
    searchRow->addWidget(m_count);

    m_model = new OwnedListModel(dm.ODBCqdmx, dm.Scope(), table, this);
    OwnedListTable names = table;
    // The names model reuses the table, but it reports query and count failures with the table's
    // load message.
    names.queryMessage = names.countMessage = table.namesMessage;
    m_names = new OwnedListModel(dm.ODBCqdmx, dm.Scope(), names, this);
    usePagedList(m_search, m_names);
    m_grid = new qdwidgets::RowGridView(this);
    m_grid->setObjectName(QStringLiteral("XDBGrid1"));
    m_grid->setAccessibleName(QString::fromUtf8(look.caption));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setModel(m_model);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int c = 0; c < table.columns.size(); ++c)
        m_grid->setColumnWidth(c, c == 0 ? 180 : c == 1 ? 50 : 110);   // "Tipo" is one letter

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);

    m_menu = new QMenu(this);
    QAction *menuDelete = m_menu->addAction(QStringLiteral("Cancella"));
    menuDelete->setObjectName(QStringLiteral("miCancella"));

    connect(show, &QToolButton::clicked, this, &TfmOwnedList::openCurrent);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfmOwnedList::openCurrent);
    connect(reset, &QToolButton::clicked, this, &TfmOwnedList::ReloadKeepingRow);
    connect(remove, &QToolButton::clicked, this, &TfmOwnedList::deleteCurrent);
    connect(menuDelete, &QAction::triggered, this, &TfmOwnedList::deleteCurrent);
    // nullopt asks the subclass for a new row. The grid is then read again with the cursor kept on
    // its row number.
    connect(add, &QToolButton::clicked, this, [this] {
        openRow(std::nullopt);
        ReloadKeepingRow();
    });
    connect(print, &QToolButton::clicked, this, [this] { printList(); });
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmOwnedList::sortBy);
    // Queued, so the error box opens only after the model's call has returned to the event loop.
    connect(m_model, &OwnedListModel::pageFailed, this, &TfmOwnedList::reportPageFailure, Qt::QueuedConnection);
    connect(m_model, &OwnedListModel::counted, this, &TfmOwnedList::showCount);
    connect(m_names, &OwnedListModel::pageFailed, this, &TfmOwnedList::reportPageFailure, Qt::QueuedConnection);
    // Index i of the buttons pairs with ScopeChoices[i]. This requires one button per entry, in
    // the same order.
    for (int i = 0; i < choices.size(); ++i) {
        const QString scope = QString::fromLatin1(ScopeChoices[i].scope);
        connect(choices[i], &QRadioButton::toggled, this, [this, scope](bool on) {
            if (on)
                chooseScope(scope);
        });
    }
    // Every edit of the search text reads the grid again, unless the code itself is changing the
    // text under m_loading.
    connect(m_search, &QComboBox::editTextChanged, this, [this] {
        if (!m_loading)
            LoadList();
    });
    // Checking the last button fires toggled, and chooseScope then only records its scope. Both
    // m_loading and m_shown still being false stop any load here.
    m_loading = true;
    choices.last()->setChecked(true);   // "Tutto"
    m_loading = false;
}

void TfmOwnedList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads. A dialog that is hidden and shown again keeps its list.
    if (m_shown)
        return;
    m_shown = true;
    fillSearchList();
    LoadList();
    m_search->setFocus();
}

void TfmOwnedList::fillSearchList()
{
    // Loading the names model can change the combo's text, so the typed text is saved and put
    // back. m_loading keeps editTextChanged from reloading the grid in between.
    const QString typed = m_search->currentText();
    m_loading = true;
    QString message, detail;
    if (!m_names->load(m_scope, QString(), 0, &message, &detail))
        qdwidgets::ShowDatabaseError(message, detail, this, m_dm.Ui());
    m_search->setEditText(typed);
    m_loading = false;
}

void TfmOwnedList::chooseScope(const QString &scope)
{
    m_scope = scope;
    // Before the first show, only the scope is recorded, and showEvent loads with it. While
    // m_loading is set, no load happens either.
    if (m_loading || !m_shown)
        return;
    fillSearchList();
    LoadList();
}

void TfmOwnedList::LoadList()
{
    QString message, detail;
    // A disabled search box, after sorting by a column other than the name, filters with empty
    // text. The model's current sort column is kept.
    const bool ok = m_model->load(m_scope, m_search->isEnabled() ? m_search->currentText() : QString(),
                                  m_model->sortColumn(), &message, &detail);
    if (!ok)
        qdwidgets::ShowDatabaseError(message, detail, this, m_dm.Ui());
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TfmOwnedList::showCount()
{
    m_count->setText(QString::number(m_model->scopeCount()));
    m_count->setAccessibleName(m_count->text());
}

void TfmOwnedList::ReloadKeepingRow()
{
    // The row number is saved, not the key. Example: the cursor on row 7 and only 5 rows after the
    // reload gives qMin(7, 4) = 4, the last row. That can be another record when rows above
    // changed.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    LoadList();
    m_model->countNow();   // the row to go back to may be past the first page
    if (m_model->rowCount() > 0) {
        const QModelIndex at = m_model->index(qMin(row, m_model->rowCount() - 1), 0);
        m_grid->setCurrentIndex(at);
        m_grid->scrollTo(at);
    }
}

void TfmOwnedList::sortBy(int column)
{
    // A click on a column the model cannot sort by leaves everything as it was.
    if (!m_model->isSortable(column))
        return;
    // Sorting by another column than the name leaves nothing to search by.
    const bool byName = column == 0;
    m_loading = true;
    // For column 2, the search text is cleared and the box is disabled and greyed. m_loading keeps
    // the clearing from calling LoadList with the old sort column.
    if (!byName)
        m_search->setEditText(QString());
    m_search->setEnabled(byName);
    qdform::SetSilver(m_search, !byName);
    m_loading = false;
    QString message, detail;
    // The new column goes to the model. Later LoadList calls read it back through sortColumn, so
    // the chosen order lasts until another title is clicked.
    if (!m_model->load(m_scope, m_search->currentText(), column, &message, &detail))
        qdwidgets::ShowDatabaseError(message, detail, this, m_dm.Ui());
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

std::optional<qddb::OwnedKey> TfmOwnedList::CurrentKey() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return m_model->keyAt(current.row());
}

void TfmOwnedList::openCurrent()
{
    if (const auto key = CurrentKey()) {
        openRow(key);
        ReloadKeepingRow();
    }
}

void TfmOwnedList::deleteCurrent()
{
    if (const auto key = CurrentKey()) {
        // The grid is read again only when the subclass reports that it deleted something.
        if (deleteRow(*key))
            ReloadKeepingRow();
    }
}

bool TfmOwnedList::askDeleteShowing(QWidget &form)
{
    // The form is shown modelessly only for the question and is hidden again whatever the answer.
    form.show();
    const bool yes = m_dm.Ui().AskYesNo(this, QString::fromUtf8(DeleteCaption), QString::fromUtf8(DeleteQuestion));
    form.hide();
    return yes;
}

void TfmOwnedList::keyPressEvent(QKeyEvent *event)
{
    // Delete acts only while the grid has focus, so in the search box it still edits the text.
    if (event->key() == Qt::Key_Delete && m_grid->hasFocus()) {
        deleteCurrent();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmOwnedList::reportPageFailure(const QString &message, const QString &detail)
{
    qdwidgets::ShowDatabaseError(message, detail, this, m_dm.Ui());
}

} // namespace qdbook
