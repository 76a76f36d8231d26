// Small helpers for the look the client's windows share: read-only fields are silver
// (RGB 192,192,192), editable ones white.
#pragma once

#include <QColor>

class QDialog;
class QHBoxLayout;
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

} // namespace qdform
