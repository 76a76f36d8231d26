// The program's real UI services: Qt's message boxes and standard dialogs, the desktop's default
// programs, detached processes and the system clock.
#pragma once

#include "uiservices.h"

class QDQtUiServices : public QDUiServices
{
public:
    // `title` captions message boxes that are given no caption of their own.
    explicit QDQtUiServices(const QString &title = QStringLiteral("Q.D.M.X."));

    void ShowMessage(QWidget *parent, const QString &text, const QString &caption = QString()) override;
    bool AskYesNo(QWidget *parent, const QString &caption, const QString &text) override;
    void ShowReply(QWidget *parent, const QString &caption, const QStringList &lines) override;
    QString OpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;
    QString SaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;
    bool PrinterDialog(QWidget *parent, QPrinter &printer, int pages) override;
    bool FontDialog(QWidget *parent, QFont &font) override;
    int Exec(QDialog &dialog) override;
    // A path of an existing file opens that file; anything else is read as an address, a bare
    // "host/path" as a web address.
    bool OpenWithDesktop(const QString &fileOrUrl) override;
    bool StartProgram(const QString &program, const QStringList &arguments) override;
    QDateTime Now() const override;

    QString Title() const { return m_title; }

private:
    QString m_title;
};
