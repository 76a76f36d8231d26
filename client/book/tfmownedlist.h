// The list window of owned rows, shared by the phonebook's contact list and the list of
// distribution lists: a grid of the rows of the chosen owner scope, a search box over the names,
// the count of the scope, sorting by a click on a title, and buttons to show, reset, delete, add
// and print. What a row opens, how it is deleted and printed is the subclass's.
#pragma once

#include "ownedlistmodel.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class TDmDB;
namespace qdwidgets { class RowGridView; }

namespace qdbook {

// The window's own texts and sizes.
struct OwnedListLook {
    const char *caption;
    const char *countCaption;   // "Contatti in elenco:"
    const char *printHint;      // hint of sbStampa
    int minWidth;
    int minHeight;
};

class TfmOwnedList : public QDialog
{
    Q_OBJECT

public:
    OwnedListModel *Model() const { return m_model; }
    qdwidgets::RowGridView *Grid() const { return m_grid; }
    QComboBox *SearchBox() const { return m_search; }
    // The chosen scope code ("" for "Tutto").
    QString Scope() const { return m_scope; }

    // Reads the list again for the scope, search text and sort column.
    void LoadList();
    // Reads it again and puts the cursor back on the same row number (or the last row).
    void ReloadKeepingRow();
    // The key of the current row, when there is one.
    std::optional<qddb::OwnedKey> CurrentKey() const;

protected:
    TfmOwnedList(TDmDB &dm, const OwnedListTable &table, const OwnedListLook &look, QWidget *parent);

    TDmDB &dm() const { return m_dm; }
    // Opens the row (nullopt: a new one); the list is read again afterwards.
    virtual void openRow(const std::optional<qddb::OwnedKey> &key) = 0;
    // Asks and deletes; true when something was deleted.
    virtual bool deleteRow(const qddb::OwnedKey &key) = 0;
    virtual void printList() = 0;

    // Asks "Eliminare il record ?" while `form` shows the row to delete.
    bool askDeleteShowing(QWidget &form);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseScope(const QString &scope);
    void fillSearchList();
    void sortBy(int column);
    void openCurrent();
    void deleteCurrent();
    void showCount();
    void reportPageFailure(const QString &message, const QString &detail);

    TDmDB &m_dm;
    OwnedListModel *m_model;
    OwnedListModel *m_names;   // the search box's list: the names of the scope
    qdwidgets::RowGridView *m_grid;
    QComboBox *m_search;
    QLabel *m_count;
    QMenu *m_menu;
    QString m_scope;
    bool m_shown = false;
    bool m_loading = false;
};

} // namespace qdbook
