/*
 * Uploads one update package. open reads the chosen descriptor, checks that it names an existing
 * file beside it, shows its values and keeps the package's path. store sends that file with the
 * fields' values and closes on success. OK is enabled only while m_packagePath holds the package
 * from the last accepted pick.
 */
#include "tfmverserver.h"

#include "dmdb.h"
#include "formlook.h"
#include "qdmxconn.h"
#include "qdresize.h"
#include "serverpackagetext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TfmVerServer::TfmVerServer(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("fmVerServer"));
    setWindowTitle(QStringLiteral("Tabella File qus"));

    bbApri = qdform::Named(new QPushButton(QStringLiteral("Apri file qus"), this), "bbApri");
    bbApri->setToolTip(QStringLiteral("Apri file"));
    bbApri->setAccessibleDescription(QStringLiteral("Apri file"));
    bbApri->setAutoDefault(false);
    // Every value field is read-only, so what store sends is what the descriptor held.
    auto field = [this](const char *name) {
        auto *f = qdform::Named(new QLineEdit(this), name);
        f->setReadOnly(true);
        qdform::SetSilver(f, true);
        f->setMinimumWidth(320);
        return f;
    };
    edFile = field("edFile");
    edFile->setAccessibleName(QStringLiteral("File qus"));
    edfilee = field("edfilee");
    edVersion = field("edVersion");
    edMD5 = field("edMD5");
    edDir = field("edDir");

    auto *top = new QHBoxLayout;
    top->addWidget(bbApri);
    top->addWidget(edFile, 1);
    auto *fields = new QGridLayout;
    int row = 0;
    using Row = std::pair<const char *, QLineEdit *>;
    for (auto [caption, f] : {Row{"File:", edfilee}, Row{"Version:", edVersion}, Row{"MD5:", edMD5}, Row{"Dir:", edDir}}) {
        fields->addWidget(qdform::CaptionLabel(QString::fromLatin1(caption), f, this), row, 0);
        fields->addWidget(f, row++, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(qdform::OkCancelRow(this, bbOK, bbAnnulla));
    bbOK->setEnabled(false);
    // The window's size is fixed to what the layout needs.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new TQDResize(this);

    connect(bbApri, &QPushButton::clicked, this, &TfmVerServer::open);
    connect(bbOK, &QPushButton::clicked, this, &TfmVerServer::store);
}

void TfmVerServer::open()
{
    // Descriptors are looked for from the user's home folder.
    const QString path = m_dm.Ui().OpenFileName(this, QStringLiteral("Apri file qus"), QDir::homePath(), Filter);
    // Cancelling the picker leaves the previous choice as it was.
    if (path.isEmpty())
        return;
    // A new pick first withdraws the previous one, so a rejected pick leaves OK disabled and
    // nothing to upload, though the fields still show the old values.
    bbOK->setEnabled(false);
    m_packagePath.clear();
    // The suffix is compared in lower case, so "P.QUS" is accepted.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("qus")) {
        m_dm.Ui().ShowMessage(this, BadFormat);
        return;
    }
    QFile file(path);
    // A descriptor is a few short lines; anything larger is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return;
    const qdserverupdates::ServerDescriptor d = qdserverupdates::ParseServerDescriptor(file.readAll());
    const QString package = qdserverupdates::ServerPackagePath(path, d.file);
    // A descriptor whose package file is missing is passed over without a word.
    if (package.isEmpty() || !QFileInfo(package).isFile())
        return;
    edFile->setText(path);
    edfilee->setText(d.file);
    edMD5->setText(d.md5);
    edVersion->setText(d.version);
    edDir->setText(d.dir);
    m_packagePath = package;
    bbOK->setEnabled(true);
}

void TfmVerServer::store()
{
    if (m_packagePath.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // edfilee holds the bare FILE name as the descriptor gave it, while m_packagePath is the full
    // local path that is read for upload.
    const bool stored = m_dm.Conn.StoreServerPackage(m_packagePath, edVersion->text(), edfilee->text(), edMD5->text(),
                                                     edDir->text());
    QApplication::restoreOverrideCursor();
    // On failure the dialog stays open with its choice kept, so OK can be pressed again.
    if (!stored) {
        m_dm.ShowTransmissionError(this);
        return;
    }
    m_dm.Ui().ShowMessage(this, Uploaded);
    accept();
}
