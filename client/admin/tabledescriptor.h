// What an administration table is, described once: the list window's columns, order and messages,
// the edit window's fields and rules, the rows that still use one of its rows, and how the list is
// printed. The list window (TfmTableList), the edit window (TfmTableEdit), the printed lists and
// the tests all read the same description; a table's own behaviour comes in through a few hooks.
#pragma once

#include "keyedtable.h"
#include "lookupresult.h"
#include "tablepages.h"
#include "tableuse.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QWidget;
class TDmDB;

namespace qdadmin {

class TfmTableEdit;

// How a list cell shows its value.
enum class CellLook {
    Text,
    Centred,
    Mark,     // "X" when the value is `markValue`, blank otherwise
};

struct GridColumn {
    QString column;
    QString caption;
    CellLook look = CellLook::Text;
    QString markValue;
};

enum class FieldKind {
    Text,       // a line edit
    Password,   // a line edit that masks its input
    Lookup,     // an editable combo box filled from a lookup list, checked when the focus leaves it
    Choice,     // a combo box of captions, each standing for a stored code
    Check,      // a check box
    Number,     // a spin box (an up-down from `minimum` to `maximum`)
};

struct ChoiceItem {
    QString caption;
    QString code;
};

using LookupLoader = std::function<qddb::LookupList(TDmDB &)>;

struct EditField {
    QString name;       // control name
    QString caption;    // the label's text, or the check box's own text
    QString column;     // the column it shows and writes; empty: a hook shows and writes it
    FieldKind kind = FieldKind::Text;
    LookupLoader lookup;                    // Lookup: filled each time the window is shown
    QList<ChoiceItem> choices;              // Choice: a stored code not among them shows the last
    QString checkedValue = QStringLiteral("T");     // Check
    QString uncheckedValue = QStringLiteral("F");
    int minimum = 0;                        // Number
    int maximum = 0;
    QString module;         // enabled, with its label, only when the server has this module
    // Lookup and Choice: the combo box checked when the focus leaves this one (empty: itself,
    // "-": none).
    QString checkOnLeave;
    QString group;          // the caption of the framed panel it sits in; empty: the window
    bool alwaysEmpty = false;   // disabled; shows and writes an empty text
};

enum class EditMode { Insert, Modify };

// What a table adds to the common behaviour of the edit window. Each may be left empty.
struct EditHooks {
    // The controls exist: connect the table's own rules between them.
    std::function<void(TfmTableEdit &)> built;
    // The row is in the controls (or, for a new row, they are empty).
    std::function<void(TfmTableEdit &)> shown;
    // After the required fields were found filled in: false when the window has told the user
    // what is wrong (it stays open).
    std::function<bool(TfmTableEdit &)> validate;
    // The values about to be written (in insert order): may change or add to them; false when
    // nothing is to be written and the window stays open (a question answered No).
    std::function<bool(TfmTableEdit &, QList<qddb::ColumnValue> &)> beforeWrite;
};

struct TableDescriptor {
    QString table;   // a table of the registry; its key columns are the key of a row

    // ---- the list window
    QString listName;     // the window's name ("TfmListUsers")
    QString listCaption;
    QString gridName = QStringLiteral("DBGrid1");
    QList<GridColumn> columns;
    QList<qddb::SortColumn> order;
    QString condition;              // a fixed condition with "?" marks, or empty
    QVariantList conditionValues;
    QSize minimumSize;
    QString refreshMessage;
    QString deleteMessage;
    QList<qddb::TableUse> usedBy;   // a row still named in one of these is not deleted
    // sbStampa prints the list; without it the list has no print button.
    std::function<void(TDmDB &, QWidget *parent)> print;

    // ---- the edit window
    QString editName;     // the window's name ("TfmUsers")
    QString editCaption;
    QList<EditField> fields;        // in the order they are shown
    QString modifyFocus;            // the field focused on a stored row; empty: the first non-key
    QStringList required;           // fields (by name) that must not be empty
    QString requiredMessage;
    QString requiredFocus;          // focused after the message; empty: the first key field
    QString updateMessage;
    QString insertMessage;          // empty: updateMessage
    EditHooks hooks;

    // The list's query: the key columns, then the grid's columns.
    qddb::TableRowsQuery rowsQuery() const;
    int keyCount() const;
    const EditField *field(const QString &name) const;
};

} // namespace qdadmin
