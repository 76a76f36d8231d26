#include "tfmtestin.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "qdresize.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdadmin {

namespace {

QFrame *indicator(QWidget *parent, const char *name, const QString &what)
{
    auto *panel = qdform::Named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedSize(18, 18);
    panel->setAutoFillBackground(true);
    panel->setAccessibleName(what);
    return panel;
}

} // namespace

TfmTestIn::TfmTestIn(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmTestIn"));
    setWindowTitle(QStringLiteral("Test input"));
    new TQDResize(this);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *form = new QGridLayout;
    stringa = qdform::Named(new QLineEdit(this), "stringa");
    stringa1 = qdform::Named(new QLineEdit(this), "stringa1");
    cbRemoto = qdform::Named(new QComboBox(this), "cbRemoto");
    cbRemoto->setEditable(true);
    cbRemoto->setInsertPolicy(QComboBox::NoInsert);
    stringa->setMinimumWidth(260);
    form->addWidget(qdform::CaptionLabel(QStringLiteral("Stringa di identificazione"), stringa, this), 0, 0);
    form->addWidget(stringa, 0, 1);
    form->addWidget(qdform::CaptionLabel(QStringLiteral("Linea modem"), stringa1, this), 1, 0);
    form->addWidget(stringa1, 1, 1);
    QLabel *remoteCaption = qdform::CaptionLabel(QStringLiteral("Server remoto"), cbRemoto, this);
    form->addWidget(remoteCaption, 2, 0);
    form->addWidget(cbRemoto, 2, 1);
    layout->addLayout(form);

    auto *run = new QHBoxLayout;
    bbTest = qdform::Named(new QPushButton(QStringLiteral("Esegui test"), this), "bbTest");
    bbTest->setToolTip(QStringLiteral("Avvia il test"));
    bbTest->setAccessibleDescription(bbTest->toolTip());
    lib = indicator(this, "lib", QStringLiteral("Libero"));
    occ = indicator(this, "occ", QStringLiteral("Occupato"));
    run->addWidget(bbTest);
    run->addStretch();
    run->addWidget(lib);
    run->addWidget(occ);
    layout->addLayout(run);

    Memo1 = qdform::Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(420, 160);
    qdform::SetSilver(Memo1, true);
    layout->addWidget(qdform::CaptionLabel(QStringLiteral("RISULTATO"), Memo1, this));
    layout->addWidget(Memo1);

    // The remote server the fax came from is asked for only when the server handles remote servers.
    const bool remote = dm.HasModule(QStringLiteral("REM"));
    cbRemoto->setEnabled(remote);
    remoteCaption->setEnabled(remote);
    if (remote)
        qdwidgets::FillCombo(cbRemoto, qddb::LoadRemoteServers(dm.ODBCqdmx), dm.Ui());
    setBusy(false);
    connect(bbTest, &QPushButton::clicked, this, &TfmTestIn::RunTest);
}

void TfmTestIn::light(QFrame *panel, const QColor &colour, bool on)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, on ? colour : QPalette().color(QPalette::Button));
    panel->setPalette(palette);
    panel->setAccessibleDescription(on ? QStringLiteral("acceso") : QStringLiteral("spento"));
}

void TfmTestIn::setBusy(bool busy)
{
    light(lib, Qt::green, !busy);
    light(occ, Qt::red, busy);
}

void TfmTestIn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setBusy(false);
    stringa->setFocus();
}

void TfmTestIn::RunTest()
{
    setBusy(true);
    lib->repaint();
    occ->repaint();
    const QString remote = cbRemoto->isEnabled() ? cbRemoto->currentText() : QString();
    m_dm.Conn.NumTestNew(stringa->text(), stringa1->text(), remote);
    Memo1->clear();
    // Shown as the server wrote it, whether the test succeeded or not.
    for (const QString &line : m_dm.Conn.ReplyLines())
        Memo1->appendPlainText(line);
    m_dm.Conn.ClearReply();
    setBusy(false);
}

} // namespace qdadmin
