// "Test DialOut": asks the server how it would dial a number, for a user or a dial-out type, by
// fax or by SMS, and shows its answer line by line. Two lamps tell whether a test is running.
#pragma once

#include "servertestresult.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TDmDB;

namespace qdadmin {

class TfmTestDial : public QDialog
{
    Q_OBJECT

public:
    explicit TfmTestDial(TDmDB &dm, QWidget *parent = nullptr);

    // "Esegui test".
    void RunTest();

    QLineEdit *stringa;
    QRadioButton *rbFax;
    QRadioButton *rbSMS;
    QGroupBox *rbTipo;          // "Utente" / "Dial out"
    QRadioButton *rbUtente;
    QRadioButton *rbDialOut;
    QComboBox *cbUserDial;
    QPushButton *bbTest;
    QLabel *lib;                // green while no test runs
    QLabel *occ;                // red while a test runs
    QPlainTextEdit *Memo1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Fills cbUserDial with the users or with the dial-out types, as rbTipo says.
    void fillChoices();

    TDmDB &m_dm;
    bool m_activated = false;
    std::unique_ptr<ServerTestResult> m_result;
};

} // namespace qdadmin
