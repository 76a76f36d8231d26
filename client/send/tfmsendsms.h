// TfmSendSMS ("Invio SMS"): composes one SMS of at most 160 characters for one or more
// recipients and submits it to the messaging server. The recipients and the address tree are
// the send-fax dialog's; there is no cover, line, tries or preview.
#pragma once

#include "sendpanels.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimeEdit;
class QToolButton;
class TDmDB;

namespace qdsend {

class AddressBox;
class RecipientList;

class TfmSendSMS : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxLength = 160;
    static constexpr int MinimumHeight = 470;
    static constexpr int MinimumWidth = 300;
    static inline const QString SentMessage = QStringLiteral("SMS inviato");

    // `text` presets the message (a resend of an earlier SMS to new recipients).
    explicit TfmSendSMS(TDmDB &dm, const QString &text = QString(), QWidget *parent = nullptr);
    ~TfmSendSMS() override;

    // "Invia": submits the SMS. True when the server accepted it.
    bool Send();
    // "Invia" is enabled exactly with at least one recipient and a message.
    void ApplyRules();
    // What a line of the message may hold: one "comment" command carries it.
    static QString LineLimitMessage();

    QGroupBox *gbDest = nullptr;
    RecipientList *Recipients = nullptr;
    QToolButton *sbRubrica = nullptr;
    QGroupBox *gbSMS = nullptr;
    QPlainTextEdit *meMess = nullptr;
    QLineEdit *edCaratteri = nullptr;
    QLabel *lbLimite = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *Label5 = nullptr;
    QDateEdit *dtpData = nullptr;
    QTimeEdit *dtpOra = nullptr;
    QComboBox *cbTipoDocu = nullptr;
    QComboBox *cbTipoSTO = nullptr;
    AddressBox *gbLista = nullptr;
    QPushButton *bbStatus = nullptr;
    QPushButton *bbSpedisci = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void messageChanged();

    TDmDB &m_dm;
    SendPanels *m_panels = nullptr;
    PriorityAndTime m_when;
    QString m_accepted;   // the message as last accepted within the limits
};

} // namespace qdsend
