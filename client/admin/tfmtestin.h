// The test of an incoming fax: the server tells how it would recognise a fax with the given
// identification string, modem line and remote server. Two small lights show whether a test is
// running; the server's answer is shown line by line, whether it succeeded or not.
#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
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
    QFrame *lib = nullptr;   // green while idle
    QFrame *occ = nullptr;   // red while the server works
    QPlainTextEdit *Memo1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void light(QFrame *panel, const QColor &colour, bool on);
    void setBusy(bool busy);

    TDmDB &m_dm;
};

} // namespace qdadmin
