// TfmSelFax ("Selezione invio"): in send mode, what to do with the document the program was
// started with. Every button first files the document into the document group (appending it,
// or starting a new group) and then closes the window with its decision; closing the window any
// other way files nothing and decides Stop.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TDmDB;
class TQDResize;

class TfmSelFax : public QDialog
{
    Q_OBJECT

public:
    enum class Decision {
        Stop,       // end the program
        Send,       // open the send-fax window on the whole group
        Program,    // hand the joined group to the external program
    };

    // Shown when the document cannot be filed (it then stays where it was, and the run stops).
    static inline const QString FilingErrorMessage =
        QStringLiteral("Impossibile accodare il documento al gruppo");

    explicit TfmSelFax(TDmDB &dm, QWidget *parent = nullptr);

    // The decision taken; Stop until a button was pressed.
    Decision decision() const { return m_decision; }

    QLineEdit *edNumFile;       // documents in the group, read-only
    QPushButton *bbSend;        // "Accoda e invia"
    QPushButton *bbNew;         // "Crea nuovo e invia"
    QPushButton *bbAdd;         // "Accoda al gruppo"
    QPushButton *bbOpen;        // "Crea nuovo gruppo"
    QPushButton *bbChiama;      // "Esegui TIF" or the configured caption
    TQDResize *QDResize1;

private:
    void choose(bool newGroup, Decision decision);

    TDmDB &m_dm;
    Decision m_decision = Decision::Stop;
};
