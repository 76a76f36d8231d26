/*
 * The user's own settings dialog. buildForm creates the widgets, takes the numbers from the data
 * module's UserConfig and the voice choices from the local settings file. readRow then fills the
 * name, the e-mail and the temporary transfer from the user's qdusers row. bbCambiaClick changes
 * the password right away and on its own. bbOKClick stores the numbers in the user configuration,
 * the other fields in the qdusers row and the voice choices in the local file, then closes the
 * dialog.
 */
#include "tfmuseralone.h"

#include "dmdb.h"
#include "formlook.h"
#include "keyedtable.h"
#include "localsettings.h"
#include "qdresize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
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
    // Only the inner line edit is made read-only, not the spin box itself, so typing is blocked
    // while the arrows still change the value.
    if (auto *text = spin->findChild<QLineEdit *>())
        text->setReadOnly(true);
    spin->setAlignment(Qt::AlignRight);
    qdform::SetSilver(spin, true);
    return spin;
}

QLabel *caption(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    // The buddy ties each label to its field for focus and accessibility.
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

TfmUserAlone::TfmUserAlone(TDmDB &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TfmUserAlone"));
    setWindowTitle(QStringLiteral("Impostazioni Utente"));
    QDResize1 = new TQDResize(this);
    // buildForm must run first: readRow writes into the widgets it creates and calls
    // setVacationEnabled, which uses cbUserTemp.
    buildForm();
    readRow();
}

void TfmUserAlone::buildForm()
{
    dbeNome = new QLineEdit(this);
    dbeNome->setObjectName(QStringLiteral("dbeNome"));
    dbeMail = new QLineEdit(this);
    dbeMail->setObjectName(QStringLiteral("dbeMail"));
    // Refresh minutes run from 1 to 100 and default tries from 1 to 10; QSpinBox clamps any stored
    // value outside these ranges when it is set below.
    eRefresh = arrowNumber(this, "eRefresh", 1, 100);
    eTempt = arrowNumber(this, "eTempt", 1, 10);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // Priority runs from 50 to 200, and the page step of 10 matches the ticks every 10.
    TrackBar1->setRange(50, 200);
    TrackBar1->setPageStep(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(10);
    Label10 = new QLabel(this);
    Label10->setObjectName(QStringLiteral("Label10"));
    // The label is wide enough for four digits, so its width stays the same when the number
    // changes from 99 to 100.
    Label10->setMinimumWidth(Label10->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(TrackBar1, &QSlider::valueChanged, Label10, qOverload<int>(&QLabel::setNum));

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
    priority->addWidget(Label10);
    fields->addRow(caption(this, QStringLiteral("Priorità default:"), TrackBar1), priority);

    // Temporary transfer of the user's faxes to another user.
    gbVacation = new QGroupBox(QStringLiteral("Trasferimento temporaneo"), this);
    gbVacation->setObjectName(QStringLiteral("gbVacation"));
    cbxVacation = new QCheckBox(QStringLiteral("Trasferisci a:"), gbVacation);
    cbxVacation->setObjectName(QStringLiteral("cbxVacation"));
    cbUserTemp = new QComboBox(gbVacation);
    cbUserTemp->setObjectName(QStringLiteral("cbUserTemp"));
    // Editable so that a user name can be typed, while NoInsert keeps typed text out of the list.
    cbUserTemp->setEditable(true);
    cbUserTemp->setInsertPolicy(QComboBox::NoInsert);
    cbUserTemp->setAccessibleName(cbxVacation->text());
    m_dm.LoadUsers(cbUserTemp, true);
    m_dm.InstallComboCheck(cbUserTemp);
    // The toggle enables the combo or empties it. readRow calls setVacationEnabled itself, because
    // setChecked(false) on a box that is already unchecked emits no toggled signal.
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

    // Voice messages: the panel is shown but not in use yet.
    gbVoice = new QGroupBox(QStringLiteral("Messaggi vocali"), this);
    gbVoice->setObjectName(QStringLiteral("gbVoice"));
    cbxTTS = new QCheckBox(QStringLiteral("Attiva"), gbVoice);
    cbxTTS->setObjectName(QStringLiteral("cbxTTS"));
    cbTTS = new QComboBox(gbVoice);
    cbTTS->setObjectName(QStringLiteral("cbTTS"));
    sbTTS = new QToolButton(gbVoice);
    sbTTS->setObjectName(QStringLiteral("sbTTS"));
    sbTTS->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    sbTTS->setToolTip(QStringLiteral("Prova messaggio"));
    sbTTS->setAccessibleName(sbTTS->toolTip());
    auto *voice = new QHBoxLayout(gbVoice);
    voice->addWidget(cbxTTS);
    voice->addWidget(caption(gbVoice, QStringLiteral("Voce:"), cbTTS));
    voice->addWidget(cbTTS, 1);
    voice->addWidget(sbTTS);
    // The whole panel is disabled, yet its values are still loaded here and written back by
    // bbOKClick.
    gbVoice->setEnabled(false);
    using K = qdcore::LocalSettings;
    K settings;
    // Without a readable local file the box stays unchecked and the combo empty, and OK then
    // writes "N" and an empty voice.
    if (settings.Load(m_dm.LocalIniFile)) {
        // Shown as stored, so that "OK" writes them back unchanged.
        cbxTTS->setChecked(settings.Value(K::KeyTts) == QLatin1String("S"));
        if (!settings.Value(K::KeyTtsVoice).isEmpty())
            cbTTS->addItem(settings.Value(K::KeyTtsVoice));
    }

    QHBoxLayout *buttons = qdform::OkCancelRow(this, bbOK, bbAnnulla);
    connect(bbOK, &QPushButton::clicked, this, &TfmUserAlone::bbOKClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(gbVacation);
    layout->addWidget(gbPassword);
    layout->addWidget(gbVoice);
    layout->addStretch();
    layout->addLayout(buttons);
    // A height of 0 lets the layout's minimum height decide the height.
    resize(460, 0);

    // The numbers come from the user configuration that is already loaded, not from the qdusers
    // row.
    const qdcore::UserConfig &config = m_dm.UserConfig;
    eRefresh->setValue(config.RefreshMinutes);
    eTempt->setValue(config.DefaultTries);
    TrackBar1->setValue(config.DefaultPriority);
    // Set explicitly, because setValue emits valueChanged only when the value differs from the
    // slider's current one.
    Label10->setNum(TrackBar1->value());
}

void TfmUserAlone::readRow()
{
    // The row is looked up with the logged-in user as its key.
    qddb::KeyedTable users(m_dm.ODBCqdmx, QStringLiteral("qdusers"));
    const std::optional<QSqlRecord> row = users.locate({m_dm.User});
    m_rowFound = row.has_value();
    if (!row) {
        // No row and no error means the user simply has no row; only a database error is logged.
        if (!users.error().isEmpty())
            qWarning().noquote() << "qdusers:" << users.error();
        // Without a row the combo is disabled and emptied, and the name and e-mail stay empty.
        setVacationEnabled(false);
        return;
    }
    dbeNome->setText(row->value(QStringLiteral("qdname")).toString());
    dbeMail->setText(row->value(QStringLiteral("qdemail")).toString());
    // Only "T" counts as on; any other stored value reads as off.
    const bool vacation = row->value(QStringLiteral("qdvacatok")).toString() == QLatin1String("T");
    cbxVacation->setChecked(vacation);
    setVacationEnabled(vacation);
    // The transfer user is shown only when the transfer is on; otherwise setVacationEnabled has
    // already emptied the combo.
    if (vacation)
        cbUserTemp->setEditText(row->value(QStringLiteral("qdvacation")).toString());
}

void TfmUserAlone::setVacationEnabled(bool enabled)
{
    cbUserTemp->setEnabled(enabled);
    qdform::SetSilver(cbUserTemp, !enabled);
    if (!enabled) {
        // Index -1 plus empty edit text, so OK writes an empty qdvacation while the transfer is
        // off.
        cbUserTemp->setCurrentIndex(-1);
        cbUserTemp->setEditText(QString());
    }
}

void TfmUserAlone::bbCambiaClick()
{
    const QString old = edPass->text();
    const QString chosen = edNewPass->text();
    // Refused when the old password differs from the session's, when the two new entries differ,
    // or when the new one equals the old: old "abc" with "abc" typed twice as the new one is
    // refused.
    if (old != m_dm.Password || chosen != edRePass->text() || chosen == old) {
        m_dm.Ui().ShowMessage(this, WrongDataMessage);
    } else {
        qddb::KeyedTable users(m_dm.ODBCqdmx, QStringLiteral("qdusers"));
        // A row that vanished in the meantime is no success either.
        if (users.update({m_dm.User}, {{QStringLiteral("qdpass"), chosen}}) && users.rowsAffected() != 0) {
            // The session's password changes only after the row has changed, so the next change is
            // checked against the new password.
            m_dm.Password = chosen;
            m_dm.Ui().ShowMessage(this, PasswordChangedMessage);
        } else {
            qWarning().noquote() << "qdusers: password not changed:" << users.error();
            m_dm.Ui().ShowMessage(this, PasswordErrorMessage);
        }
    }
    // All three fields are emptied whatever the outcome, so no password stays on screen.
    edPass->clear();
    edNewPass->clear();
    edRePass->clear();
}

void TfmUserAlone::bbOKClick()
{
    qdcore::UserConfig &config = m_dm.UserConfig;
    // The setters change both the fields and the configuration lines, and SaveUserConfig sends
    // them. This happens first and whatever the row update below does.
    config.SetRefreshMinutes(eRefresh->value());
    config.SetDefaultPriority(TrackBar1->value());
    config.SetDefaultTries(eTempt->value());
    m_dm.SaveUserConfig();

    const QString name = dbeNome->text();
    const QString mail = dbeMail->text();
    qddb::KeyedTable users(m_dm.ODBCqdmx, QStringLiteral("qdusers"));
    // All four columns are written together; qdvacation gets whatever text the combo shows, which
    // is empty while the transfer is off.
    const bool updated = users.update(
        {m_dm.User}, {{QStringLiteral("qdname"), name},
                      {QStringLiteral("qdvacatok"), cbxVacation->isChecked() ? QStringLiteral("T") : QStringLiteral("F")},
                      {QStringLiteral("qdvacation"), cbUserTemp->currentText()},
                      {QStringLiteral("qdemail"), mail}});
    // No affected row, for example because the row was deleted, is treated like a failed update:
    // the data module's name and e-mail keep their old values.
    if (updated && users.rowsAffected() != 0) {
        m_dm.UserName = name;
        m_dm.UserEmail = mail;
    } else {
        qWarning().noquote() << "qdusers: settings not stored:" << users.error();
        m_dm.Ui().ShowMessage(this, UpdateErrorMessage);
    }

    using K = qdcore::LocalSettings;
    // Only these two keys are written. A failure is logged, not shown, and the dialog still
    // closes.
    if (!K::Update(m_dm.LocalIniFile, {{K::KeyTts, cbxTTS->isChecked() ? QStringLiteral("S") : QStringLiteral("N")},
                                       {K::KeyTtsVoice, cbTTS->currentText()}}))
        qWarning().noquote() << "cannot save the voice settings in" << m_dm.LocalIniFile;
    // Reached even after a failed row update, once its message has been shown.
    accept();
}
