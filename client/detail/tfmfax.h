// TfmFax ("Dettaglio FAX - Anteprima", "Dettaglio SMS"): the detail of one fax or SMS of the
// history, opened modally from the fax list. It shows the row's main fields and the fax image,
// and offers the actions on that one fax: printing on a server printer, resending, sending to
// new recipients, copying or transferring to other users, adding the fax identifier to the
// phonebook, recomputing the external party, the voice message, the advanced data, and stepping
// to the previous or next fax of the list.
//
// The window's code is spread over a few files, one job each:
//   tfmfax.cpp          opening, filling, the preview, stepping, closing
//   tfmfax_layout.cpp   the controls and their places
//   tfmfax_actions.cpp  the buttons' actions
#pragma once

#include <QDialog>
#include <QSqlRecord>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDmDB;
class TQDPreview;

namespace qddetail {
class UserDropList;

// Moves the list's current row one step (+1 to the next row, -1 to the prior one) and gives the
// fax id of the row that is current afterwards: the same fax at either end of the list.
using FaxStepper = std::function<qint64(int step)>;
} // namespace qddetail

class TfmFax : public QDialog
{
    Q_OBJECT

public:
    static inline const QString FaxCaption = QStringLiteral("Dettaglio FAX - Anteprima");
    static inline const QString SmsCaption = QStringLiteral("Dettaglio SMS");
    static inline const QString SeenErrorMessage = QStringLiteral("Errore in settaggio visto");
    static inline const QString NoPrinterMessage = QStringLiteral("Nessuna stampante selezionata");
    static inline const QString SameUserMessage = QStringLiteral("Copia non eseguita allo stesso utente");
    static inline const QString NumberExistsMessage = QString::fromUtf8("Identificativo già inserito");
    static inline const QString RecheckQuestion = QStringLiteral("Aggiorno l'esterno ?");
    static inline const QString RecheckCaption = QStringLiteral("CANCELLAZIONE");
    static constexpr int MinimumWidth = 580;
    static constexpr int MinimumHeight = 520;

    // The window on the fax `faxId` of `table` ("qdhistory" or "qdhistorysto"); `stepper` moves
    // the list's cursor for "Fax precedente" and "Fax successivo" (none: the same fax stays).
    TfmFax(TDmDB &dm, const QString &table, qint64 faxId, qddetail::FaxStepper stepper = {},
           QWidget *parent = nullptr);
    // Deletes the run's temporary files, the downloaded images among them.
    ~TfmFax() override;

    QString Table() const { return m_table; }
    qint64 FaxId() const { return m_faxId; }
    const QSqlRecord &Row() const { return m_row; }
    bool IsSms() const;
    // The image file given to the viewer (empty with the preview off or after a failed download).
    QString PreviewFile() const { return m_previewFile; }

    // Reads the row of `faxId` on the window's table and fills the fields (as after stepping).
    void OpenFax(qint64 faxId);

    // Controls, by their names.
    QLabel *lbData = nullptr;
    QLabel *lbOra = nullptr;
    QLabel *lbVerso = nullptr;
    QLabel *lbProprietario = nullptr;
    QLabel *lbPrimoProprietario = nullptr;
    QLabel *lbEsterno = nullptr;
    QLabel *lbNumeroCaption = nullptr;      // "Identificativo FAX" / "Numero cellulare"
    QLabel *lbNumero = nullptr;
    QLabel *lbUltimoMov = nullptr;
    QComboBox *cbStampante = nullptr;
    QComboBox *cbTipoStampa = nullptr;
    QPushButton *bbPrint = nullptr;
    QPushButton *bbReinv = nullptr;
    QPushButton *bbRenew = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QLabel *lbSelDest = nullptr;            // "Seleziona destinatari"
    QLabel *lbDest = nullptr;               // "Destinatari"
    qddetail::UserDropList *ListBox1 = nullptr;
    QPushButton *bbAddDest = nullptr;       // the keyboard's way to add the tree's choice
    QPushButton *bbCopia = nullptr;
    QPushButton *bbTrasf = nullptr;
    QToolButton *bbON = nullptr;
    QToolButton *bbOFF = nullptr;
    QToolButton *bbPrec = nullptr;
    QToolButton *bbSucc = nullptr;
    QPushButton *bbAdvanced = nullptr;
    QPushButton *bbRecheck = nullptr;
    QToolButton *bbVoice = nullptr;
    QLabel *lbRubrica = nullptr;            // "Rubrica"
    QTreeWidget *TreeView2 = nullptr;
    QLineEdit *eBook = nullptr;
    QPushButton *bbAddBook = nullptr;
    QStackedWidget *pnlView = nullptr;      // the preview or the SMS panel
    TQDPreview *QDPreview1 = nullptr;
    QPlainTextEdit *mSms = nullptr;         // "Messaggio SMS"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // tfmfax_layout.cpp
    void buildControls();
    QWidget *buildFields();
    QWidget *buildActions();
    QWidget *buildCopy();
    QWidget *buildBook();
    QWidget *buildView();

    // tfmfax.cpp
    void activate();
    bool readRow(qint64 faxId);
    void fillFields();
    void showRow();
    void markSeen();
    void applyRules();
    // Reads the phonebook's contacts into TreeView2 (once, when a root is first opened).
    void fillBookContacts();
    void showPreview(bool on);
    void loadPreview();
    void step(int direction);
    void storePlace();
    QString text(const char *field) const;

    // tfmfax_actions.cpp
    void printFax();
    void resend();
    void sendToNewRecipients();
    void addUsers(QTreeWidgetItem *node);
    void copyFax(bool transfer);
    void recheck();
    void playVoice();
    void showAdvanced();
    void addToPhonebook();
    bool contactChosen() const;
    bool hasDocumentPages() const;

    TDmDB &m_dm;
    QString m_table;
    qint64 m_faxId = 0;
    qddetail::FaxStepper m_stepper;
    QSqlRecord m_row;
    QString m_previewFile;
    bool m_activated = false;
    bool m_bookFilled = false;
    bool m_closed = false;
};
