// The test of an incoming fax: the server tells how it would recognise a fax with the given
// identification string, modem line and remote server. Two small lights show whether a test is
// running; the server's answer is shown line by line, whether it succeeded or not.
#pragma once

#include "servertestresult.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDmDB;

namespace qdadmin {

class TfmTestIn : public QDialog
{
    Q_OBJECT

public:
    explicit TfmTestIn(TDmDB &dm, QWidget *parent = nullptr);

    // Sends the test and shows the reply.
    void RunTest();

    QLineEdit *stringa = nullptr;
    QLineEdit *stringa1 = nullptr;
    QComboBox *cbRemoto = nullptr;
    QPushButton *bbTest = nullptr;
    QLabel *lib = nullptr;   // green while idle
    QLabel *occ = nullptr;   // red while the server works
    QPlainTextEdit *Memo1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDmDB &m_dm;
    std::unique_ptr<ServerTestResult> m_result;
};

} // namespace qdadmin
