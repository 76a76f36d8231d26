#include "tfmtestdial.h"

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

namespace {

// Lit or not: the colour, and for a screen reader the lamp's description.
void light(QLabel *lamp, const QColor &colour, bool lit)
{
    qdform::SetLampColour(lamp, colour);
    lamp->setAccessibleDescription(lit ? QStringLiteral("acceso") : QStringLiteral("spento"));
    lamp->repaint();
}

} // namespace

TfmTestDial::TfmTestDial(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmTestDial"));
    setWindowTitle(QStringLiteral("Test DialOut"));
    new TQDResize(this);

    stringa = qdform::Named(new QLineEdit(this), "stringa");
    rbFax = qdform::Named(new QRadioButton(QStringLiteral("Fax"), this), "rbFax");
    rbSMS = qdform::Named(new QRadioButton(QStringLiteral("SMS"), this), "rbSMS");
    auto *medium = new QButtonGroup(this);
    medium->addButton(rbFax);
    medium->addButton(rbSMS);

    rbTipo = qdform::Named(new QGroupBox(this), "rbTipo");
    rbTipo->setAccessibleName(QStringLiteral("Utente o tipo dial out"));
    rbUtente = qdform::Named(new QRadioButton(QStringLiteral("Utente"), rbTipo), "rbUtente");
    rbDialOut = qdform::Named(new QRadioButton(QStringLiteral("Dial out"), rbTipo), "rbDialOut");
    auto *tipoLayout = new QVBoxLayout(rbTipo);
    tipoLayout->addWidget(rbUtente);
    tipoLayout->addWidget(rbDialOut);
    cbUserDial = qdform::Named(new QComboBox(this), "cbUserDial");
    cbUserDial->setAccessibleName(QStringLiteral("Utente o tipo dial out scelto"));
    cbUserDial->setMinimumWidth(180);

    bbTest = qdform::Named(new QPushButton(QStringLiteral("Esegui test"), this), "bbTest");
    bbTest->setToolTip(QStringLiteral("Avvia il test"));
    lib = qdform::Lamp(this, "lib", QStringLiteral("Libero"));
    occ = qdform::Lamp(this, "occ", QStringLiteral("Occupato"));

    Memo1 = qdform::Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(420, 160);
    qdform::SetSilver(Memo1, true);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);   // a dialog of fixed size
    auto *top = new QGridLayout;
    top->addWidget(qdform::CaptionLabel(QStringLiteral("Numero di fax:"), stringa, this), 0, 0);
    top->addWidget(stringa, 0, 1, 1, 2);
    top->addWidget(rbFax, 1, 1);
    top->addWidget(rbSMS, 1, 2);
    top->addWidget(rbTipo, 2, 0);
    top->addWidget(cbUserDial, 2, 1, 1, 2, Qt::AlignVCenter);
    layout->addLayout(top);
    auto *run = new QHBoxLayout;
    run->addWidget(bbTest);
    run->addStretch();
    run->addWidget(lib);
    run->addWidget(occ);
    layout->addLayout(run);
    layout->addWidget(qdform::CaptionLabel(QStringLiteral("RISULTATO"), Memo1, this));
    layout->addWidget(Memo1);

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
    if (m_activated)
        return;
    m_activated = true;
    light(lib, Qt::green, true);
    light(occ, palette().color(QPalette::Button), false);
    rbFax->setChecked(true);
    rbSMS->setEnabled(m_dm.HasModule(QStringLiteral("SMS")));
    const bool byType = m_dm.HasModule(QStringLiteral("DIA"));
    rbTipo->setEnabled(byType);
    cbUserDial->setEnabled(byType);
    if (rbUtente->isChecked())
        fillChoices();
    else
        rbUtente->setChecked(true);
    stringa->setFocus();
}

void TfmTestDial::fillChoices()
{
    if (rbDialOut->isChecked())
        qdwidgets::FillCombo(cbUserDial, qddb::LoadDialTypes(m_dm.ODBCqdmx), m_dm.Ui());
    else
        qdwidgets::FillCombo(cbUserDial, qddb::LoadUsers(m_dm.ODBCqdmx, m_dm.Scope(), true), m_dm.Ui());
}

void TfmTestDial::RunTest()
{
    const QColor buttonFace = palette().color(QPalette::Button);
    light(lib, buttonFace, false);
    light(occ, Qt::red, true);
    const QString medium = rbSMS->isChecked() ? QStringLiteral("SMS") : QStringLiteral("FAX");
    if (m_dm.HasModule(QStringLiteral("DIA"))) {
        const QString by = rbDialOut->isChecked() ? QStringLiteral("D") : QStringLiteral("U");
        m_dm.Conn.DialTestNew(by, cbUserDial->currentText(), stringa->text(), medium);
    } else {
        m_dm.Conn.DialTest(stringa->text(), medium);
    }
    // The answer whether the server could dial or not: its lines say which.
    Memo1->setPlainText(m_dm.Conn.ReplyLines().join(QLatin1Char('\n')));
    light(lib, Qt::green, true);
    light(occ, buttonFace, false);
}

} // namespace qdadmin
