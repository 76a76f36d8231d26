// Small helpers for the look the client's windows share: read-only fields are silver
// (RGB 192,192,192), editable ones white.
#pragma once

#include <QColor>
#include <QString>

class QDateEdit;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace qdform {

inline const QColor Silver(192, 192, 192);

// Gives the field a silver background when `silver` is true, the window's white otherwise.
void SetSilver(QWidget *field, bool silver);

// The closing row of a dialog: "OK" (`bbOK`, the default button) and "Annulla" (`bbAnnulla`,
// which rejects the dialog), right-aligned. The caller connects "OK" to its own handler.
QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);
// The closing row of a window with only "OK" (`bbOK`, the default button, which accepts it),
// centred.
QHBoxLayout *OkRow(QDialog *dialog, QPushButton *&ok);

// The caption label of a field: the field is its buddy and takes the caption (without its
// accelerator mark) as accessible name.
QLabel *CaptionLabel(const QString &caption, QWidget *field, QWidget *parent);

// A date picker with a calendar pop-up, showing the locale's short date with a four-digit year.
QDateEdit *DatePicker(QWidget *parent, const char *name);

// A lamp: a small square panel whose colour tells a state (a search or a test running); a
// screen reader reads `spoken` as its name.
QLabel *Lamp(QWidget *parent, const char *name, const QString &spoken);
void SetLampColour(QLabel *lamp, const QColor &colour);

// The widget, with its control name.
template <typename W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace qdform
