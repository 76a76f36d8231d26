// TfmVerServer ("Tabella File qus"): the upload of one server update package. The administrator
// picks the package's descriptor (".qus"); the package file it names, in the same folder, is
// uploaded with the descriptor's version, MD5 digest and target directory.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TDmDB;

class TfmVerServer : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Filter = QStringLiteral("QDMX Update Server (*.qus)");
    static inline const QString BadFormat = QStringLiteral("formato di Aggiornamento non valido");
    static inline const QString Uploaded = QStringLiteral("Upload eseguito");

    explicit TfmVerServer(TDmDB &dm, QWidget *parent = nullptr);

    // The package file to upload (empty until a sound descriptor was chosen).
    QString PackagePath() const { return m_packagePath; }

    QPushButton *bbApri;
    QLineEdit *edFile;
    QLineEdit *edfilee;
    QLineEdit *edVersion;
    QLineEdit *edMD5;
    QLineEdit *edDir;
    QPushButton *bbOK;
    QPushButton *bbAnnulla;

private:
    void open();
    void store();

    TDmDB &m_dm;
    QString m_packagePath;
};
