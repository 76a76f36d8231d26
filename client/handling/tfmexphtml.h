// TfmExpHTML ("Esporta fax HTML"): the server writes the faxes of its selection list as HTML
// pages into a destination of its own — one of the list, or a new one made from a template — laid
// out in folders by the structure format, with so many rows per index page and the images as TIF
// or PDF; the window follows the job (three steps per fax: the upper label shows the faxes).
#pragma once

#include "serverjobdialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

class TfmExpHTML : public ServerJobDialog
{
    Q_OBJECT

public:
    static inline const int StepsPerFax = 3;

    explicit TfmExpHTML(TDmDB &dm, QWidget *parent = nullptr);

    // "Avvia".
    void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void destinationChosen();
    void templateChosen();
    void destinationTyped();

    QListWidget *lbxFile = nullptr;
    QListWidget *lbxTemp = nullptr;
    QLineEdit *edDest = nullptr;
    QComboBox *cbxFormato = nullptr;
    QSpinBox *eRighe = nullptr;
    QComboBox *cbxTipo = nullptr;
};
