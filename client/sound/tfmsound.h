// TfmSound ("QD Voice Controller"): the voice dialog around the recorder and player panel. The
// opener gives the WAV file and whether recording is allowed, runs it modally and reads Result():
// true after OK, false after Abort or any other way of closing. A recording still running when
// the window is closed by other means is stopped and not saved; the file stays as it was.
//
//     const bool ok = TfmSound::Open(dm.Ui(), this, voiceFile, true);
#pragma once

#include <QDialog>

class QDUiServices;
class QLabel;
class TQDResize;
class TQDSound;

class TfmSound : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("QD Voice Controller");

    TfmSound(QDUiServices &ui, const QString &file, bool canRecord, QWidget *parent = nullptr);

    // Runs the dialog modally (through the UI services) on `file`; true when it ended with OK.
    static bool Open(QDUiServices &ui, QWidget *parent, const QString &file, bool canRecord);

    bool Result() const { return m_result; }

    TQDSound *QDSound1;
    QLabel *lbDevices;      // what cannot be done on this machine (no audio devices)
    TQDResize *QDResize1;

public slots:
    void reject() override;

private:
    QString devicesNote(bool canRecord) const;

    bool m_result = false;
};
