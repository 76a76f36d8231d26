// TfmDati: a read-only page of what the server tells about itself, either its release
// ("Release") or its installed modules with their descriptions ("Moduli e funzioni abilitati").
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TDmDB;

class TfmDati : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Release, Modules };

    // Asks the server at once and shows every line of its reply.
    TfmDati(TDmDB &dm, Kind kind, QWidget *parent = nullptr);

    static QString Caption(Kind kind);

    QPlainTextEdit *Memo1;
    QPushButton *bbOK;
};
