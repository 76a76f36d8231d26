// TfmError: the window that shows the lines of a server reply, captioned "Errore di trasmissione"
// after a failed command or "Messaggio di trasmissione" for the text of a successful one. The UI
// services open it (QDUiServices::ShowReply), the data module through them.
#pragma once

#include "uiservices.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfmError : public QDialog
{
    Q_OBJECT

public:
    static inline const QString ErrorCaption = QDUiServices::TransmissionErrorCaption;
    static inline const QString MessageCaption = QDUiServices::TransmissionMessageCaption;

    // Captioned "Errore di trasmissione"; centred on `parent` when one is given.
    explicit TfmError(QWidget *parent = nullptr);

    // Builds the window with the caption and the lines and runs it modally through `ui`.
    static void Show(QDUiServices &ui, QWidget *parent, const QString &caption, const QStringList &lines);

    // Sets the caption (also the memo's accessible name).
    void SetCaption(const QString &caption);
    // Shows the lines, one per line of the memo, in order.
    void SetLines(const QStringList &lines);

    QPlainTextEdit *Memo1;      // fills the window and grows with it; read-only
    QPushButton *bbOK;          // "OK": closes the window
};
