/*
 * Builds and runs the upload dialog for one client update package. The administrator picks a
 * ".qud" descriptor, and LoadDescriptor reads it through ReadPackageDescriptor and copies its key,
 * description and three version numbers into read-only fields. Upload then sends the package, and
 * its signature when there is one, to the server for this workstation's operating system or for
 * its family. OK and Release Information start disabled and are enabled only by a successful
 * LoadDescriptor, so Upload and ShowReleaseInformation act on a descriptor that passed it. When
 * the signature upload fails, the package just stored is deleted again.
 */
#include "tfmversionfiles.h"

#include "dmdb.h"
#include "formlook.h"
#include "keyedtable.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace qdupdates {

namespace {

// Makes a named, read-only line edit in the silver look; these fields are filled only from the
// descriptor, never typed into.
QLineEdit *readOnlyField(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *field = qdform::Named(new QLineEdit(text, parent), name);
    field->setReadOnly(true);
    qdform::SetSilver(field, true);
    return field;
}

// The operating system a package was stored for: this workstation's, or its family as qdwksos
// names it.
QString storedFor(TDmDB &dm, bool family)
{
    // Without family, the package is addressed by the workstation's own system name.
    if (!family)
        return dm.OsName;
    qddb::KeyedTable systems(dm.ODBCqdmx, QStringLiteral("qdwksos"));
    // Looks up this workstation's system in qdwksos; when there is no row for it, the system's own
    // name is used instead of a family.
    const std::optional<QSqlRecord> row = systems.locate({dm.OsName});
    // The family name is trimmed of surrounding spaces before it is used to name the stored
    // package.
    return row ? row->value(QStringLiteral("qdfamily")).toString().trimmed() : dm.OsName;
}

} // namespace

TfmVersionFiles::TfmVersionFiles(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmVersionFiles"));
    setWindowTitle(QStringLiteral("Tabella File qud"));

    bbApri = qdform::Named(new QPushButton(QStringLiteral("Apri file qud"), this), "bbApri");
    bbApri->setToolTip(QStringLiteral("Apri file"));
    bbApri->setAccessibleDescription(bbApri->toolTip());
    edFile = readOnlyField(this, "edFile");
    edFile->setAccessibleName(QStringLiteral("File di aggiornamento"));
    edExe = readOnlyField(this, "edExe");
    edDesc = readOnlyField(this, "edDesc");
    // The version fields read 0 until a descriptor is loaded.
    edV1 = readOnlyField(this, "edV1", QStringLiteral("0"));
    edV2 = readOnlyField(this, "edV2", QStringLiteral("0"));
    edV3 = readOnlyField(this, "edV3", QStringLiteral("0"));
    for (QLineEdit *v : {edV1, edV2, edV3})
        v->setFixedWidth(60);

    auto *fields = new QGridLayout;
    fields->addWidget(bbApri, 0, 0);
    fields->addWidget(edFile, 0, 1, 1, 4);
    fields->addWidget(qdform::CaptionLabel(QStringLiteral("File exe:"), edExe, this), 1, 0);
    fields->addWidget(edExe, 1, 1, 1, 4);
    fields->addWidget(qdform::CaptionLabel(QStringLiteral("Descrizione:"), edDesc, this), 2, 0);
    fields->addWidget(edDesc, 2, 1, 1, 4);
    fields->addWidget(qdform::CaptionLabel(QStringLiteral("Versione:"), edV1, this), 3, 0);
    edV2->setAccessibleName(QStringLiteral("Versione minore"));
    edV3->setAccessibleName(QStringLiteral("Versione fix"));
    fields->addWidget(edV1, 3, 1);
    fields->addWidget(edV2, 3, 2);
    fields->addWidget(edV3, 3, 3);
    // Column 4 stretches: the file, exe and description fields span columns 1 to 4, while each
    // version field keeps one fixed 60-pixel column.
    fields->setColumnStretch(4, 1);

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    rbDispSe = qdform::Named(new QRadioButton(QStringLiteral("Disponibile per questo S.O."), group), "rbDispSe");
    rbDispFam = qdform::Named(new QRadioButton(QStringLiteral("Disponibile per tutta la famiglia"), group),
                              "rbDispFam");
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rbDispSe);
    groupLayout->addWidget(rbDispFam);
    // A package is for the whole family unless the administrator says otherwise (the window is
    // made new each time it opens).
    rbDispFam->setChecked(true);

    bbRel = qdform::Named(new QPushButton(QStringLiteral("Release Information"), this), "bbRel");
    bbRel->setToolTip(QStringLiteral("Informazioni versioni"));
    bbRel->setAccessibleDescription(bbRel->toolTip());
    auto *closing = qdform::OkCancelRow(this, bbOK, bbAnnulla);
    closing->insertWidget(0, bbRel);
    // Both buttons need a loaded descriptor, and LoadDescriptor is the only place that enables
    // them.
    bbOK->setEnabled(false);
    bbRel->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(group);
    layout->addLayout(closing);
    // SetFixedSize holds the dialog at its layout's size hint, so edFile's minimum width decides
    // how wide it is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edFile->setMinimumWidth(360);

    connect(bbApri, &QPushButton::clicked, this, &TfmVersionFiles::OpenDescriptor);
    connect(bbRel, &QPushButton::clicked, this, &TfmVersionFiles::ShowReleaseInformation);
    connect(bbOK, &QPushButton::clicked, this, &TfmVersionFiles::Upload);
}

void TfmVersionFiles::OpenDescriptor()
{
    // The dialog starts in the user's home folder: packages are prepared in the user's files.
    const QString path = m_dm.Ui().OpenFileName(this, bbApri->text(), QDir::homePath(),
                                                QStringLiteral("QDMX Update (*.qud)"));
    // An empty path leaves the fields and buttons as they were.
    if (!path.isEmpty())
        LoadDescriptor(path);
}

void TfmVersionFiles::LoadDescriptor(const QString &path)
{
    // OK goes off first, so a rejected file leaves it disabled even after an earlier good load;
    // the fields and bbRel still show that earlier descriptor.
    bbOK->setEnabled(false);
    // The suffix is compared case-insensitively: "PKG.QUD" passes, while "pkg.zip" gets the
    // message.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("qud")) {
        m_dm.Ui().ShowMessage(this, QStringLiteral("formato di Aggiornamento non valido"));
        return;
    }
    PackageDescriptor descriptor = ReadPackageDescriptor(path);
    // An unusable descriptor returns with no message here, and m_descriptor keeps the previous
    // one.
    if (!descriptor.usable)
        return;
    m_descriptor = descriptor;
    edFile->setText(m_descriptor.packagePath);
    edExe->setText(m_descriptor.key);
    edDesc->setText(m_descriptor.description);
    edV1->setText(QString::number(m_descriptor.major));
    edV2->setText(QString::number(m_descriptor.minor));
    edV3->setText(QString::number(m_descriptor.fix));
    bbOK->setEnabled(true);
    bbRel->setEnabled(true);
}

void TfmVersionFiles::ShowReleaseInformation()
{
    // A modal dialog on the stack shows the descriptor's full text read-only and is destroyed when
    // Exec returns.
    QDialog info(this);
    info.setObjectName(QStringLiteral("TfmRelInfo"));
    info.setWindowTitle(bbRel->text());
    auto *memo = qdform::Named(new QPlainTextEdit(m_descriptor.text, &info), "Memo1");
    memo->setReadOnly(true);
    memo->setAccessibleName(bbRel->text());
    QPushButton *ok = nullptr;
    auto *layout = new QVBoxLayout(&info);
    layout->addWidget(memo);
    layout->addLayout(qdform::OkRow(&info, ok));
    info.resize(480, 360);
    m_dm.Ui().Exec(info);
}

void TfmVersionFiles::Upload()
{
    const PackageDescriptor &d = m_descriptor;
    // The radio choice only sets the family flag; the system name sent is always this
    // workstation's.
    const bool family = rbDispFam->isChecked();
    if (!m_dm.Conn.StoreClientPackage(family, d.key, m_dm.OsName, d.major, d.minor, d.fix, d.description,
                                      d.packagePath)) {
        m_dm.ShowTransmissionError(this);
        return;
    }
    // The signature travels as a package of its own of the same version: "<program>.sig". When it
    // does not get there the package goes too, so that the upload can simply be repeated.
    if (!d.signaturePath.isEmpty()
        && !m_dm.Conn.StoreClientPackage(family, d.key + QStringLiteral(".sig"), m_dm.OsName, d.major, d.minor,
                                         d.fix, d.description, d.signaturePath)) {
        // The refusal is saved before the delete, so the message shows the server's reply to the
        // signature upload.
        const QStringList refusal = m_dm.Conn.ReplyLines();
        // The package is named by where it was stored: the family name from storedFor when the
        // family was chosen, otherwise the system name.
        m_dm.Conn.DeleteClientPackage(d.key, storedFor(m_dm, family), d.major, d.minor, d.fix);
        m_dm.Ui().ShowReply(this, QDUiServices::TransmissionErrorCaption, refusal);
        return;
    }
    m_dm.Ui().ShowMessage(this, QStringLiteral("Upload eseguito"));
    // The dialog closes with success only after both uploads went through.
    accept();
}

} // namespace qdupdates
