/*
 * Implements the recorder and player panel as one state machine (Idle, Playing, Recording, Ended)
 * shared by all the button slots; every change of state goes through setState, which reapplies the
 * button rule and emits stateChanged. Play reads the file with ReadWav and feeds its samples from
 * an in-memory buffer to an audio sink on the default output; when the sink goes idle or stops,
 * finishPlaying is queued. Record captures from the default input into a second buffer, and Stop
 * converts that capture with ToVoicePcm and writes it with WriteVoiceWav. Ok and Abort both go
 * through finish, which discards any playing or recording before the panel becomes Ended and
 * disabled.
 */
#include "qdsound.h"

#include "uiservices.h"
#include "wavfile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMediaDevices>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// The record button's picture: a red dot, as on a tape recorder.
QIcon recordIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(128, 0, 0));
    painter.setBrush(QColor(220, 0, 0));
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    painter.end();
    QIcon icon(picture);
    // The disabled state is drawn grey by the style.
    return icon;
}

// The buttons show only an icon, so the hint is both the tooltip and the accessible name.
QToolButton *transportButton(QWidget *parent, const char *name, const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setMinimumSize(23, 25);
    return button;
}

// With autoDefault off, a focused OK or Abort does not become the dialog's default button, so
// Enter does not press it.
QPushButton *endButton(QWidget *parent, const char *name, const QString &text, const QIcon &icon)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(65, 25);
    button->setAutoDefault(false);
    return button;
}

// Maps the capture device's sample format to the converter's kinds; UInt8, Unknown and any other
// format fall to UInt8.
qdsound::SampleKind sampleKind(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::Int16: return qdsound::SampleKind::Int16;
    case QAudioFormat::Int32: return qdsound::SampleKind::Int32;
    case QAudioFormat::Float: return qdsound::SampleKind::Float;
    default: return qdsound::SampleKind::UInt8;
    }
}

// Gives Unknown for any depth but 8, 16 and 32, for example a 24-bit file, which leaves the
// QAudioFormat invalid so Play reports that it cannot play.
QAudioFormat::SampleFormat formatOfBits(int bits)
{
    switch (bits) {
    case 8: return QAudioFormat::UInt8;
    case 16: return QAudioFormat::Int16;
    case 32: return QAudioFormat::Int32;
    default: return QAudioFormat::Unknown;
    }
}

} // namespace

TQDSound::TQDSound(QDUiServices &ui, QWidget *parent)
    : QFrame(parent)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("TQDSound"));
    btnPlay = transportButton(this, "btnPlay", QStringLiteral("Play"), style()->standardIcon(QStyle::SP_MediaPlay));
    btnStop = transportButton(this, "btnStop", QStringLiteral("Stop"), style()->standardIcon(QStyle::SP_MediaStop));
    btnRec = transportButton(this, "btnRec", QStringLiteral("Record"), recordIcon());
    btnOK = endButton(this, "btnOK", QStringLiteral("OK"), style()->standardIcon(QStyle::SP_DialogOkButton));
    btnAbort = endButton(this, "btnAbort", QStringLiteral("Abort"), style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(btnPlay, &QToolButton::clicked, this, &TQDSound::Play);
    connect(btnStop, &QToolButton::clicked, this, &TQDSound::Stop);
    connect(btnRec, &QToolButton::clicked, this, &TQDSound::Record);
    connect(btnOK, &QPushButton::clicked, this, &TQDSound::Ok);
    connect(btnAbort, &QPushButton::clicked, this, &TQDSound::Abort);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    row->addWidget(btnPlay);
    row->addWidget(btnStop);
    row->addWidget(btnRec);
    row->addSpacing(8);
    row->addWidget(btnOK);
    row->addWidget(btnAbort);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Applies the idle rule at once: with no file name yet, Play and OK start disabled.
    applyButtonRule();
}

TQDSound::~TQDSound()
{
    // Stops a running sink or source while the buffers they read from or write to still exist.
    Discard();
}

void TQDSound::SetFilename(const QString &file)
{
    m_filename = file;
    applyButtonRule();
}

void TQDSound::SetCanRecord(bool on)
{
    m_canRecord = on;
    applyButtonRule();
}

void TQDSound::SetAutoPlay(bool on)
{
    m_autoPlay = on;
    applyButtonRule();
}

void TQDSound::SetAutoOverWrite(bool on)
{
    m_autoOverWrite = on;
    applyButtonRule();
}

bool TQDSound::HasOutputDevice()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool TQDSound::HasInputDevice()
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

bool TQDSound::fileExists() const
{
    return !m_filename.isEmpty() && QFileInfo(m_filename).isFile();
}

void TQDSound::setState(State state)
{
    m_state = state;
    applyButtonRule();
    emit stateChanged(state);
}

void TQDSound::applyButtonRule()
{
    const bool idle = m_state == State::Idle;
    // Outside the idle state the file is not even checked: Play and OK are off.
    const bool exists = idle && fileExists();
    btnPlay->setEnabled(exists);
    btnOK->setEnabled(exists);
    btnRec->setEnabled(idle && m_canRecord);
    btnAbort->setEnabled(idle);
    btnStop->setEnabled(m_state == State::Recording);
}

void TQDSound::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_shownOnce)
        return;
    // Auto-play happens at the first show only, not each time the panel is shown again.
    m_shownOnce = true;
    // Played once when the panel first shows; where nothing can play, the window says so itself.
    if (m_autoPlay && fileExists() && HasOutputDevice())
        QTimer::singleShot(0, this, &TQDSound::Play);
}

void TQDSound::Play()
{
    if (m_state != State::Idle || !fileExists())
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        m_ui.ShowMessage(this, NoOutputMessage);
        return;
    }
    std::optional<qdsound::WavSound> sound = qdsound::ReadWav(m_filename);
    QAudioFormat format;
    if (sound) {
        format.setSampleRate(sound->sampleRate);
        format.setChannelCount(sound->channels);
        format.setSampleFormat(formatOfBits(sound->bitsPerSample));
    }
    // Catches both an unreadable or non-PCM file and a bit depth that formatOfBits maps to
    // Unknown.
    if (!sound || !format.isValid()) {
        m_ui.ShowMessage(this, CannotPlayMessage(m_filename));
        return;
    }
    // QBuffer refuses setData while open, so the buffer is closed first and reopened at position
    // zero.
    m_playBuffer.close();
    m_playBuffer.setData(sound->samples);
    m_playBuffer.open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, format, this);
    // The sound has ended when the sink has played everything (idle) or stopped on an error.
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // finishPlaying is queued instead of called here, so the sink is not stopped and released
        // while it is still emitting this signal.
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            QTimer::singleShot(0, this, &TQDSound::finishPlaying);
    });
    // The state is Playing before start so that a stop reported during start still brings the
    // panel back to idle through finishPlaying.
    setState(State::Playing);
    m_sink->start(&m_playBuffer);
    // An error right at start is handled at once; the finishPlaying queued by that stop later
    // finds no sink and returns.
    if (m_sink && m_sink->error() != QAudio::NoError) {
        finishPlaying();
        m_ui.ShowMessage(this, CannotPlayMessage(m_filename));
    }
}

void TQDSound::finishPlaying()
{
    // Can be reached twice (from Stop and from the queued call); the second call finds no sink and
    // does nothing.
    if (!m_sink)
        return;
    QAudioSink *sink = m_sink;
    m_sink = nullptr;
    // Disconnecting first keeps the stop below from queuing yet another finishPlaying.
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
    m_playBuffer.close();
    if (m_state == State::Playing)
        setState(State::Idle);
}

void TQDSound::Record()
{
    if (m_state != State::Idle || !m_canRecord)
        return;
    // Only an existing file with AutoOverWrite off is questioned; answering no leaves the panel
    // idle.
    if (fileExists() && !m_autoOverWrite
        && !m_ui.AskYesNo(this, QuestionCaption, OverwriteQuestion(m_filename)))
        return;

    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        m_ui.ShowMessage(this, NoRecordingMessage);
        return;
    }
    // The voice format when the device offers it; otherwise what it gives, converted at the end.
    QAudioFormat format;
    format.setSampleRate(qdsound::VoiceSampleRate);
    format.setChannelCount(qdsound::VoiceChannels);
    format.setSampleFormat(QAudioFormat::UInt8);
    // Any format the device prefers is accepted, because Stop converts it to the voice format.
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    if (!format.isValid()) {
        m_ui.ShowMessage(this, NoRecordingMessage);
        return;
    }
    // Each recording starts from an empty buffer, so nothing of an earlier take is kept.
    m_recordBuffer.close();
    m_recordBuffer.setData(QByteArray());
    m_recordBuffer.open(QIODevice::WriteOnly);
    m_source = new QAudioSource(device, format, this);
    m_source->start(&m_recordBuffer);
    // A source already stopped right after start means the device could not be opened.
    if (m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
        closeRecording();
        m_ui.ShowMessage(this, NoRecordingMessage);
        return;
    }
    setState(State::Recording);
}

// No signal of the source is connected, so it is deleted at once; closing the buffer keeps its
// bytes.
void TQDSound::closeRecording()
{
    if (!m_source)
        return;
    m_source->stop();
    delete m_source;
    m_source = nullptr;
    m_recordBuffer.close();
}

void TQDSound::Stop()
{
    if (m_state == State::Playing) {
        finishPlaying();
        return;
    }
    if (m_state != State::Recording || !m_source)
        return;
    // The actual capture format is read before stopping, so a 48000 Hz stereo Int16 capture is
    // converted from that to the voice format.
    const QAudioFormat format = m_source->format();
    m_source->stop();
    const QByteArray pcm = qdsound::ToVoicePcm(m_recordBuffer.data(), sampleKind(format.sampleFormat()),
                                               format.channelCount(), format.sampleRate());
    // The samples are already converted, so the source and buffer can be released before writing.
    closeRecording();
    setState(State::Idle);
    QString error;
    if (!qdsound::WriteVoiceWav(m_filename, pcm, &error)) {
        qWarning("voice recording not saved: %s", qPrintable(error));
        m_ui.ShowMessage(this, CannotSaveMessage(m_filename));
    }
    // The rule is applied again because the idle rule above was evaluated before the file was
    // written; Play and OK now follow whether it exists.
    applyButtonRule();
}

// Recorded samples are dropped and no file is written.
void TQDSound::Discard()
{
    if (m_state == State::Playing)
        finishPlaying();
    if (m_state == State::Recording) {
        closeRecording();
        setState(State::Idle);
    }
}

void TQDSound::Ok()
{
    finish(true);
}

void TQDSound::Abort()
{
    finish(false);
}

void TQDSound::finish(bool result)
{
    // Only the first OK or Abort counts; any later one is ignored.
    if (m_state == State::Ended)
        return;
    Discard();
    m_result = result;
    setState(State::Ended);
    setEnabled(false);
    if (result)
        emit OnOk();
    else
        emit OnAbort();
}
