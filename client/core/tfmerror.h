// TfmError: the window that shows the lines of a server reply, captioned "Errore di trasmissione"
// after a failed command or "Messaggio di trasmissione" for the text of a successful one. The
// data module opens it (ShowTransmissionError / ShowTransmissionMessage).
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfmError : public QDialog
{
    Q_OBJECT

public:
    static inline const QString ErrorCaption = QStringLiteral("Errore di trasmissione");
    static inline const QString MessageCaption = QStringLiteral("Messaggio di trasmissione");

    // Captioned "Errore di trasmissione"; centred on `parent` when one is given.
    explicit TfmError(QWidget *parent = nullptr);

    // Sets the caption (also the memo's accessible name).
    void SetCaption(const QString &caption);
    // Shows the lines, one per line of the memo, in order.
    void SetLines(const QStringList &lines);

    QPlainTextEdit *Memo1;      // fills the window and grows with it; read-only
    QPushButton *bbOK;          // "OK": closes the window
};
