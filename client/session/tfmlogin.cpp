/*
 * Builds the login window over the data module: the name and password fields start from its User
 * and Password, the "mantieni" box from its KeepPassword. The default button copies the fields
 * back into the data module first and only then updates the local settings file, so a failed write
 * is logged but never stops the login. RunStartup's loop executes this window, checks the copied
 * credentials and builds it again after a wrong user or password, the fields then prefilled with
 * the last attempt.
 */
#include "tfmlogin.h"

#include "dmdb.h"
#include "localsettings.h"
#include "qdlogo.h"
#include "qdresize.h"

#include <QCheckBox>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmLogin::TfmLogin(TDmDB &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TfmLogin"));
    setWindowTitle(QStringLiteral("CONNESSIONE A  QDMX"));
    // Modal, so nothing else of the program takes input while the user is being identified.
    setModal(true);
    QDResize1 = new TQDResize(this);

    lbTitolo = new QLabel(QStringLiteral("QDMX"), this);
    lbTitolo->setObjectName(QStringLiteral("lbTitolo"));
    QFont big = lbTitolo->font();
    big.setPointSizeF(big.pointSizeF() * 2.4);
    big.setBold(true);
    lbTitolo->setFont(big);
    lbSottotitolo = new QLabel(QStringLiteral("Fax, SMS, Mail & Voice"), this);
    lbSottotitolo->setObjectName(QStringLiteral("lbSottotitolo"));
    lbSottotitolo->setTextFormat(Qt::PlainText);
    auto *by = new QLabel(QStringLiteral("by"), this);
    imLogo = new TQDLogo(m_dm.Ui(), qdform::HomePageAddress(m_dm.LocalIniFile), this);
    releaseLabel = new QLabel(this);
    // The object name stays "Label1" although the member is releaseLabel.
    releaseLabel->setObjectName(QStringLiteral("Label1"));
    releaseLabel->setText(QStringLiteral("Release %1.%2.%3").arg(m_dm.ReleaseMajor).arg(m_dm.ReleaseMinor).arg(m_dm.ReleaseBuild));

    // Prefilled from the data module, so a retry after a rejected login shows what was typed last,
    // and a remembered login needs only a press of the button.
    teLogin = new QLineEdit(m_dm.User, this);
    teLogin->setObjectName(QStringLiteral("teLogin"));
    tePassword = new QLineEdit(m_dm.Password, this);
    tePassword->setObjectName(QStringLiteral("tePassword"));
    tePassword->setEchoMode(QLineEdit::Password);
    auto *loginLabel = new QLabel(QStringLiteral("Login:"), this);
    loginLabel->setBuddy(teLogin);
    auto *passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    passwordLabel->setBuddy(tePassword);

    cbxSalvaPass = new QCheckBox(QStringLiteral("Salva Password"), this);
    cbxSalvaPass->setObjectName(QStringLiteral("cbxSalvaPass"));
    cbxMantieni = new QCheckBox(QStringLiteral("Usa password salvata per invio fax"), this);
    cbxMantieni->setObjectName(QStringLiteral("cbxMantieni"));
    // Only the value "S" ticks the box; any other stored value, an empty one included, leaves it
    // clear.
    cbxMantieni->setChecked(m_dm.KeepPassword == QLatin1String("S"));

    bbAvvia = new QPushButton(QStringLiteral("Connetti"), this);
    bbAvvia->setObjectName(QStringLiteral("bbAvvia"));
    // As the default button it is pressed by Enter in either text field.
    bbAvvia->setDefault(true);
    connect(bbAvvia, &QPushButton::clicked, this, &TfmLogin::bbAvviaClick);

    // Title block: the product, its line and the maker, with the release on the right.
    auto *maker = new QHBoxLayout;
    maker->addWidget(by);
    maker->addWidget(imLogo);
    maker->addStretch();
    maker->addWidget(releaseLabel, 0, Qt::AlignBottom);
    auto *fields = new QFormLayout;
    fields->addRow(loginLabel, teLogin);
    fields->addRow(passwordLabel, tePassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbAvvia);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitolo);
    layout->addWidget(lbSottotitolo);
    layout->addLayout(maker);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addWidget(cbxSalvaPass);
    layout->addWidget(cbxMantieni);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    // A height of 0 lets the layout's minimum height decide the window's height.
    resize(360, 0);

    bbAvvia->setFocus();
}

void TfmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set again at every show, not only in the constructor, so each showing starts with the
    // connect button focused and Enter logs in at once.
    bbAvvia->setFocus();
}

void TfmLogin::bbAvviaClick()
{
    // Copied before any file write, so the check that follows in RunStartup uses what was typed
    // even when the settings cannot be saved.
    m_dm.User = teLogin->text();
    m_dm.Password = tePassword->text();
    using K = qdcore::LocalSettings;
    // Only with "Salva Password" ticked are the name, the scrambled password and the passcript
    // flag "S" written, in one update; unticked, this step writes nothing.
    if (cbxSalvaPass->isChecked()
        && !K::Update(m_dm.LocalIniFile, {{K::KeyUser, m_dm.User},
                                          {K::KeyPassword, m_dm.ScramblePassword(m_dm.Password)},
                                          {K::KeyPasscript, QStringLiteral("S")}}))
        qWarning().noquote() << "cannot save the login in" << m_dm.LocalIniFile;
    // Written on every connect, as "S" or "N", so the stored choice always follows the box; the
    // data module's KeepPassword itself is not changed here.
    if (!K::Update(m_dm.LocalIniFile, {{K::KeyKeepPassword, cbxMantieni->isChecked() ? QStringLiteral("S")
                                                                                   : QStringLiteral("N")}}))
        qWarning().noquote() << "cannot save the choice \"mantieni\" in" << m_dm.LocalIniFile;
    // Accepted even when a write failed; each failure only leaves a warning on the debug output.
    accept();
}
