// TfmParameters ("Parametri di connessione"): the server address, port and on-line manual
// address of the parameters table qdparam, and the parameters of the database connection. "OK"
// writes the three fields into the table's one row; the running program keeps the server
// address and port it started with.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class TDmDB;
class TQDResize;

class TfmParameters : public QDialog
{
    Q_OBJECT

public:
    static inline const QString UpdateErrorMessage = QStringLiteral("Errore in aggiornamento parametri");

    // Reads the row of qdparam; a read failure leaves the fields empty (stderr tells why).
    explicit TfmParameters(TDmDB &dm, QWidget *parent = nullptr);

    QLineEdit *dbeServer;
    QLineEdit *dbePort;
    QLineEdit *dbeHelp;
    QListWidget *odbcParameters; // the database connection's parameters, "name=value" (no password)
    QPushButton *bbOK;
    QPushButton *bbAnnulla;
    TQDResize *QDResize1;

private:
    void readParameters();
    void bbOKClick();

    TDmDB &m_dm;
};
