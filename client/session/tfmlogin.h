// TfmLogin ("CONNESSIONE A  QDMX"): asks for the login name and password. "Connetti" takes them
// into the data module's User and Password, remembers them in the local settings file when
// "Salva Password" is checked (the password scrambled) and always remembers the choice "Usa
// password salvata per invio fax"; the window then closes Accepted. Any other close is Rejected.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDmDB;
class TQDLogo;
class TQDResize;

class TfmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TfmLogin(TDmDB &dm, QWidget *parent = nullptr);

    QLabel *lbTitolo;
    QLabel *lbSottotitolo;
    QLabel *releaseLabel;       // "Release " + the client's version
    TQDLogo *imLogo;
    QLineEdit *teLogin;
    QLineEdit *tePassword;
    QCheckBox *cbxSalvaPass;
    QCheckBox *cbxMantieni;
    QPushButton *bbAvvia;
    TQDResize *QDResize1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bbAvviaClick();

    TDmDB &m_dm;
};
