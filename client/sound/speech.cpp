#include "speech.h"

#include "qdsound.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QTextToSpeech>
#include <QVoice>

namespace {

// One engine per engine name for the whole run, owned by the application. The speech engines keep
// their voices in state shared by the whole process (flite does): an engine destroyed while
// another one speaks takes the voices away from under it and the program crashes. So windows
// share the engine and never destroy it.
QTextToSpeech *sharedEngine(const QString &name)
{
    static QHash<QString, QPointer<QTextToSpeech>> engines;
    QPointer<QTextToSpeech> &engine = engines[name];
    if (!engine)
        engine = new QTextToSpeech(name, QCoreApplication::instance());
    return engine;
}

} // namespace

QDSpeech::QDSpeech(const QString &engine, QObject *parent)
    : QObject(parent)
{
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty() || (!engine.isEmpty() && !engines.contains(engine)))
        return;
    m_engine = sharedEngine(engine);
    if (!Ready()) {
        qWarning("speech engine: %s", qPrintable(m_engine->errorString()));
        return;
    }
    // A failure while speaking (no audio device, say) arrives later, from the engine.
    connect(m_engine, &QTextToSpeech::errorOccurred, this,
            [this](QTextToSpeech::ErrorReason reason, const QString &error) {
                if (m_speaking)
                    emit SpeakFailed(reason == QTextToSpeech::ErrorReason::Playback ? TQDSound::NoOutputMessage : error);
                m_speaking = false;
            });
    connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Ready)
            m_speaking = false;
    });
    const QLocale current = m_engine->locale();
    for (const QLocale &locale : m_engine->availableLocales()) {
        m_engine->setLocale(locale);
        for (const QVoice &voice : m_engine->availableVoices())
            if (!m_voices.contains(voice.name()))
                m_voices << voice.name();
    }
    m_engine->setLocale(current);
}

bool QDSpeech::Ready() const
{
    // An engine that could not start is not ready; one that only failed to speak the last text
    // (no audio device) still is.
    if (!m_engine)
        return false;
    const QTextToSpeech::ErrorReason reason = m_engine->errorReason();
    return m_engine->state() != QTextToSpeech::Error
        || (reason != QTextToSpeech::ErrorReason::Initialization && reason != QTextToSpeech::ErrorReason::Configuration);
}

QStringList QDSpeech::VoiceNames() const
{
    return m_voices;
}

QString QDSpeech::Speak(const QString &voice, const QString &text)
{
    if (!Ready())
        return NotInitializedMessage;
    if (voice.isEmpty())
        return NotSelectedMessage;
    // A voice belongs to a language: find the language that has it, then the voice.
    for (const QLocale &locale : m_engine->availableLocales()) {
        m_engine->setLocale(locale);
        for (const QVoice &candidate : m_engine->availableVoices()) {
            if (candidate.name() == voice) {
                m_engine->setVoice(candidate);
                m_engine->stop();
                m_speaking = true;
                m_engine->say(text);
                return QString();
            }
        }
    }
    return VoiceNotFoundMessage;
}
