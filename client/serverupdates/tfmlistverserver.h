// TfmListVerServer ("Aggiornamenti  server"): the administrator's list of the server update
// packages with their actions (upload, delete, install, uninstall, test) and the restart of the
// server's services, after which the client ends.
#pragma once

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;
class TDmDB;

class TfmListVerServer : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxLines = 201;
    static inline const QString TestDone = QStringLiteral("Test corretto");
    static inline const QString InstallDone = QStringLiteral(
        "Installazione eseguita. Per renderla effettiva, far ripartire i servizi QDMX sul server con il pulsante Reboot QDMX.");
    static inline const QString UninstallDone = QStringLiteral(
        "Deinstallazione eseguita. Per renderla effettiva, far ripartire i servizi QDMX sul server con il pulsante Reboot QDMX.");
    static inline const QString DeleteDone = QStringLiteral("Cancellazione eseguita");
    static inline const QString RebootCaption = QStringLiteral("AVVISO");
    static inline const QString RebootQuestion = QStringLiteral(
        "Il Reboot di QDMX comporta la chiusura automatica dell'applicazione. Attendere almeno 1 minuto prima di riaccedere.");

    explicit TfmListVerServer(TDmDB &dm, QWidget *parent = nullptr);

    // Run just before the restart is asked of the server, while the connection still stands: the
    // caller keeps what a normal end of the program would keep.
    std::function<void()> BeforeReboot;
    // True once the server accepted the restart: the caller ends the program.
    bool ClientEnds() const { return m_clientEnds; }

    QListWidget *lbVersioni;
    QPushButton *bbStore;
    QPushButton *bbCanc;
    QPushButton *bbInst;
    QPushButton *bbDeinst;
    QPushButton *bbTest;
    QPushButton *BitBtn4;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void lineChosen();
    void upload();
    // Sends the command for the chosen package, tells the outcome and reloads; nothing without a
    // chosen package.
    void act(bool (*send)(TDmDB &, const QString &), const QString &done, bool wait);
    void reboot();

    TDmDB &m_dm;
    bool m_shown = false;
    bool m_clientEnds = false;
};
