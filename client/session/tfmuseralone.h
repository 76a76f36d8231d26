// TfmUserAlone ("Impostazioni Utente"): the logged-in user's own settings. Name and e-mail and
// the temporary transfer of the user's faxes come from the user's row of qdusers; the refresh
// interval, default tries and default priority from the user configuration; a panel changes the
// password. "OK" writes the configuration to the server and the row to qdusers.
//
// The voice messages panel keeps whether voice messages are wanted ("tts") and the speech voice
// ("ttsnome") in the local settings file; its list offers the voices of the machine's speech
// engine and its button speaks a test text with the chosen one. Without an engine the panel says
// so and keeps the stored choice.
//
// After "OK" (result Accepted) the new refresh interval is in dm.UserConfig.RefreshMs; the caller
// applies it to its timer at once.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;
class QDSpeech;
class TDmDB;
class TQDResize;

class TfmUserAlone : public QDialog
{
    Q_OBJECT

public:
    static inline const QString WrongDataMessage = QStringLiteral("Dati non corretti");
    static inline const QString PasswordChangedMessage = QStringLiteral("Password modificata");
    static inline const QString PasswordErrorMessage = QStringLiteral("Errore in Aggiornamento Password");
    static inline const QString UpdateErrorMessage = QStringLiteral("Errore in Aggiornamento Impostazioni utente");

    // Positions itself on the user's row of qdusers; see rowFound(). `speechEngine` names the
    // speech engine of the voice panel; empty = the platform's default.
    explicit TfmUserAlone(TDmDB &dm, QWidget *parent = nullptr, const QString &speechEngine = QString());

    // False when the user's row was not found (or could not be read): the window must not be
    // opened then.
    bool rowFound() const { return m_rowFound; }

    QLineEdit *dbeNome;
    QLineEdit *dbeMail;
    QSpinBox *eRefresh;         // minutes 1..100, changed with its arrows only
    QSpinBox *eTempt;           // 1..10, changed with its arrows only
    QSlider *TrackBar1;         // 50..200
    QLabel *priorityNumber;     // the track bar's number
    QGroupBox *gbVacation;
    QCheckBox *cbxVacation;
    QComboBox *cbUserTemp;
    QGroupBox *gbPassword;
    QLineEdit *edPass;
    QLineEdit *edNewPass;
    QLineEdit *edRePass;
    QPushButton *bbCambia;
    QGroupBox *gbVoice;
    QCheckBox *cbxTTS;
    QComboBox *cbTTS;
    QToolButton *sbTTS;
    QLabel *lbTTSState;         // why voices cannot be chosen or tried; empty when they can
    QPushButton *bbOK;
    QPushButton *bbAnnulla;
    TQDResize *QDResize1;

private:
    void buildForm();
    void readRow();
    void setVacationEnabled(bool enabled);
    void fillVoices(const QString &stored);
    void showVoiceState();
    void setVoiceEnabled(bool enabled);
    void sbTTSClick();
    void bbCambiaClick();
    void bbOKClick();

    TDmDB &m_dm;
    QDSpeech *m_speech;
    bool m_rowFound = false;
};
