// TfmStatus ("Status e code"): the server's status and transmission queue as of a reference date
// and time, as text lines; a queued job of the user's ("K" line) can be aborted or rescheduled.
#pragma once

#include "queuestatus.h"

#include <QDialog>

class QDateEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimeEdit;
class TDmDB;

class TfmStatus : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Status e code");
    static inline const QString RescheduledMessage = QStringLiteral("Fax reimpostato");
    static constexpr int MinimumWidth = 470;
    static constexpr int MinimumHeight = 230;

    explicit TfmStatus(TDmDB &dm, QWidget *parent = nullptr);

    // The lines listed, with their kinds and ids.
    const QList<qdcore::StatusLine> &Lines() const { return m_lines; }

    // "Aggiorna": asks the server again as of the pickers' date and time.
    void List();
    // "Kill", "Mod. priorità", "Prendi data/ora" on the selected line.
    void Kill();
    void ChangePriority();
    void TakeDateTime();

protected:
    void showEvent(QShowEvent *event) override;

private:
    const qdcore::StatusLine *selectedJob() const;
    void selectionChanged();
    void setNow();

    TDmDB &m_dm;
    QList<qdcore::StatusLine> m_lines;
    bool m_shown = false;
    QListWidget *lbxStatus = nullptr;
    QPushButton *bbKill = nullptr;
    QPushButton *bbPri = nullptr;
    QDateEdit *dtpData = nullptr;
    QTimeEdit *dtpOra = nullptr;
    QPushButton *bbReload = nullptr;
    QPushButton *bbNow = nullptr;
    QMenu *popup = nullptr;
    QAction *miPrendi = nullptr;
    QAction *miPriorita = nullptr;
};

namespace qdhandling {
// Shows TfmStatus modally over `parent`.
void ShowQueueStatus(TDmDB &dm, QWidget *parent);
} // namespace qdhandling
