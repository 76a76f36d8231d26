// TfmLocalINI: the raw text of the local settings file (mode "L", caption "INI locale"), which
// "OK" saves as the whole file, or of the user configuration as the server last stored it (mode
// "S", caption "INI server"), shown only.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TDmDB;
class TQDResize;

class TfmLocalINI : public QDialog
{
    Q_OBJECT

public:
    static inline const QString SaveErrorMessage = QStringLiteral("Aggiornamento INI non corretto");

    // mode "L": the local settings file; anything else ("S"): the server's copy, read-only.
    TfmLocalINI(TDmDB &dm, const QString &mode, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *bbOK;
    QPushButton *bbAnnulla;
    TQDResize *QDResize1;

private:
    void bbOKClick();

    TDmDB &m_dm;
    bool m_local = false;
};
