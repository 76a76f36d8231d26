/*
 * Builds the catalogue and archiving-type dialog. Both combos are filled from database lookups and
 * preset by matching text. On OK the current texts are stored and m_confirmed is set, which
 * callers read through the getters.
 */
#include "tfmmodtipi.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookups.h"
#include "lookupwidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfmModTipi::TfmModTipi(TDmDB &dm, const QString &catalogue, const QString &archivingType, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmModTipi"));
    setWindowTitle(Caption);
    cbCatalogo = qdform::Named(new QComboBox(this), "cbCatalogo");
    cbStoricizzazione = qdform::Named(new QComboBox(this), "cbStoricizzazione");
    qdwidgets::FillCombo(cbCatalogo, qddb::LoadDocTypes(dm.ODBCqdmx), dm.Ui());
    qdwidgets::FillCombo(cbStoricizzazione, qddb::LoadTimeTypes(dm.ODBCqdmx), dm.Ui());
    // findText returns -1 for an unlisted value, which leaves the combo with no current item.
    cbCatalogo->setCurrentIndex(cbCatalogo->findText(catalogue));
    cbStoricizzazione->setCurrentIndex(cbStoricizzazione->findText(archivingType));

    auto *form = new QFormLayout;
    form->addRow(qdform::CaptionLabel(QStringLiteral("Catalogo"), cbCatalogo, this), cbCatalogo);
    form->addRow(qdform::CaptionLabel(QStringLiteral("Tipo storicizzazione"), cbStoricizzazione, this),
                 cbStoricizzazione);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(qdform::OkCancelRow(this, ok, cancel));
    // Only OK records the choice; Cancel leaves Confirmed false and both texts empty.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_catalogue = cbCatalogo->currentText();
        // An unset combo yields an empty text here.
        m_archivingType = cbStoricizzazione->currentText();
        m_confirmed = true;
        accept();
    });
    setMinimumWidth(360);
}
