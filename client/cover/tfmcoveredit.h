// The cover page editor: a background page with the fields of a cover placed on it. The user
// places a field with its button, drags its marker (or moves it with the position buttons or the
// arrow keys), sets its length, lines, interline and face, and OK writes the cover description to
// a new temporary file. It starts from a TIFF page ("S") or from a description ("R").
#pragma once

#include "coverdesign.h"

#include <QDialog>

#include <array>

class QAction;
class QDUiServices;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;

namespace qdcover {

class CoverMarker;

class TfmCoverEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TfmCoverEdit(QDUiServices &ui, QWidget *parent = nullptr);

    // "S": `path` is the background TIFF; "R": `path` is a description to edit. False, with the
    // reason shown, when the file cannot be read (the editor is then not to be opened).
    bool Start(const QString &mode, const QString &path);
    // After the editor closed: whether OK wrote a description, and its path.
    bool Ok() const { return m_ok; }
    QString FileName() const { return m_fileName; }

    const qdcore::CoverDesign &Design() const { return m_design; }

    // The actions of the controls.
    void PlaceVariable(int number);
    void SelectVariable(int number);
    // Moves a placed field to the position, kept inside the picture.
    void MoveVariable(int number, QPoint topLeft);
    void DeleteVariable(int number);
    void ChangeFont(int number);
    void Save();

    QLabel *Image1 = nullptr;
    std::array<CoverMarker *, qdcore::CoverVariableCount> Markers{};   // by number - 1
    std::array<QPushButton *, qdcore::CoverVariableCount> Buttons{};   // by number - 1
    QLabel *lbVariabile = nullptr;
    QSpinBox *eX = nullptr;
    QSpinBox *eY = nullptr;
    QSpinBox *edCaratteri = nullptr;
    QSpinBox *edRighe = nullptr;
    QSpinBox *edInter = nullptr;
    QLabel *lbCarattere = nullptr;
    QLabel *lbDimensione = nullptr;
    QLabel *lbBold = nullptr;
    QLabel *lbItalic = nullptr;
    QLabel *lbUnderline = nullptr;
    QPushButton *bbFont = nullptr;
    QPushButton *bbOK = nullptr;
    QMenu *pmMarker = nullptr;
    QAction *miCancella = nullptr;
    QAction *miFont = nullptr;

private:
    void buildPicture();
    QWidget *buildButtons();
    QWidget *buildProperties();
    bool showBackground(const QString &path);
    void showMarker(int number);
    void showProperties();
    void enableProperties(bool enabled);
    void propertyChanged();
    void positionChanged();
    void openMenu(int number, QPoint globalPos);

    QDUiServices &m_ui;
    QString m_face;         // the face new fields start with
    qdcore::CoverDesign m_design;
    QString m_background;   // the background TIFF
    int m_menuVariable = 0;
    bool m_showing = false; // the controls are being filled, not changed by the user
    bool m_ok = false;
    QString m_fileName;
};

} // namespace qdcover
