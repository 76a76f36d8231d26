/*
 * Edits the one row of the server parameters table through ReadServerParameters and
 * WriteServerParameters, both given the data module's ODBCqdmx connection. The constructor lists
 * the connection's parameters as lines from connectionParameterLines, then fills the three text
 * fields from the table. OK writes the three fields back as one record and closes Accepted whether
 * or not the write worked, showing UpdateErrorMessage on failure. The parameter list is display
 * only and nothing in it is written back.
 */
#include "tfmparameters.h"

#include "connectionstring.h"
#include "dmdb.h"
#include "formlook.h"
#include "qdresize.h"
#include "serverparameters.h"

#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfmParameters::TfmParameters(TDmDB &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TfmParameters"));
    setWindowTitle(QStringLiteral("Parametri di connessione"));
    QDResize1 = new TQDResize(this);

    dbeServer = new QLineEdit(this);
    dbeServer->setObjectName(QStringLiteral("dbeServer"));
    dbePort = new QLineEdit(this);
    dbePort->setObjectName(QStringLiteral("dbePort"));
    dbeHelp = new QLineEdit(this);
    dbeHelp->setObjectName(QStringLiteral("dbeHelp"));
    odbcParameters = new QListWidget(this);
    odbcParameters->setObjectName(QStringLiteral("ListBox1"));

    auto *fields = new QFormLayout;
    // Gives each field a caption label whose buddy it is, so the caption is tied to its field for
    // keyboard and accessibility use.
    const auto row = [this, fields](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addRow(label, field);
    };
    row(QStringLiteral("Server:"), dbeServer);
    row(QStringLiteral("Porta:"), dbePort);
    row(QStringLiteral("URL Help:"), dbeHelp);
    auto *odbcLabel = new QLabel(QStringLiteral("Parametri ODBC:"), this);
    odbcLabel->setBuddy(odbcParameters);
    odbcParameters->setAccessibleName(odbcLabel->text());     // list views do not read their buddy

    QHBoxLayout *buttons = qdform::OkCancelRow(this, bbOK, bbAnnulla);
    connect(bbOK, &QPushButton::clicked, this, &TfmParameters::bbOKClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(odbcLabel);
    layout->addWidget(odbcParameters, 1);
    layout->addLayout(buttons);

    // The minimum width keeps the three fields and the parameter lines readable when the window is
    // narrowed.
    setMinimumWidth(430);
    resize(430, 300);

    // An empty ODBCqdmx.source falls back to the configured DataSource, so the list shows
    // something even when the connection holds no source.
    const QString source = m_dm.ODBCqdmx.source.isEmpty() ? m_dm.DataSource : m_dm.ODBCqdmx.source;
    odbcParameters->addItems(qddb::connectionParameterLines(source));
    // Read after the list is filled; a failed read returns early, leaving all three fields empty
    // while the list stays shown.
    readParameters();
}

void TfmParameters::readParameters()
{
    QString error;
    const std::optional<qdcore::ServerParameters> parameters = qdcore::ReadServerParameters(m_dm.ODBCqdmx, &error);
    if (!parameters) {
        qWarning().noquote() << "qdparam:" << error;
        return;
    }
    dbeServer->setText(parameters->server);
    dbePort->setText(parameters->port);
    dbeHelp->setText(parameters->helpUrl);
}

void TfmParameters::bbOKClick()
{
    QString error;
    // The record is built in the order server, port, help address, the same order in which the
    // read fills the fields.
    if (!qdcore::WriteServerParameters(m_dm.ODBCqdmx, {dbeServer->text(), dbePort->text(), dbeHelp->text()}, &error)) {
        qWarning().noquote() << "qdparam:" << error;
        m_dm.Ui().ShowMessage(this, UpdateErrorMessage);
    }
    // Accepted also after a failed write, once the message was shown.
    accept();
}
