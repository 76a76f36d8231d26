/*
 * Builders for the shared window look. Widgets are created with the dialog or parent given. The
 * row layouts have no parent and must be added by the caller to its own layout.
 */
#include "formlook.h"

#include <QDateEdit>
#include <QDialog>
#include <QLocale>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace qdform {

void SetSilver(QWidget *field, bool silver)
{
    QPalette palette = field->palette();
    const QColor base = silver ? Silver : QColor(Qt::white);
    // Disabled fields keep the colour too: a disabled combo box is "disabled and silver".
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, base);
    // The palette is a copy, so the new Base colour reaches the field only once it is set back
    // here.
    field->setPalette(palette);
}

namespace {

QPushButton *okButton(QDialog *dialog)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("bbOK"));
    // As the default button, OK is pressed by Return anywhere in the dialog.
    ok->setDefault(true);
    return ok;
}

} // namespace

QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = okButton(dialog);
    cancel = new QPushButton(QStringLiteral("Annulla"), dialog);
    cancel->setObjectName(QStringLiteral("bbAnnulla"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge.
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QHBoxLayout *OkRow(QDialog *dialog, QPushButton *&ok)
{
    ok = okButton(dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    // A stretch on each side centres the single button.
    row->addStretch();
    return row;
}

QLabel *CaptionLabel(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(field);
    // The accelerator mark is stripped so a screen reader reads the plain word: "&Nome" becomes
    // "Nome".
    field->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return label;
}

QDateEdit *DatePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A short format lacking a four-digit year has its two-digit one widened, so "dd/MM/yy"
    // becomes "dd/MM/yyyy". A format already holding "yyyy" is kept as it is.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    picker->setDisplayFormat(format);
    return picker;
}

QLabel *Lamp(QWidget *parent, const char *name, const QString &spoken)
{
    auto *lamp = new QLabel(parent);
    lamp->setObjectName(QLatin1String(name));
    lamp->setFixedSize(18, 18);
    lamp->setFrameShape(QFrame::Panel);   // seen even when unlit, in the window's own colour
    lamp->setFrameShadow(QFrame::Sunken);
    // Auto-fill makes the label paint its Window palette colour, the colour that SetLampColour
    // changes.
    lamp->setAutoFillBackground(true);
    lamp->setAccessibleName(spoken);
    return lamp;
}

void SetLampColour(QLabel *lamp, const QColor &colour)
{
    QPalette palette = lamp->palette();
    // Only the Window role is changed; the lamp's other colours stay as inherited.
    palette.setColor(QPalette::Window, colour);
    lamp->setPalette(palette);
}

} // namespace qdform
