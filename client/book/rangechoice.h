// The "Range stampa" choice of the printed phonebook and lists: every row, or the names from one
// to another, picked in "Da:" and "A:" from the rows the user sees ("name | scope | owner"). The
// pick lists are read page by page as they are shown, so the dialog opens at once over a phonebook
// of any size.
#pragma once

#include "ownedlistmodel.h"

#include <QGroupBox>

class QComboBox;
class QRadioButton;
class TDmDB;

namespace qdbook {

class RangeChoice : public QGroupBox
{
    Q_OBJECT

public:
    struct Look {
        const char *caption;      // "Range stampa"
        const char *allName;      // object name of the "every row" choice
        const char *allCaption;   // "Tutti" / "Tutte"
    };

    RangeChoice(TDmDB &dm, const OwnedListTable &table, const Look &look, QWidget *parent);

    bool selection() const;
    // The names chosen in "Da:" and "A:" (the text before " |").
    QString from() const;
    QString to() const;

private:
    QRadioButton *m_all;
    QRadioButton *m_selection;
    QComboBox *m_from;
    QComboBox *m_to;
    OwnedListModel *m_rows;
};

} // namespace qdbook
