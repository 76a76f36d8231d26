/*
 * Edits the current user's own settings: name, e-mail, refresh minutes, default tries and
 * priority, a temporary transfer of faxes to another user, voice messages, and a password change.
 * buildForm creates every widget, then readRow loads the stored row through ReadUserSettings. OK
 * gathers all fields into one UserSettings and saves it with SaveUserSettings, while "Cambia"
 * changes the password at once, independent of OK. The window's QDSpeech object supplies the voice
 * list, its readiness and the test playback. The enabled state of the transfer combo and of the
 * voice controls follows their check boxes.
 */
#include "tfmuseralone.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "lookups.h"
#include "qdresize.h"
#include "speech.h"
#include "usersettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A number changed with its arrows (or the arrow keys) only: the text itself is read-only.
QSpinBox *arrowNumber(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    // If no inner line edit is found the text stays typable; when found, only typing is blocked
    // and the arrows still change the value.
    if (auto *text = spin->findChild<QLineEdit *>())
        text->setReadOnly(true);
    spin->setAlignment(Qt::AlignRight);
    // The silver look marks the text as not typable.
    qdform::SetSilver(spin, true);
    return spin;
}

QLabel *caption(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// The speech object is a child of the window and is deleted with it; buildForm must run before
// readRow, which fills the widgets buildForm creates.
TfmUserAlone::TfmUserAlone(TDmDB &dm, QWidget *parent, const QString &speechEngine)
    : QDialog(parent)
    , m_dm(dm)
    , m_speech(new QDSpeech(speechEngine, this))
{
    setObjectName(QStringLiteral("TfmUserAlone"));
    setWindowTitle(QStringLiteral("Impostazioni Utente"));
    QDResize1 = new TQDResize(this);
    buildForm();
    readRow();
}

void TfmUserAlone::buildForm()
{
    dbeNome = new QLineEdit(this);
    dbeNome->setObjectName(QStringLiteral("dbeNome"));
    dbeMail = new QLineEdit(this);
    dbeMail->setObjectName(QStringLiteral("dbeMail"));
    // Refresh 1 to 100 minutes, tries 1 to 10; a stored value outside is clamped by setValue to
    // the range, e.g. 0 tries shows as 1.
    eRefresh = arrowNumber(this, "eRefresh", 1, 100);
    eTempt = arrowNumber(this, "eTempt", 1, 10);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // Priority 50 to 200, moved in steps of 10 by the page keys, with a tick every 10.
    TrackBar1->setRange(50, 200);
    TrackBar1->setPageStep(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(10);
    priorityNumber = new QLabel(this);
    priorityNumber->setObjectName(QStringLiteral("Label10"));
    // Wide enough for four digits, so values up to 200 fit without the label resizing.
    priorityNumber->setMinimumWidth(priorityNumber->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    priorityNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label follows every slider change; the first value is set by readRow, since this
    // connection is made after the range was set.
    connect(TrackBar1, &QSlider::valueChanged, priorityNumber, qOverload<int>(&QLabel::setNum));

    auto *fields = new QFormLayout;
    fields->addRow(caption(this, QStringLiteral("Nome completo:"), dbeNome), dbeNome);
    fields->addRow(caption(this, QStringLiteral("E-mail:"), dbeMail), dbeMail);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(eRefresh);
    numbers->addSpacing(16);
    numbers->addWidget(caption(this, QStringLiteral("Tentativi default:"), eTempt));
    numbers->addWidget(eTempt);
    numbers->addStretch();
    fields->addRow(caption(this, QStringLiteral("Minuti refresh:"), eRefresh), numbers);
    auto *priority = new QHBoxLayout;
    priority->addWidget(TrackBar1, 1);
    priority->addWidget(priorityNumber);
    fields->addRow(caption(this, QStringLiteral("Priorità default:"), TrackBar1), priority);

    // Temporary transfer of the user's faxes to another user.
    gbVacation = new QGroupBox(QStringLiteral("Trasferimento temporaneo"), this);
    gbVacation->setObjectName(QStringLiteral("gbVacation"));
    cbxVacation = new QCheckBox(QStringLiteral("Trasferisci a:"), gbVacation);
    cbxVacation->setObjectName(QStringLiteral("cbxVacation"));
    cbUserTemp = new QComboBox(gbVacation);
    cbUserTemp->setObjectName(QStringLiteral("cbUserTemp"));
    // Editable so a user name can be typed, NoInsert so Enter never adds the typed text to the
    // list.
    cbUserTemp->setEditable(true);
    cbUserTemp->setInsertPolicy(QComboBox::NoInsert);
    cbUserTemp->setAccessibleName(cbxVacation->text());
    // The user list is loaded once, when the window is built.
    qdwidgets::FillCombo(cbUserTemp, qddb::LoadUsers(m_dm.ODBCqdmx, m_dm.Scope(), true), m_dm.Ui());
    qdwidgets::InstallComboCheck(cbUserTemp, m_dm.Ui());
    connect(cbxVacation, &QCheckBox::toggled, this, &TfmUserAlone::setVacationEnabled);
    auto *vacation = new QHBoxLayout(gbVacation);
    vacation->addWidget(cbxVacation);
    vacation->addWidget(cbUserTemp, 1);

    gbPassword = new QGroupBox(QStringLiteral("Modifica Password"), this);
    gbPassword->setObjectName(QStringLiteral("gbPassword"));
    edPass = passwordEdit(gbPassword, "edPass");
    edNewPass = passwordEdit(gbPassword, "edNewPass");
    edRePass = passwordEdit(gbPassword, "edRePass");
    bbCambia = new QPushButton(QStringLiteral("Cambia"), gbPassword);
    bbCambia->setObjectName(QStringLiteral("bbCambia"));
    connect(bbCambia, &QPushButton::clicked, this, &TfmUserAlone::bbCambiaClick);
    auto *passwords = new QFormLayout;
    passwords->addRow(caption(gbPassword, QStringLiteral("Password:"), edPass), edPass);
    passwords->addRow(caption(gbPassword, QStringLiteral("Nuova Password:"), edNewPass), edNewPass);
    passwords->addRow(caption(gbPassword, QStringLiteral("Ridigita nuova Password:"), edRePass), edRePass);
    auto *passwordBox = new QHBoxLayout(gbPassword);
    passwordBox->addLayout(passwords, 1);
    passwordBox->addWidget(bbCambia, 0, Qt::AlignBottom);

    // Voice messages: the check box turns them on and opens the voice list and the test button.
    gbVoice = new QGroupBox(QStringLiteral("Messaggi vocali"), this);
    gbVoice->setObjectName(QStringLiteral("gbVoice"));
    cbxTTS = new QCheckBox(QStringLiteral("Attiva"), gbVoice);
    cbxTTS->setObjectName(QStringLiteral("cbxTTS"));
    cbTTS = new QComboBox(gbVoice);
    cbTTS->setObjectName(QStringLiteral("cbTTS"));
    cbTTS->setMinimumContentsLength(12);
    sbTTS = new QToolButton(gbVoice);
    sbTTS->setObjectName(QStringLiteral("sbTTS"));
    sbTTS->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    sbTTS->setToolTip(QStringLiteral("Prova messaggio"));
    sbTTS->setAccessibleName(sbTTS->toolTip());
    connect(sbTTS, &QToolButton::clicked, this, &TfmUserAlone::sbTTSClick);
    lbTTSState = new QLabel(gbVoice);
    lbTTSState->setObjectName(QStringLiteral("lbTTSState"));
    lbTTSState->setWordWrap(true);
    connect(cbxTTS, &QCheckBox::toggled, this, &TfmUserAlone::setVoiceEnabled);
    connect(cbTTS, &QComboBox::currentTextChanged, this, &TfmUserAlone::showVoiceState);
    // Heard nothing: the panel tells why.
    connect(m_speech, &QDSpeech::SpeakFailed, lbTTSState, [this](const QString &error) {
        // An empty error hides the state label again.
        lbTTSState->setText(error);
        lbTTSState->setVisible(!error.isEmpty());
    });
    auto *voiceRow = new QHBoxLayout;
    voiceRow->addWidget(cbxTTS);
    voiceRow->addWidget(caption(gbVoice, QStringLiteral("Voce:"), cbTTS));
    voiceRow->addWidget(cbTTS, 1);
    voiceRow->addWidget(sbTTS);
    auto *voice = new QVBoxLayout(gbVoice);
    voice->addLayout(voiceRow);
    voice->addWidget(lbTTSState);
    // Filled with no stored voice first, so the voice list is ready even when no row is found;
    // readRow refills it with the stored choice.
    fillVoices(QString());
    // The voice controls start disabled until the "Attiva" box is ticked.
    setVoiceEnabled(false);

    QHBoxLayout *buttons = qdform::OkCancelRow(this, bbOK, bbAnnulla);
    connect(bbOK, &QPushButton::clicked, this, &TfmUserAlone::bbOKClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(gbVacation);
    layout->addWidget(gbPassword);
    layout->addWidget(gbVoice);
    layout->addStretch();
    layout->addLayout(buttons);
    // A height of 0 lets the layout's minimum height decide the window's height.
    resize(460, 0);
}

void TfmUserAlone::readRow()
{
    const std::optional<qdcore::UserSettings> settings = qdcore::ReadUserSettings(m_dm);
    // Records whether the user's row was found.
    m_rowFound = settings.has_value();
    if (!settings) {
        // No row: the fields keep their starting values (spin box minimums, empty texts, priority
        // 50) and the transfer combo is disabled and cleared.
        setVacationEnabled(false);
        return;
    }
    dbeNome->setText(settings->name);
    dbeMail->setText(settings->email);
    cbxVacation->setChecked(settings->vacation);
    // Called directly as well, because setChecked emits toggled only on a change: a stored false
    // on the already unticked box would not disable the combo.
    setVacationEnabled(settings->vacation);
    if (settings->vacation)
        cbUserTemp->setEditText(settings->vacationUser);
    eRefresh->setValue(settings->refreshMinutes);
    eTempt->setValue(settings->defaultTries);
    TrackBar1->setValue(settings->defaultPriority);
    // Set directly because setValue emits valueChanged only on a change: a stored priority of 50
    // equals the slider's starting value, and the label would stay empty.
    priorityNumber->setNum(TrackBar1->value());
    // The voice choice as stored; a voice this machine lacks stays, so that "OK" keeps it.
    fillVoices(settings->voice);
    cbxTTS->setChecked(settings->speech);
    // Called directly for the same reason as the transfer combo: an unticked box set to false
    // emits no toggled signal.
    setVoiceEnabled(settings->speech);
}

void TfmUserAlone::fillVoices(const QString &stored)
{
    cbTTS->clear();
    cbTTS->addItems(m_speech->VoiceNames());
    // E.g. voices A and B with C stored become A, B, C with C current, so C can be saved back
    // unchanged.
    if (!stored.isEmpty() && cbTTS->findText(stored) < 0)
        cbTTS->addItem(stored);
    // An index of -1 leaves currentText empty, which bbOKClick saves as no voice.
    cbTTS->setCurrentIndex(cbTTS->findText(stored));   // none chosen yet: no voice
    showVoiceState();
}

void TfmUserAlone::showVoiceState()
{
    const QString voice = cbTTS->currentText();
    // The engine's readiness is checked first; an empty voice is never reported as missing.
    if (!m_speech->Ready())
        lbTTSState->setText(QDSpeech::NotInitializedMessage);
    else if (!voice.isEmpty() && !m_speech->HasVoice(voice))
        lbTTSState->setText(QDSpeech::VoiceNotFoundMessage);
    else
        lbTTSState->clear();
    // The label is shown only while it has a message.
    lbTTSState->setVisible(!lbTTSState->text().isEmpty());
}

void TfmUserAlone::setVoiceEnabled(bool enabled)
{
    cbTTS->setEnabled(enabled);
    sbTTS->setEnabled(enabled);
}

void TfmUserAlone::sbTTSClick()
{
    // Spoken in the background: the window goes on at once.
    const QString failure = m_speech->Speak(cbTTS->currentText(), QDSpeech::TestText);
    // A non-empty return is a failure known at once and is shown as a message; failures that come
    // later arrive through SpeakFailed in the state label.
    if (!failure.isEmpty())
        m_dm.Ui().ShowMessage(this, failure);
}

void TfmUserAlone::setVacationEnabled(bool enabled)
{
    cbUserTemp->setEnabled(enabled);
    qdform::SetSilver(cbUserTemp, !enabled);
    if (!enabled) {
        // Index -1 and an empty edit text make bbOKClick save an empty transfer user whenever the
        // transfer is off.
        cbUserTemp->setCurrentIndex(-1);
        cbUserTemp->setEditText(QString());
    }
}

void TfmUserAlone::bbCambiaClick()
{
    // Runs at once, apart from OK: the window's other settings are neither saved nor needed for
    // the change.
    switch (qdcore::ChangePassword(m_dm, edPass->text(), edNewPass->text(), edRePass->text())) {
    case qdcore::PasswordChange::Changed: m_dm.Ui().ShowMessage(this, PasswordChangedMessage); break;
    case qdcore::PasswordChange::WrongData: m_dm.Ui().ShowMessage(this, WrongDataMessage); break;
    case qdcore::PasswordChange::Failed: m_dm.Ui().ShowMessage(this, PasswordErrorMessage); break;
    }
    // All three fields are cleared whatever the outcome, so no password stays typed in the window.
    edPass->clear();
    edNewPass->clear();
    edRePass->clear();
}

void TfmUserAlone::bbOKClick()
{
    qdcore::UserSettings settings;
    settings.name = dbeNome->text();
    settings.email = dbeMail->text();
    settings.vacation = cbxVacation->isChecked();
    // Taken as shown: with the transfer off the text was cleared, so an empty user is saved.
    settings.vacationUser = cbUserTemp->currentText();
    settings.refreshMinutes = eRefresh->value();
    settings.defaultPriority = TrackBar1->value();
    settings.defaultTries = eTempt->value();
    settings.speech = cbxTTS->isChecked();
    // A stored voice this machine lacks was kept in the list, so it is saved back unchanged.
    settings.voice = cbTTS->currentText();
    if (!qdcore::SaveUserSettings(m_dm, settings))
        m_dm.Ui().ShowMessage(this, UpdateErrorMessage);
    // Accepted also after a failed save, once the message was shown.
    accept();
}
