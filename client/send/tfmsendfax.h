// TfmSendFax ("Invio FAX"): composes one fax — recipients, cover page and its texts, background,
// voice message, date and time, priority, tries, dials, catalogue, archiving type, line and the
// document — and submits it to the messaging server. It reads the phonebook and the lists from
// the database and writes nothing there: everything goes through the connection.
//
// Modes: "G" sends the print group (the server joins its documents into one TIFF when the dialog
// opens), "E" the cover page alone, "R" the document the caller put into the run's SendFile.
// Modal in the management run; the main window of a send-only run.
#pragma once

#include "sendpanels.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class QToolButton;
class TDmDB;
class TQDPreview;

namespace qdsend {

class AddressBox;
class RecipientList;
struct FaxJob;

class TfmSendFax : public QDialog
{
    Q_OBJECT

public:
    static inline const QString SentMessage = QStringLiteral("Fax inviato");
    // A print group that could not be joined on the server: nothing is sent without it.
    static inline const QString NoGroupDocumentMessage =
        QStringLiteral("Il documento del gruppo di stampa non è disponibile (unione non riuscita sul server): "
                       "il fax non è stato inviato.");
    // "Voce" checked without a recording.
    static inline const QString NoVoiceMessage =
        QStringLiteral("Il messaggio vocale non è stato registrato: registrarlo con il pulsante accanto a \"Voce\" "
                       "oppure togliere la spunta.");

    static constexpr int MinimumHeight = 570;
    static constexpr int MinimumWidth = 725;

    TfmSendFax(TDmDB &dm, const QString &sendMode, QWidget *parent = nullptr);
    ~TfmSendFax() override;

    QString SendMode() const { return m_sendMode; }
    QString DocumentFile() const { return m_documentFile; }

    // "Invia": submits the fax. True when the server accepted it.
    bool Send();
    // The enabling rules, after every change of the recipients, a check box or a combo.
    void ApplyRules();

    // Controls, by their names.
    QGroupBox *gbDest = nullptr;
    RecipientList *Recipients = nullptr;
    QToolButton *sbRubrica = nullptr;
    QGroupBox *gbParamFax = nullptr;
    QCheckBox *cbxCopertina = nullptr;
    QComboBox *cbCopertina = nullptr;
    QCheckBox *cbxSfondo = nullptr;
    QComboBox *cbSfondo = nullptr;
    QCheckBox *cbxVoice = nullptr;
    QToolButton *bbVoice = nullptr;
    QDateEdit *dtpData = nullptr;
    QTimeEdit *dtpOra = nullptr;
    QSpinBox *eSerie = nullptr;
    QSpinBox *eTempt = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *cbTipoDocu = nullptr;
    QComboBox *cbTipoSTO = nullptr;
    QComboBox *cbLinea = nullptr;
    QLineEdit *eEsterno = nullptr;
    QLineEdit *eOggetto = nullptr;
    QLineEdit *eDest = nullptr;
    QLineEdit *eRep = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    AddressBox *gbLista = nullptr;
    TQDPreview *QDPreview1 = nullptr;
    QToolButton *bbON = nullptr;
    QToolButton *bbOFF = nullptr;
    QPushButton *bbStatus = nullptr;
    QPushButton *bbCover = nullptr;
    QPushButton *bbSpedisci = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void buildWidgets();
    QWidget *buildParameters();
    QWidget *buildPreviewSide();
    void fillCombos();
    void activate();
    void prepareDocument();
    void showPreview(bool on);
    void recordVoice();
    void useAsCover();
    bool collect(FaxJob &job);
    void emptyPrintGroup();
    void storePlace();

    TDmDB &m_dm;
    QString m_sendMode;
    QString m_documentFile;
    SendPanels *m_panels = nullptr;
    PriorityAndTime m_when;
    bool m_placed = false;
    bool m_documentReady = false;
    bool m_closed = false;
};

} // namespace qdsend
