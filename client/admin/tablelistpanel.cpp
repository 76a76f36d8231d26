/*
 * Builds a panel that lists one table's rows in a grid fed by a TablePageModel, with a bar of
 * picture buttons above it and a context menu. The grid allows one row to be selected at a time.
 * The buttons, a double click, the menu and the Delete key all lead to ShowCurrent, NewRow,
 * DeleteCurrent or Refresh. Each action that opens a row gets its edit window from makeEdit, which
 * uses the injected factory when one is set and the common TfmTableEdit otherwise. Each of these
 * actions ends by emitting changed, so the owning window can read its lists again. Page-read
 * failures that the model reports later arrive through a queued connection and show the table's
 * refresh message.
 */
#include "tablelistpanel.h"

#include "dmdb.h"
#include "lookupwidgets.h"
#include "programicons.h"
#include "rowgridview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdadmin {

TableListPanel::TableListPanel(TDmDB &dm, const TableDescriptor &table, const QString &suffix, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_table(table)
{
    // The suffix is appended to each button's object name, so "sbNuovo" with suffix "Before"
    // becomes "sbNuovoBefore". This lets Button() find the buttons of one panel when a window
    // holds several panels.
    const auto name = [&suffix](const char *base) { return (QLatin1String(base) + suffix).toLatin1(); };
    auto *buttons = new QHBoxLayout;
    QToolButton *show = qdwidgets::pictureButton(this, name("sbGestione").constData(), "dettaglio",
                                                 "Visualizza il record selezionato");
    QToolButton *add = qdwidgets::pictureButton(this, name("sbNuovo").constData(), "nuovo", "Crea un nuovo record");
    QToolButton *remove = qdwidgets::pictureButton(this, name("sbCancella").constData(), "cestino", "Cancella un record");
    QToolButton *reset = qdwidgets::pictureButton(this, name("sbReset").constData(), "refresh",
                                                  "Rivisualizza tutti i record");
    for (QToolButton *b : {show, add, remove, reset})
        buttons->addWidget(b);
    // The print button exists only when the descriptor's print callable is set. The callable
    // receives the data module and the top-level window.
    if (m_table.print) {
        QToolButton *print = qdwidgets::pictureButton(this, name("sbStampa").constData(), "stampa", "Stampa");
        buttons->addWidget(print);
        connect(print, &QToolButton::clicked, this, [this] { m_table.print(m_dm, window()); });
    }
    buttons->addStretch();

    // The member m_table is passed here, not the constructor argument. The model keeps a reference
    // to its descriptor, and the member lives as long as the panel that owns the model.
    m_model = new TablePageModel(dm.ODBCqdmx, m_table, this);
    m_grid = new qdwidgets::RowGridView(this);
    m_grid->setObjectName(m_table.gridName);
    m_grid->setAccessibleName(m_table.listCaption);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setModel(m_model);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets eventFilter turn a Delete key press on the grid into DeleteCurrent.
    m_grid->installEventFilter(this);
    QPalette palette = m_grid->viewport()->palette();
    palette.setColor(QPalette::Base, QColor(240, 251, 255));
    m_grid->viewport()->setPalette(palette);
    // Wide enough for its title, so no caption is cut.
    for (int c = 0; c < m_table.columns.size(); ++c)
        m_grid->setColumnWidth(c, std::max(m_table.columns[c].look == CellLook::Text ? 130 : 50,
                                           m_grid->fontMetrics().horizontalAdvance(m_table.columns[c].caption) + 20));

    m_menu = new QMenu(this);
    QAction *menuDelete = m_menu->addAction(QStringLiteral("Cancella"));
    menuDelete->setObjectName(QStringLiteral("miCancella"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);

    connect(show, &QToolButton::clicked, this, &TableListPanel::ShowCurrent);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TableListPanel::ShowCurrent);
    connect(add, &QToolButton::clicked, this, &TableListPanel::NewRow);
    connect(remove, &QToolButton::clicked, this, &TableListPanel::DeleteCurrent);
    connect(menuDelete, &QAction::triggered, this, &TableListPanel::DeleteCurrent);
    connect(reset, &QToolButton::clicked, this, &TableListPanel::Refresh);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    // The model emits this signal from a const page read, which happens while the grid asks for
    // data. Queuing the connection defers the message box until control is back in the event loop.
    connect(
        m_model, &TablePageModel::pageFailed, this,
        [this](const QString &detail) { qdwidgets::ShowDatabaseError(m_table.refreshMessage, detail, window(), m_dm.Ui()); },
        Qt::QueuedConnection);
}

// findChild searches all descendants by object name, so the name must include the panel's suffix.
QToolButton *TableListPanel::Button(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

QVariantList TableListPanel::CurrentKey() const
{
    const QModelIndex current = m_grid->currentIndex();
    // keyAt also returns an empty list when the row's page cannot be read, so an empty key means
    // "no usable row" in every caller.
    return current.isValid() ? m_model->keyAt(current.row()) : QVariantList();
}

void TableListPanel::Refresh()
{
    QString detail;
    // When the count fails, the model has already been reset to zero rows. On success the first
    // row is made current, so ShowCurrent and DeleteCurrent have a key without a click.
    if (!m_model->reload(&detail))
        qdwidgets::ShowDatabaseError(m_table.refreshMessage, detail, window(), m_dm.Ui());
    else if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

std::unique_ptr<TableEditWindow> TableListPanel::makeEdit()
{
    // The window is returned as a unique_ptr, so it is destroyed when the action that asked for it
    // returns.
    if (m_factory)
        return m_factory(window());
    return std::make_unique<TfmTableEdit>(m_dm, m_table, window());
}

void TableListPanel::ShowCurrent()
{
    const QVariantList key = CurrentKey();
    if (!key.isEmpty()) {
        std::unique_ptr<TableEditWindow> edit = makeEdit();
        // Exec runs only when Open succeeds. With no current row, nothing opens at all.
        if (edit->Open(EditMode::Modify, key))
            m_dm.Ui().Exec(*edit);
    }
    // changed is emitted in every case, even when nothing was opened.
    emit changed();
}

void TableListPanel::SetConditionValues(const QVariantList &values)
{
    // The model reads from its own copy of the rows query, so the values are set both there and in
    // the descriptor. Neither takes effect until the next Refresh.
    m_table.conditionValues = values;
    m_model->setConditionValues(values);
}

void TableListPanel::NewRow()
{
    // The hook runs before the window is made, so anything it saves already exists when the window
    // opens.
    if (m_beforeNew)
        m_beforeNew();
    std::unique_ptr<TableEditWindow> edit = makeEdit();
    if (edit->Open(EditMode::Insert, {}))
        m_dm.Ui().Exec(*edit);
    emit changed();
}

void TableListPanel::DeleteCurrent()
{
    const QVariantList key = CurrentKey();
    // No edit window is made when there is no current row.
    std::unique_ptr<TableEditWindow> edit = key.isEmpty() ? nullptr : makeEdit();
    if (edit && edit->Open(EditMode::Modify, key)) {
        // The row stays in view behind the question.
        edit->show();
        QList<qddb::UseFound> uses;
        QString error;
        // Only the key's first value, as text, is searched for in the tables listed in usedBy.
        if (!qddb::FindTableUses(m_dm.ODBCqdmx, m_table.usedBy, key.value(0).toString(), &uses, &error)) {
            qdwidgets::ShowDatabaseError(m_table.deleteMessage, error, edit.get(), m_dm.Ui());
        } else if (!uses.isEmpty()) {
            m_dm.Ui().ShowMessage(edit.get(), qddb::TableUseMessage(uses), QLatin1String(qdwidgets::DeleteCaption));
        } else if (m_dm.Ui().AskYesNo(edit.get(), QLatin1String(qdwidgets::DeleteCaption),
                                      QLatin1String(qdwidgets::DeleteQuestion))) {
            bool removed = false;
            // An injected delete takes precedence. Otherwise the row with this key is removed from
            // the descriptor's table.
            if (m_delete) {
                removed = m_delete(key, &error);
            } else {
                qddb::KeyedTable table(m_dm.ODBCqdmx, m_table.table);
                removed = table.remove(key);
                error = table.error();
            }
            if (!removed)
                qdwidgets::ShowDatabaseError(m_table.deleteMessage, error, edit.get(), m_dm.Ui());
        }
        // The window is closed whatever the outcome, including a refusal or a failure.
        edit->close();
    }
    emit changed();
}

bool TableListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only Delete key presses on the grid itself are consumed. Every other event goes on to the
    // base class.
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DeleteCurrent();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qdadmin
