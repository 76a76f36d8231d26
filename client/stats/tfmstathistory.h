// "Report": prints the fax history of a period, as a detailed list or as the totals per
// department and user, from the history table the main window shows.
#pragma once

#include "historystats.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TDmDB;

class TfmStatHistory : public QDialog
{
    Q_OBJECT

public:
    // `listTable`: "qdhistory" or "qdhistorysto".
    TfmStatHistory(TDmDB &dm, const QString &listTable, QWidget *parent = nullptr);

    // Opens the window modally over `parent` through the UI services.
    static void Run(TDmDB &dm, const QString &listTable, QWidget *parent);

    // What the window's choices select.
    qddb::HistorySelection Selection() const;
    // Reloads the three choice lists (each back on "Tutti") and unchecks "Reset".
    void ReloadChoices();

    QDateEdit *DateTimePickerDa = nullptr;
    QDateEdit *DateTimePickerA = nullptr;
    QGroupBox *gbSelezione = nullptr;
    QComboBox *ComboGroup = nullptr;
    QComboBox *ComboUser = nullptr;
    QComboBox *ComboDestinatario = nullptr;
    QCheckBox *cbxReset = nullptr;
    QGroupBox *rgTipo = nullptr;
    QGroupBox *rgFiltro = nullptr;
    QGroupBox *rgOrdine = nullptr;
    QGroupBox *rgEsito = nullptr;
    QPushButton *bbOK = nullptr;
    QPushButton *bbAnnulla = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    QGroupBox *radioGroup(const char *name, const QString &caption, const QStringList &items, int chosen,
                          QButtonGroup *&buttons);
    void typeChosen();
    void print();

    TDmDB &m_dm;
    QString m_table;
    QButtonGroup *m_tipo = nullptr;
    QButtonGroup *m_filtro = nullptr;
    QButtonGroup *m_ordine = nullptr;
    QButtonGroup *m_esito = nullptr;
};
