// TfmMessagg ("Messaggio da inviare / ricevuto"): the editor of a message to other users, also the
// window that shows the messages received in a poll and answers their sender.
//
// It is given the memo's first text, the line it answers or starts from (an item of the connected
// users' list, or the last received "M" line), the addressing mode ("U" one connection, "B"
// everybody, "A" every connection of the line's user; empty for an answer) and the direction ("I"
// a new message, "R" an answer).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;
class TDmDB;
class TQDResize;

namespace qdmessages {

class LimitedMemo;

class TfmMessagg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxLength = 120;
    static inline const QString SendFailedMessage = QStringLiteral("Errore in invio messaggio");

    TfmMessagg(TDmDB &dm, const QString &text, const QString &reference, const QString &mode,
               const QString &direction, QWidget *parent = nullptr);

    // "Invia" / "Rispondi": sends the memo to the recipient; closes the window when the server took
    // it, else says so and stays with the text. A text longer than one command carries goes as
    // consecutive messages; when one of them is refused the memo keeps what was not sent.
    bool Send();

    QLabel *lbDestinatario = nullptr;   // whom the message reaches
    LimitedMemo *MemoMess = nullptr;
    QPushButton *bbInvia = nullptr;
    QToolButton *sbCleanOUT = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyRules();

    TDmDB &m_dm;
    QString m_reference;
    QString m_mode;
    QString m_direction;
    TQDResize *QDResize1 = nullptr;
};

} // namespace qdmessages
