// TfmModTipi ("Modifica catalogo/storicizzazione"): asks for the catalogue and the archiving type
// of a fax, each combo preset to the fax's values (nothing chosen when a value is not listed).
#pragma once

#include <QDialog>

class QComboBox;
class TDmDB;

class TfmModTipi : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Modifica catalogo/storicizzazione");

    TfmModTipi(TDmDB &dm, const QString &catalogue, const QString &archivingType, QWidget *parent = nullptr);

    bool Confirmed() const { return m_confirmed; }
    QString Catalogue() const { return m_catalogue; }
    QString ArchivingType() const { return m_archivingType; }

private:
    QComboBox *cbCatalogo = nullptr;
    QComboBox *cbStoricizzazione = nullptr;
    bool m_confirmed = false;
    QString m_catalogue;
    QString m_archivingType;
};
