// TfmInfo ("Informazioni sul Prodottto"): product name, release, the maker's contact details and
// logo; a click on the logo opens the maker's web site (local settings key "homepage").
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDmDB;
class TQDLogo;
class TQDResize;

class TfmInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TfmInfo(TDmDB &dm, QWidget *parent = nullptr);

    // The text of the contact memo for a web site address.
    static QString ContactText(const QString &homePage);

    QLabel *lbProdotto;
    QLabel *lbDescrizione;
    QLabel *releaseLabel;       // "Release " + the client's version
    QPlainTextEdit *Memo1;      // contact details, read-only
    TQDLogo *imLogo;
    QPushButton *bbOK;
    TQDResize *QDResize1;
};
