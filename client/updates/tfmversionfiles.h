// "Tabella File qud": the upload of one client update package. The administrator opens its
// descriptor (".qud"); the package file named there (and its signature "<file>.sig", when it lies
// next to it) goes to the server for this workstation's operating system or its whole family.
#pragma once

#include "packagedescriptor.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class TDmDB;

namespace qdupdates {

class TfmVersionFiles : public QDialog
{
    Q_OBJECT

public:
    explicit TfmVersionFiles(TDmDB &dm, QWidget *parent = nullptr);

    // bbApri: asks for a descriptor and shows it.
    void OpenDescriptor();
    // Shows the descriptor at `path` (what bbApri does once a file is chosen).
    void LoadDescriptor(const QString &path);
    // bbRel: the whole descriptor in a window of its own.
    void ShowReleaseInformation();
    // bbOK: the upload.
    void Upload();

    const PackageDescriptor &Descriptor() const { return m_descriptor; }

private:
    TDmDB &m_dm;
    PackageDescriptor m_descriptor;
    QLineEdit *edFile, *edExe, *edDesc, *edV1, *edV2, *edV3;
    QRadioButton *rbDispSe, *rbDispFam;
    QPushButton *bbApri, *bbRel, *bbOK, *bbAnnulla;
};

} // namespace qdupdates
