/*
 * Builds the dial-out test dialog: a number field, a Fax/SMS choice, a choice between user and
 * dial-out type with its combo box, and the shared result area, whose button, lamps and memo are
 * copied into the public members. The first show sets the defaults from the modules the database
 * reports. Checking either type button refills the combo box. The test button calls RunTest, which
 * picks the connection call according to whether the DIA module is present.
 */
#include "tfmtestdial.h"

#include "servertestresult.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "qdresize.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qdadmin {

TfmTestDial::TfmTestDial(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmTestDial"));
    setWindowTitle(QStringLiteral("Test DialOut"));
    new TQDResize(this);

    stringa = qdform::Named(new QLineEdit(this), "stringa");
    rbFax = qdform::Named(new QRadioButton(QStringLiteral("Fax"), this), "rbFax");
    rbSMS = qdform::Named(new QRadioButton(QStringLiteral("SMS"), this), "rbSMS");
    // The group makes Fax and SMS a single choice, kept apart from the user/dial-out pair.
    auto *medium = new QButtonGroup(this);
    medium->addButton(rbFax);
    medium->addButton(rbSMS);

    rbTipo = qdform::Named(new QGroupBox(this), "rbTipo");
    rbTipo->setAccessibleName(QStringLiteral("Utente o tipo dial out"));
    // Both buttons are children of rbTipo, so Qt's auto-exclusivity among siblings makes them one
    // choice of their own, separate from Fax and SMS.
    rbUtente = qdform::Named(new QRadioButton(QStringLiteral("Utente"), rbTipo), "rbUtente");
    rbDialOut = qdform::Named(new QRadioButton(QStringLiteral("Dial out"), rbTipo), "rbDialOut");
    auto *tipoLayout = new QVBoxLayout(rbTipo);
    tipoLayout->addWidget(rbUtente);
    tipoLayout->addWidget(rbDialOut);
    cbUserDial = qdform::Named(new QComboBox(this), "cbUserDial");
    cbUserDial->setAccessibleName(QStringLiteral("Utente o tipo dial out scelto"));
    cbUserDial->setMinimumWidth(180);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);   // a dialog of fixed size
    auto *top = new QGridLayout;
    top->addWidget(qdform::CaptionLabel(QStringLiteral("Numero di fax:"), stringa, this), 0, 0);
    top->addWidget(stringa, 0, 1, 1, 2);
    top->addWidget(rbFax, 1, 1);
    top->addWidget(rbSMS, 1, 2);
    top->addWidget(rbTipo, 2, 0);
    // The combo box spans columns 1 and 2, lined up under the number field.
    top->addWidget(cbUserDial, 2, 1, 1, 2, Qt::AlignVCenter);
    layout->addLayout(top);
    // The result area adds its widgets to the layout below the grid; the public members then point
    // at the same widgets that m_result holds.
    m_result = std::make_unique<ServerTestResult>(this, layout);
    bbTest = m_result->bbTest;
    lib = m_result->lib;
    occ = m_result->occ;
    Memo1 = m_result->Memo1;

    // toggled fires both for the button going off and for the one going on; filtering on `on`
    // gives exactly one refill per change of choice.
    connect(rbUtente, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            fillChoices();
    });
    connect(rbDialOut, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            fillChoices();
    });
    connect(bbTest, &QPushButton::clicked, this, &TfmTestDial::RunTest);
}

void TfmTestDial::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The setup runs only on the first show, so later shows keep what the user chose.
    if (m_activated)
        return;
    m_activated = true;
    m_result->ShowIdle();
    rbFax->setChecked(true);
    // SMS can be chosen only with the SMS module; Fax stays checked as the default.
    rbSMS->setEnabled(m_dm.HasModule(QStringLiteral("SMS")));
    // Without DIA the type choice is disabled, and RunTest then sends only the number and the
    // medium.
    const bool byType = m_dm.HasModule(QStringLiteral("DIA"));
    rbTipo->setEnabled(byType);
    cbUserDial->setEnabled(byType);
    // setChecked(true) on a button that is already checked emits no toggled, so that case fills
    // directly; otherwise checking rbUtente fills through its handler. Either way the combo box is
    // filled once.
    if (rbUtente->isChecked())
        fillChoices();
    else
        rbUtente->setChecked(true);
    stringa->setFocus();
}

void TfmTestDial::fillChoices()
{
    // The list shown follows the type button currently checked: dial-out types, or the users of
    // the current scope.
    if (rbDialOut->isChecked())
        qdwidgets::FillCombo(cbUserDial, qddb::LoadDialTypes(m_dm.ODBCqdmx), m_dm.Ui());
    else
        qdwidgets::FillCombo(cbUserDial, qddb::LoadUsers(m_dm.ODBCqdmx, m_dm.Scope(), true), m_dm.Ui());
}

void TfmTestDial::RunTest()
{
    // Any medium other than SMS is sent as "FAX".
    const QString medium = rbSMS->isChecked() ? QStringLiteral("SMS") : QStringLiteral("FAX");
    m_result->Run(m_dm.Conn, [&] {
        if (m_dm.HasModule(QStringLiteral("DIA"))) {
            // With DIA the server gets "D" (dial-out type) or "U" (user), plus the combo box's
            // text as the chosen one, then the number and the medium.
            const QString by = rbDialOut->isChecked() ? QStringLiteral("D") : QStringLiteral("U");
            m_dm.Conn.DialTestNew(by, cbUserDial->currentText(), stringa->text(), medium);
        } else {
            m_dm.Conn.DialTest(stringa->text(), medium);
        }
    });
}

} // namespace qdadmin
