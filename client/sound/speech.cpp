#include "speech.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

QDSpeech::QDSpeech(const QString &engine, QObject *parent)
    : QObject(parent)
{
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty() || (!engine.isEmpty() && !engines.contains(engine)))
        return;
    m_engine = new QTextToSpeech(engine, this);
    if (m_engine->state() == QTextToSpeech::Error) {
        qWarning("speech engine: %s", qPrintable(m_engine->errorString()));
        return;
    }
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
    return m_engine && m_engine->state() != QTextToSpeech::Error;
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
                m_engine->say(text);
                return QString();
            }
        }
    }
    return VoiceNotFoundMessage;
}
