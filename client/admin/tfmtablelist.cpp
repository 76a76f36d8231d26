/*
 * Builds the list windows: one constructor wraps a single TableListPanel, the other an empty tab
 * widget that AddTab fills with one panel per tab. Every panel goes through adopt, so a change
 * reported by any panel refreshes all of them, and a change made in one tab shows in the others.
 */
#include "tfmtablelist.h"

#include "dmdb.h"
#include "qdresize.h"

#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qdadmin {

TfmTableList::TfmTableList(TDmDB &dm, const TableDescriptor &table, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(table.listName);
    setWindowTitle(table.listCaption);
    setMinimumSize(table.minimumSize);
    // expandedTo takes the larger of each side: a minimum of 500x600 opens at 640x600.
    resize(table.minimumSize.expandedTo(QSize(640, 400)));
    new TQDResize(this);
    auto *layout = new QVBoxLayout(this);
    auto *panel = new TableListPanel(dm, table, QString(), this);
    layout->addWidget(panel);
    adopt(panel);
}

TfmTableList::TfmTableList(TDmDB &dm, const QString &caption, const QSize &minimumSize, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setWindowTitle(caption);
    setMinimumSize(minimumSize);
    resize(minimumSize.expandedTo(QSize(720, 420)));
    new TQDResize(this);
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_tabs);
}

TableListPanel *TfmTableList::AddTab(const QString &tabName, const QString &caption, const TableDescriptor &table,
                                     const QString &suffix)
{
    auto *panel = new TableListPanel(m_dm, table, suffix, m_tabs);
    panel->setObjectName(tabName);
    m_tabs->addTab(panel, caption);
    adopt(panel);
    return panel;
}

void TfmTableList::adopt(TableListPanel *panel)
{
    m_panels << panel;
    connect(panel, &TableListPanel::changed, this, &TfmTableList::RefreshAll);
}

void TfmTableList::Run(TDmDB &dm, const TableDescriptor &table, QWidget *parent)
{
    // The window lives only for the modal run and is destroyed when Exec returns.
    TfmTableList window(dm, table, parent);
    dm.Ui().Exec(window);
}

void TfmTableList::RefreshAll()
{
    for (TableListPanel *panel : m_panels)
        panel->Refresh();
}

void TfmTableList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window, and do
    // not read the rows again.
    if (!event->spontaneous())
        RefreshAll();
}

} // namespace qdadmin
