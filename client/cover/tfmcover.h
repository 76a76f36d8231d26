// The form of one cover page or background: its name, file type, cover or background mark,
// variables mark and local file, with a preview of a TIFF file. A new entry takes a file chosen
// by the user (or handed over by the opener); an existing one is downloaded from the server.
// "EDITOR" opens the cover page editor on the file (a page image, or a cover description) and
// takes the description it writes as the entry's new XML file. "SALVA SU SERVER" uploads the file
// and stores the entry under its name; an existing entry is replaced by the server only once the
// new file has arrived, so a failed store keeps the old one.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDmDB;
class TQDPreview;

namespace qdcover {

class TfmCover : public QDialog
{
    Q_OBJECT

public:
    explicit TfmCover(TDmDB &dm, QWidget *parent = nullptr);

    // A new entry. With a file (the send dialog's document), the file is in the field and the
    // editor button is enabled.
    void SetNew(const QString &file = {});
    // The stored entry `name`, its file downloaded from the server; false (nothing shown) when
    // the entry cannot be read from the database.
    bool SetCover(const QString &name);
    bool IsNew() const { return m_new; }

    QLineEdit *edNome = nullptr;
    QComboBox *cbTipo = nullptr;
    QRadioButton *rbCopertina = nullptr;
    QRadioButton *rbSfondo = nullptr;
    QCheckBox *cbxProc = nullptr;
    QLineEdit *edFile = nullptr;
    QPushButton *bbOpen = nullptr;
    QPushButton *bbSave = nullptr;
    QPushButton *bbCoverEdit = nullptr;
    QPushButton *bbOK = nullptr;
    TQDPreview *Preview = nullptr;

    // The buttons' actions. EditCover runs the editor modally through the UI services.
    void OpenFile();
    void SaveLocalCopy();
    void EditCover();
    void SaveOnServer();

private:
    void typeChanged();
    void fileChanged();
    void updateEditorButton();
    void setFile(const QString &path);

    TDmDB &m_dm;
    bool m_new = true;
    QString m_filter;
};

} // namespace qdcover
