// TfmAdvanced ("Informazioni avanzate"): the transmission data and the cover texts of one fax of
// the history, read-only.
#pragma once

#include <QDialog>

class TDmDB;

class TfmAdvanced : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Informazioni avanzate");

    TfmAdvanced(TDmDB &dm, const QString &table, qint64 faxId, QWidget *parent = nullptr);
};
