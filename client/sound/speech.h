// QDSpeech: the text-to-speech voice of voice messages. Lists the voices of the machine's speech
// engine, selects one by name and speaks a text without waiting for it to end. The engine is
// the platform's default (Qt TextToSpeech); a machine without one leaves the object "not ready".
// Every QDSpeech of the run speaks through the same engine, which lives until the program ends.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QTextToSpeech;

class QDSpeech : public QObject
{
    Q_OBJECT

public:
    static inline const QString NotInitializedMessage = QStringLiteral("Speech Engine not initialized");
    static inline const QString VoiceNotFoundMessage = QStringLiteral("Specified Speech Engine not found");
    static inline const QString NotSelectedMessage = QStringLiteral("Speech Engine not selected");
    static inline const QString TestText = QStringLiteral("Prova messaggio vocale");

    // `engine` names the engine to use; empty = the platform's default.
    explicit QDSpeech(const QString &engine = QString(), QObject *parent = nullptr);

    // True when an engine was found and started.
    bool Ready() const;
    // The names of every voice of the engine, over all its languages, each once.
    QStringList VoiceNames() const;
    bool HasVoice(const QString &name) const { return m_voices.contains(name); }
    // Speaks `text` with the named voice. Empty when speaking started, else the reason as one of
    // the messages above.
    QString Speak(const QString &voice, const QString &text);

signals:
    // Speaking a text started by Speak failed: no audio output (TQDSound::NoOutputMessage) or
    // the engine's own reason.
    void SpeakFailed(const QString &error);

private:
    QTextToSpeech *m_engine = nullptr;
    bool m_speaking = false;
    QStringList m_voices;
};
