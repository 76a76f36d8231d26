// TfmMess ("Utenti connessi"): the connections to the messaging server, one line each, and the
// start of a message to the chosen connection, to every connection of its user or to everybody.
// Each choice opens the message editor; when the editor closes, so does this window.
#pragma once

#include <QDialog>

class QAction;
class QListWidget;
class QMenu;
class QToolButton;
class TDmDB;
class TQDResize;

namespace qdmessages {

class TfmMess : public QDialog
{
    Q_OBJECT

public:
    explicit TfmMess(TDmDB &dm, QWidget *parent = nullptr);

    // "Refresh": the list again from the server, the first line chosen. A failed command shows
    // the server's reply.
    void RefreshUsers();
    // Opens the editor for the chosen line in the given mode, then closes this window.
    void StartMessage(const QString &mode);

    QListWidget *lbxUsers = nullptr;
    QToolButton *sbRefreshUser = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *miInviaUtente = nullptr;        // "Invia all'utente selezionato"
    QAction *miInviaStessoUtente = nullptr;  // "Invia a tutti connessi con lo stesso utente"
    QAction *miInviaTutti = nullptr;         // "Invia a tutti"

private:
    void applyRules();

    TDmDB &m_dm;
    TQDResize *QDResize1 = nullptr;
};

} // namespace qdmessages
