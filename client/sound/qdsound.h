// TQDSound: the recorder and player panel of voice messages. Five buttons (Play, Stop, Record,
// OK, Abort) over one WAV file: it plays the file, records a new one from the default input
// device (8-bit mono 11025 Hz PCM), and ends with OK or Abort, which set the result, disable the
// whole panel and fire OnOk / OnAbort.
//
// States and the buttons they allow:
//   idle       Play and OK when the file exists, Record when CanRecord, Abort; not Stop
//   playing    none (it lasts until the sound ends; the GUI thread keeps running)
//   recording  only Stop
//   ended      none
// Messages and questions go through the UI services. Without an audio device the panel stays
// idle and says so when asked to play or record.
#pragma once

#include <QBuffer>
#include <QFrame>
#include <QString>

class QAudioSink;
class QAudioSource;
class QDUiServices;
class QPushButton;
class QToolButton;

class TQDSound : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Filename READ Filename WRITE SetFilename)
    Q_PROPERTY(bool CanRecord READ CanRecord WRITE SetCanRecord)
    Q_PROPERTY(bool AutoPlay READ AutoPlay WRITE SetAutoPlay)
    Q_PROPERTY(bool AutoOverWrite READ AutoOverWrite WRITE SetAutoOverWrite)

public:
    enum class State { Idle, Playing, Recording, Ended };

    static inline const QString NoRecordingMessage = QStringLiteral("Cannot open MCI for recording");
    static inline const QString NoOutputMessage = QStringLiteral("Nessun dispositivo audio per l'ascolto");
    static inline const QString NoInputNote = QStringLiteral("Nessun dispositivo audio per la registrazione");
    static inline const QString QuestionCaption = QStringLiteral("Warning");
    static QString OverwriteQuestion(const QString &file) { return QStringLiteral("Overwrite ") + file + QStringLiteral(" ? "); }
    static QString CannotPlayMessage(const QString &file) { return QStringLiteral("Impossibile riprodurre ") + file; }
    static QString CannotSaveMessage(const QString &file) { return QStringLiteral("Impossibile salvare ") + file; }

    TQDSound(QDUiServices &ui, QWidget *parent = nullptr);
    ~TQDSound() override;

    QString Filename() const { return m_filename; }
    void SetFilename(const QString &file);
    bool CanRecord() const { return m_canRecord; }
    void SetCanRecord(bool on);
    bool AutoPlay() const { return m_autoPlay; }
    void SetAutoPlay(bool on);
    bool AutoOverWrite() const { return m_autoOverWrite; }
    void SetAutoOverWrite(bool on);

    // True after OK, false after Abort (and before either).
    bool Result() const { return m_result; }
    State state() const { return m_state; }

    // Whether the machine has a default output / input device now.
    static bool HasOutputDevice();
    static bool HasInputDevice();

    // What the buttons do.
    void Play();
    void Stop();
    void Record();
    void Ok();
    void Abort();
    // Ends playing or recording without saving anything; the state is idle again.
    void Discard();

    QToolButton *btnPlay;
    QToolButton *btnStop;
    QToolButton *btnRec;
    QPushButton *btnOK;
    QPushButton *btnAbort;

signals:
    void OnOk();
    void OnAbort();
    void stateChanged(TQDSound::State state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setState(State state);
    void applyButtonRule();
    bool fileExists() const;
    void finishPlaying();
    void closeRecording();
    void finish(bool result);

    QDUiServices &m_ui;
    QString m_filename;
    bool m_canRecord = false;
    bool m_autoPlay = false;
    bool m_autoOverWrite = false;
    bool m_result = false;
    bool m_shownOnce = false;
    State m_state = State::Idle;
    QAudioSink *m_sink = nullptr;
    QAudioSource *m_source = nullptr;
    QBuffer m_playBuffer;
    QBuffer m_recordBuffer;
};
