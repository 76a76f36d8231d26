/*
 * Edits one qdcover entry in a dialog. SetNew or SetCover fills the fields, and the buttons then
 * open a local file, copy it elsewhere, run the cover editor or upload it. The file field is the
 * shared state: every path change goes through setFile, and its fileChanged handler enables
 * storing, copying and the editor and chooses what the preview shows. typeChanged sets the open
 * button's caption and the dialog filter from the chosen type, and allows opening a file for new
 * entries only. Database reads go through the coverrows helpers and qddb, and file transfer goes
 * through the connection held by TDmDB.
 */
#include "tfmcover.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "coverrows.h"
#include "qdpreview.h"
#include "qdresize.h"
#include "tfmcoveredit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <cstdio>

namespace qdcover {

namespace {

// The open button's caption and file filter per file type.
struct TypeLook {
    const char *type;
    const char *open;
    const char *filter;
};
// typeChanged looks entries up by exact type text; a type that is not listed keeps the previous
// caption and filter.
const TypeLook TypeLooks[] = {
    {"TIF", "Apri copertina/sfondo TIF", "TIF files (*.tif *.tiff)"},
    {"XML", "Apri copertina/sfondo XML", "XML files (*.xml)"},
    {"EPS", "Apri copertina/sfondo EPS", "EPS files (*.eps)"},
};

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const char *hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // With a null hint the button gets neither a tooltip nor an accessible description.
    if (hint) {
        b->setToolTip(QString::fromUtf8(hint));
        b->setAccessibleDescription(QString::fromUtf8(hint));
    }
    return b;
}

bool isTiff(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("tif") || suffix == QLatin1String("tiff");
}

// Copies a file through a temporary file beside the target, so a failed copy leaves an existing
// target as it was.
bool copyFile(const QString &from, const QString &to)
{
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        // The file is read 64 KiB at a time. An empty read before the end counts as a failure, and
        // so does a short write.
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    // commit() puts the temporary file in place of the target only after every write succeeded; an
    // early return discards the temporary file.
    return out.commit();
}

} // namespace

TfmCover::TfmCover(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmCover"));
    setWindowTitle(QStringLiteral("Tabella copertina/sfondo"));
    setMinimumSize(620, 460);
    new TQDResize(this);

    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->setEditable(true);
    // The type can be typed, but typed text is never added to the list.
    cbTipo->setInsertPolicy(QComboBox::NoInsert);
    qdwidgets::FillCombo(cbTipo, qddb::LoadCoverFileTypes(dm.ODBCqdmx), dm.Ui());
    // When the database gives no types, TIF and XML are offered so the form still works.
    if (cbTipo->count() == 0)
        cbTipo->addItems({QStringLiteral("TIF"), QStringLiteral("XML")});
    qdwidgets::InstallComboCheck(cbTipo, dm.Ui());

    auto *kind = new QGroupBox(this);
    kind->setObjectName(QStringLiteral("rgFirst"));
    kind->setAccessibleName(QStringLiteral("Copertina/Sfondo"));
    auto *kindRow = new QHBoxLayout(kind);
    rbCopertina = new QRadioButton(QStringLiteral("Copertina"), kind);
    rbCopertina->setObjectName(QStringLiteral("rbCopertina"));
    rbSfondo = new QRadioButton(QStringLiteral("Sfondo"), kind);
    rbSfondo->setObjectName(QStringLiteral("rbSfondo"));
    kindRow->addWidget(rbCopertina);
    kindRow->addWidget(rbSfondo);
    kindRow->addStretch();
    cbxProc = new QCheckBox(QStringLiteral("Contiene variabili"), this);
    cbxProc->setObjectName(QStringLiteral("cbxProc"));

    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setReadOnly(true);
    edFile->setAccessibleName(QStringLiteral("File"));
    qdform::SetSilver(edFile, true);

    // The caption starts as the first TypeLook entry's; typeChanged replaces it when the type
    // matches an entry.
    bbOpen = button(this, "bbOpen", QString::fromUtf8(TypeLooks[0].open), "Apri file immagine");
    bbSave = button(this, "bbSave", QStringLiteral("Copia copertina in locale"), "Salva file in locale");
    bbCoverEdit = button(this, "bbCoverEdit", QStringLiteral("EDITOR"), "Recupera file immagine da server");
    bbOK = button(this, "bbOK", QStringLiteral("SALVA SU SERVER"), nullptr);

    Preview = new TQDPreview(dm.Ui(), this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAccessibleName(QStringLiteral("Anteprima"));

    auto *form = new QFormLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Nome:"), this);
    nameLabel->setBuddy(edNome);
    auto *typeLabel = new QLabel(QStringLiteral("Tipo file:"), this);
    typeLabel->setBuddy(cbTipo);
    form->addRow(nameLabel, edNome);
    form->addRow(typeLabel, cbTipo);
    form->addRow(kind);
    form->addRow(cbxProc);
    form->addRow(edFile);

    edNome->setMinimumWidth(240);
    edFile->setMinimumWidth(240);
    auto *side = new QVBoxLayout;
    side->addLayout(form);
    side->addWidget(bbOpen);
    side->addWidget(bbSave);
    side->addWidget(bbCoverEdit);
    side->addStretch();
    side->addWidget(bbOK);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    // Stretch factor 1 gives the preview all the width the dialog gains when it is resized.
    layout->addWidget(Preview, 1);

    connect(cbTipo, &QComboBox::currentTextChanged, this, &TfmCover::typeChanged);
    // Only the cover button is watched: checking Sfondo unchecks Copertina, since both share one
    // parent, and that fires this signal as well.
    connect(rbCopertina, &QRadioButton::toggled, this, &TfmCover::updateEditorButton);
    connect(cbxProc, &QCheckBox::toggled, this, &TfmCover::updateEditorButton);
    connect(edFile, &QLineEdit::textChanged, this, &TfmCover::fileChanged);
    connect(bbOpen, &QPushButton::clicked, this, &TfmCover::OpenFile);
    connect(bbSave, &QPushButton::clicked, this, &TfmCover::SaveLocalCopy);
    connect(bbCoverEdit, &QPushButton::clicked, this, &TfmCover::EditCover);
    connect(bbOK, &QPushButton::clicked, this, &TfmCover::SaveOnServer);
}

void TfmCover::SetNew(const QString &file)
{
    m_new = true;
    edNome->setReadOnly(false);
    cbTipo->setEnabled(true);
    qdform::SetSilver(edNome, false);
    qdform::SetSilver(cbTipo, false);
    cbTipo->setCurrentText(QStringLiteral("TIF"));
    // setCurrentText emits nothing when the text is already TIF, so typeChanged is called directly
    // to make the caption, filter and open button follow m_new.
    typeChanged();
    edNome->setText(QStringLiteral("NUOVA_COPERTINA"));
    rbCopertina->setChecked(true);
    cbxProc->setChecked(true);
    setFile(file);
    // setFile has just enabled bbOK for a handed-over file; it is turned off again, so a new entry
    // can be stored only after the user opens a file or the editor writes one.
    bbOK->setEnabled(false);
    bbSave->setEnabled(!file.isEmpty());
    bbCoverEdit->setEnabled(!file.isEmpty());
    edNome->setFocus();
    edNome->selectAll();
}

bool TfmCover::SetCover(const QString &name)
{
    CoverRow row;
    QString error;
    // A false result covers both a missing entry and a failed query; only a failed query leaves
    // text in error, and only that case is logged and reported.
    if (!ReadCoverRow(m_dm.ODBCqdmx, name, row, &error)) {
        if (!error.isEmpty()) {
            std::fprintf(stderr, "qdcover: %s\n", qPrintable(error));
            m_dm.Ui().ShowMessage(this, QStringLiteral("Errore in query copertine"));
        }
        return false;
    }
    m_new = false;
    edNome->setText(row.name);
    edNome->setReadOnly(true);
    qdform::SetSilver(edNome, true);
    cbTipo->setCurrentText(row.type);
    // This is called directly because an unchanged type emits no signal. With m_new already false,
    // it disables the open button.
    typeChanged();
    cbTipo->setEnabled(false);
    qdform::SetSilver(cbTipo, true);
    // The style's grey text of a disabled field does not show on silver: the type stays legible.
    QPalette legible = cbTipo->palette();
    // The colours come from the dialog's active palette, so the disabled combo's text reads like
    // enabled text.
    legible.setColor(QPalette::Disabled, QPalette::Text, palette().color(QPalette::Active, QPalette::Text));
    legible.setColor(QPalette::Disabled, QPalette::ButtonText, palette().color(QPalette::Active, QPalette::ButtonText));
    cbTipo->setPalette(legible);
    (row.first == QLatin1String("T") ? rbCopertina : rbSfondo)->setChecked(true);
    cbxProc->setChecked(row.proc == QLatin1String("T"));
    bbOK->setEnabled(false);
    bbSave->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The downloaded path is empty when the download fails. setFile runs fileChanged, which
    // re-enables bbSave for a real path and sets bbOK and the editor button; the lines below then
    // narrow the editor button by type.
    setFile(m_dm.Conn.RetrieveCover(row.name, row.type));
    QApplication::restoreOverrideCursor();
    // A failed download leaves the field empty and nothing to store.
    bbOK->setEnabled(!edFile->text().isEmpty());
    // The editor makes cover pages: a background never opens it.
    bbCoverEdit->setEnabled(!edFile->text().isEmpty() && rbCopertina->isChecked()
                            && (row.type == QLatin1String("XML") || row.type == QLatin1String("TIF")));
    return true;
}

void TfmCover::typeChanged()
{
    const QString type = cbTipo->currentText();
    for (const TypeLook &look : TypeLooks)
        if (type == QLatin1String(look.type)) {
            bbOpen->setText(QString::fromUtf8(look.open));
            m_filter = QString::fromUtf8(look.filter);
        }
    // Only a new entry may take another file. On a new entry, changing the type also disables
    // copying until setFile runs again.
    bbOpen->setEnabled(m_new);
    if (m_new)
        bbSave->setEnabled(false);
}

void TfmCover::setFile(const QString &path)
{
    // textChanged fires only when the text differs, so the same path given again calls fileChanged
    // directly to refresh the buttons and the preview.
    if (edFile->text() == path)
        fileChanged();   // the same path again: still a new file
    else
        edFile->setText(path);
}

void TfmCover::fileChanged()
{
    const QString path = edFile->text();
    edFile->setToolTip(path);
    bbOK->setEnabled(!path.isEmpty());
    bbSave->setEnabled(!path.isEmpty());
    // The preview gets only TIFF files, judged by suffix; any other file clears it with an empty
    // name.
    Preview->setFilename(isTiff(path) ? path : QString());
    updateEditorButton();
}

void TfmCover::updateEditorButton()
{
    // The editor needs the variables mark, the cover mark and a file; SetCover narrows this
    // further by file type after a download.
    bbCoverEdit->setEnabled(cbxProc->isChecked() && rbCopertina->isChecked() && !edFile->text().isEmpty());
}

void TfmCover::OpenFile()
{
    // The path is empty when the user cancels, and the field then stays as it was.
    const QString path = m_dm.Ui().OpenFileName(this, bbOpen->text(), QDir::homePath(), m_filter);
    if (path.isEmpty())
        return;
    setFile(path);
    bbSave->setEnabled(true);
}

void TfmCover::SaveLocalCopy()
{
    const QString from = edFile->text();
    if (from.isEmpty())
        return;
    // The suggested name is the entry name plus the source's lower-case suffix in the home
    // directory: name COP1 and source /tmp/a.TIF give COP1.tif under home.
    const QString suggested = QDir::home().filePath(edNome->text().trimmed() + QLatin1Char('.')
                                                    + QFileInfo(from).suffix().toLower());
    const QString to = m_dm.Ui().SaveFileName(this, bbSave->text(), suggested, m_filter);
    if (to.isEmpty())
        return;
    m_dm.Ui().ShowMessage(this, copyFile(from, to) ? QStringLiteral("File salvato")
                                                   : QStringLiteral("Copia non riuscita"));
}

void TfmCover::EditCover()
{
    // A page image is the background of a new description; any other file is a description.
    const bool image = cbTipo->currentText() == QLatin1String("TIF");
    TfmCoverEdit editor(m_dm.Ui(), this);
    // Mode S starts from the TIF page as background; mode R loads the description in the file.
    // When Start fails, it has already shown its message.
    if (!editor.Start(image ? QStringLiteral("S") : QStringLiteral("R"), edFile->text()))
        return;
    // The editor runs modally, and only a closing through its OK, after a description was written,
    // changes the entry.
    m_dm.Ui().Exec(editor);
    if (!editor.Ok())
        return;
    // The result is a description, so the entry becomes XML. typeChanged is called because an
    // unchanged type emits nothing; for a new entry it disables copying until setFile enables it
    // again.
    cbTipo->setCurrentText(QStringLiteral("XML"));
    typeChanged();
    setFile(editor.FileName());
}

void TfmCover::SaveOnServer()
{
    const QString name = edNome->text();
    // Only the trimmed name is checked for being blank; the name is stored as typed, spaces
    // included.
    if (name.trimmed().isEmpty()) {
        m_dm.Ui().ShowMessage(this, QStringLiteral("Nome copertina obbligatorio"));
        return;
    }
    // Only a new entry is checked for a taken name, because an existing entry is stored under its
    // own name to replace it.
    if (m_new) {
        const auto exists = qddb::CoverExists(m_dm.ODBCqdmx, name);
        // A failed lookup writes the detail to stderr, shows the user message and stops the save.
        if (exists.failed()) {
            std::fprintf(stderr, "qdcover: %s\n", qPrintable(exists.detail));
            m_dm.Ui().ShowMessage(this, exists.message);
            return;
        }
        if (exists.value) {
            m_dm.Ui().ShowMessage(this, QStringLiteral("Nome copertina gia' utilizzato"));
            return;
        }
    }
    // An existing entry is not deleted first: the server replaces it under its name once the new
    // file is in, and keeps it when the store fails.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool stored = m_dm.Conn.StoreCover(edFile->text(), name, cbTipo->currentText(),
                                             rbCopertina->isChecked(), cbxProc->isChecked());
    QApplication::restoreOverrideCursor();
    // Success closes the dialog through accept(); a failure keeps it open with every field as it
    // was.
    if (stored)
        accept();
    else
        m_dm.ShowTransmissionError(this);
}

} // namespace qdcover
