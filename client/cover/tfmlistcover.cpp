/*
 * Builds the list of cover entries: a row of picture buttons above a read-only grid of four
 * columns with whole-row, single selection, filled by LoadList from the rows LoadCoverRows reads
 * on the ODBC connection. Showing, deleting and adding each work through a TfmCover form on the
 * same data module. The grid is reloaded afterwards, so it shows what the server now holds, with
 * the cursor kept on the same name. Delete is reachable from its button, from the grid's context
 * menu and from the Delete key while the grid has focus.
 */
#include "tfmlistcover.h"

#include "bookui.h"
#include "coverrows.h"
#include "dmdb.h"
#include "qdresize.h"
#include "tfmcover.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace qdcover {

namespace {

// Column headers, in the same order as the cells LoadList writes for each row.
const char *const Titles[] = {"Nome", "Copertina", "Variabili", "Tipo file"};

} // namespace

TfmListCover::TfmListCover(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmListCover"));
    setWindowTitle(QStringLiteral("Elenco Copertine/Sfondi"));
    setMinimumSize(480, 300);
    new TQDResize(this);

    auto *buttons = new QHBoxLayout;
    QToolButton *show = qdbook::pictureButton(this, "sbGestione", "dettaglio", "Visualizza il record selezionato");
    QToolButton *reset = qdbook::pictureButton(this, "sbReset", "refresh", "Rivisualizza tutti i record");
    QToolButton *remove = qdbook::pictureButton(this, "sbCancella", "cestino", "Cancella un record");
    QToolButton *add = qdbook::pictureButton(this, "sbNuovo", "nuovo", "Crea un nuovo record");
    for (QToolButton *b : {show, reset, remove, add})
        buttons->addWidget(b);
    buttons->addStretch();

    // Four columns, matching Titles and the cells array in LoadList.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("xdbgCover"));
    m_grid->setAccessibleName(windowTitle());
    QStringList titles;
    for (const char *t : Titles)
        titles << QString::fromUtf8(t);
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // The name column takes the spare width; the three mark and type columns only fit their
    // content.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        m_grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    QAction *menuDelete = m_menu->addAction(QStringLiteral("Cancella"));
    menuDelete->setObjectName(QStringLiteral("miCancella"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);

    connect(show, &QToolButton::clicked, this, &TfmListCover::ShowCurrent);
    connect(reset, &QToolButton::clicked, this, &TfmListCover::LoadList);
    connect(remove, &QToolButton::clicked, this, &TfmListCover::DeleteCurrent);
    connect(add, &QToolButton::clicked, this, &TfmListCover::NewCover);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TfmListCover::ShowCurrent);
    // The position given by the signal is in viewport coordinates, so it is mapped from the
    // viewport, not from the grid, before popping up the menu.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(menuDelete, &QAction::triggered, this, &TfmListCover::DeleteCurrent);

    // The grid is filled as soon as the dialog is built.
    LoadList();
}

void TfmListCover::LoadList()
{
    // The name must be read before the rows are cleared, because setRowCount(0) drops the current
    // row.
    const QString keep = CurrentName();
    QList<CoverRow> rows;
    QString error;
    const bool ok = LoadCoverRows(m_dm.ODBCqdmx, rows, &error);
    // Cleared before the result is checked, so a failed read leaves an empty grid rather than the
    // previous rows.
    m_grid->setRowCount(0);
    if (!ok) {
        std::fprintf(stderr, "qdcover: %s\n", qPrintable(error));
        m_dm.Ui().ShowMessage(this, QStringLiteral("Errore in query copertine"));
        return;
    }
    m_grid->setRowCount(int(rows.size()));
    // The cursor defaults to the first row: with rows "B" and "C" and a kept name "A", it lands on
    // row 0. With no rows it stays at -1 and no cell is made current.
    int current = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        const CoverRow &row = rows[r];
        const QString cells[] = {row.name, MarkText(row.first), MarkText(row.proc), row.type};
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        // With duplicate names, the last matching row wins.
        if (row.name == keep)
            current = r;
    }
    if (current >= 0)
        m_grid->setCurrentCell(current, 0);
}

QString TfmListCover::CurrentName() const
{
    const int row = m_grid->currentRow();
    // currentRow() is -1 when there is no current row, and the cell may be missing, so both cases
    // give an empty name.
    const QTableWidgetItem *item = row < 0 ? nullptr : m_grid->item(row, 0);
    return item ? item->text() : QString();
}

void TfmListCover::ShowCurrent()
{
    const QString name = CurrentName();
    if (name.isEmpty())
        return;
    TfmCover form(m_dm, this);
    // The form is run only when SetCover loaded the entry, but the list is reloaded either way.
    if (form.SetCover(name))
        m_dm.Ui().Exec(form);
    LoadList();
}

void TfmListCover::DeleteCurrent()
{
    const QString name = CurrentName();
    if (name.isEmpty())
        return;
    // The entry is shown while the question is asked.
    TfmCover form(m_dm, this);
    // When the entry cannot be loaded, nothing is asked, deleted or reloaded.
    if (!form.SetCover(name))
        return;
    form.show();
    const bool yes = m_dm.Ui().AskYesNo(this, QString::fromUtf8(qdbook::DeleteCaption),
                                        QString::fromUtf8(qdbook::DeleteQuestion));
    // Only a yes answer deletes. A refused delete is reported as a transmission error, and the
    // list is reloaded in every case.
    if (yes && !m_dm.Conn.DeleteCover(name))
        m_dm.ShowTransmissionError(this);
    form.hide();
    LoadList();
}

void TfmListCover::NewCover()
{
    TfmCover form(m_dm, this);
    form.SetNew();
    m_dm.Ui().Exec(form);
    LoadList();
}

void TfmListCover::keyPressEvent(QKeyEvent *event)
{
    // Delete acts only while the grid has focus; every other key goes to QDialog so its default
    // handling keeps working.
    if (event->key() == Qt::Key_Delete && m_grid->hasFocus()) {
        DeleteCurrent();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qdcover
