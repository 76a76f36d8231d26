// TfmExpXML ("Esporta fax XML"): the server writes the faxes of its selection list as XML into a
// destination of its own — one of the list, or a new one typed by the user — in files of at most
// "Dim.max. (bytes)" each; the window follows the job and says whether it ran to its end.
#pragma once

#include "serverjobdialog.h"

class QLineEdit;
class QListWidget;

class TfmExpXML : public ServerJobDialog
{
    Q_OBJECT

public:
    explicit TfmExpXML(TDmDB &dm, QWidget *parent = nullptr);

    // "Avvia".
    void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void destinationChosen();
    void destinationTyped(const QString &text);

    QListWidget *lbxFile = nullptr;
    QLineEdit *edDest = nullptr;
    QLineEdit *eDim = nullptr;
};
