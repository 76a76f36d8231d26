// The list window of an administration table: its rows in a grid with the bar of buttons (one
// panel), or a tab per part of the table, each with its own bar and grid. The rows are read each
// time the window is shown; after a row was shown, added or deleted every grid is read again.
#pragma once

#include "tablelistpanel.h"

#include <QDialog>
#include <QList>

class QTabWidget;

namespace qdadmin {

class TfmTableList : public QDialog
{
    Q_OBJECT

public:
    // A window of one panel over the table, with the table's caption and minimum size.
    TfmTableList(TDmDB &dm, const TableDescriptor &table, QWidget *parent = nullptr);
    // A window of tabs; AddTab adds them.
    TfmTableList(TDmDB &dm, const QString &caption, const QSize &minimumSize, QWidget *parent = nullptr);

    // A tab `caption` with its own panel over `table` (buttons named with `suffix`).
    TableListPanel *AddTab(const QString &tabName, const QString &caption, const TableDescriptor &table,
                           const QString &suffix);

    // Opens the list window of a table, modally, until the user closes it.
    static void Run(TDmDB &dm, const TableDescriptor &table, QWidget *parent);

    TableListPanel *Panel(int index = 0) const { return m_panels.value(index); }
    int PanelCount() const { return int(m_panels.size()); }
    QTabWidget *Tabs() const { return m_tabs; }
    void RefreshAll();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void adopt(TableListPanel *panel);

    TDmDB &m_dm;
    QTabWidget *m_tabs = nullptr;
    QList<TableListPanel *> m_panels;
};

} // namespace qdadmin
