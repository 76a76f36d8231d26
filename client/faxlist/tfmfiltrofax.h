// TfmFiltroFax ("Selezione FAX"): the fax list's field filter. The user picks one field, then a
// date range (date fields) or a text with its two matching options (text fields), or "Data fax
// oggi". "OK" stores the choice in the user configuration (dm.UserConfig: FilterField,
// FilterText, FilterDateFrom/To, FilterCaseSensitive, FilterWholeField, FilterToday), builds the
// condition for the list's table into dm.FilterCondition and closes Accepted; "Annulla" stores
// nothing.
#pragma once

#include "faxfilter.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDmDB;
class TQDResize;

class TfmFiltroFax : public QDialog
{
    Q_OBJECT

public:
    // listTable: the list's history table, "qdhistory" or "qdhistorysto".
    TfmFiltroFax(TDmDB &dm, const QString &listTable, QWidget *parent = nullptr);

    // Whether the window closed with "OK".
    bool Confirmed() const { return m_confirmed; }

    // The field number of the chosen item; -1 when none is chosen.
    int ChosenField() const;

    QListWidget *fieldList;     // one item per field; the item's Qt::UserRole is its number
    QDateEdit *dpDataDa;
    QDateEdit *dpDataAl;
    QLineEdit *edTesto;
    QCheckBox *cbxMaiu;
    QCheckBox *cbxIntero;
    QCheckBox *cbxOggi;
    QPushButton *bbOK;
    QPushButton *bbAnnulla;
    TQDResize *QDResize1;

private:
    void buildForm();
    void fillFields();
    void showStored();
    void fieldChosen();
    void todayToggled(bool checked);
    void dateChanged();
    void bbOKClick();

    TDmDB &m_dm;
    QString m_listTable;
    bool m_confirmed = false;
    bool m_quiet = false;       // changes made by the window itself, not by the user
};
