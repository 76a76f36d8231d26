// TfmImpXML ("Importa fax XML"): the server reads faxes back from one of its import sources into
// the section the fax list shows; the window follows the job.
#pragma once

#include "serverjobdialog.h"

class QListWidget;

class TfmImpXML : public ServerJobDialog
{
    Q_OBJECT

public:
    // listTable: the history table the list shows, "qdhistory" or "qdhistorysto".
    TfmImpXML(TDmDB &dm, const QString &listTable, QWidget *parent = nullptr);

    // "O" into the current section, "A" into the historic one.
    static QString Direction(const QString &listTable);

    // "Avvia".
    void start();

private:
    QString m_listTable;
    QListWidget *lbxFile = nullptr;
};
