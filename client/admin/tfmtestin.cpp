/*
 * Builds the incoming-fax test dialog: an identification string, a modem line and an editable
 * remote-server combo box above the shared result area. The remote server can be used, and its
 * combo box is filled, only with the REM module. Each show resets the result area to idle and
 * focuses the identification field. The test button sends the three values with NumTestNew through
 * the result area's Run.
 */
#include "tfmtestin.h"

#include "servertestresult.h"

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
    // Typed text is accepted as it is, but NoInsert keeps it out of the list of servers.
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

    m_result = std::make_unique<ServerTestResult>(this, layout);
    bbTest = m_result->bbTest;
    lib = m_result->lib;
    occ = m_result->occ;
    Memo1 = m_result->Memo1;

    // The remote server the fax came from is asked for only when the server handles remote servers.
    const bool remote = dm.HasModule(QStringLiteral("REM"));
    cbRemoto->setEnabled(remote);
    // The caption is disabled together with the box, so both look unavailable.
    remoteCaption->setEnabled(remote);
    if (remote)
        qdwidgets::FillCombo(cbRemoto, qddb::LoadRemoteServers(dm.ODBCqdmx), dm.Ui());
    connect(bbTest, &QPushButton::clicked, this, &TfmTestIn::RunTest);
}

void TfmTestIn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Unlike the dial-out dialog, this runs on every show, not only the first.
    m_result->ShowIdle();
    stringa->setFocus();
}

void TfmTestIn::RunTest()
{
    // A disabled combo box sends an empty remote server, so any text left in it never reaches the
    // server.
    const QString remote = cbRemoto->isEnabled() ? cbRemoto->currentText() : QString();
    m_result->Run(m_dm.Conn, [&] { m_dm.Conn.NumTestNew(stringa->text(), stringa1->text(), remote); });
}

} // namespace qdadmin
